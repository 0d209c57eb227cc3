/*
 * Builds the accessibility tree of one form and keeps it announced: the form's object is the root,
 * and each control's object, made by the control when it is added, becomes a child. Attach reads a
 * baseline of Facts for every object. Each AnnounceChanges round reads the objects again in the
 * same order, root first, compares them with the stored facts, notifies the window of each
 * difference, stores the new facts, and then reports the focus if it moved. Detach drops the
 * baseline, so Attach must come first.
 */
#include "ui/accessible_form.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "base/utf8.h"
#include "ui/accessible_control.h"
#include "ui/application.h"
#include "ui/control.h"
#include "ui/custom_form.h"
#include "ui/dialog.h"

namespace ui {

namespace state = platform::accessible_state;
using platform::AccessibleEvent;
using platform::AccessibleObject;

namespace {

bool SameBounds(const platform::AccessibleRect& a, const platform::AccessibleRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Two absent values match, and a present one never matches an absent one; otherwise all four
// fields must be equal.
bool SameValue(const std::optional<platform::AccessibleValue>& a,
               const std::optional<platform::AccessibleValue>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a.has_value()) return true;
  return a->current == b->current && a->minimum == b->minimum && a->maximum == b->maximum &&
         a->step == b->step;
}

// The characters of `text`, each as its bytes.
std::vector<std::string_view> Characters(std::string_view text) {
  // Each slice runs from where decoding began to where TryDecodeUtf8 left pos, so the text offsets
  // in events count characters, not bytes.
  std::vector<std::string_view> characters;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    base::TryDecodeUtf8(text, pos);
    characters.push_back(text.substr(start, pos - start));
  }
  return characters;
}

std::string Join(const std::vector<std::string_view>& characters, std::size_t from,
                 std::size_t to) {
  std::string joined;
  for (std::size_t i = from; i < to; ++i) joined += characters[i];
  return joined;
}

}  // namespace

AccessibleForm::AccessibleForm(TCustomForm& form) : form_(form) {}

AccessibleForm::~AccessibleForm() = default;

platform::AccessibleRole AccessibleForm::Role() const { return form_.AccessibleRole(); }

std::string AccessibleForm::Name() const { return form_.Caption(); }

std::string AccessibleForm::Description() const { return form_.AccessibleDescription(); }

std::uint32_t AccessibleForm::States() const {
  std::uint32_t states = 0;
  const TDialog* modal = form_.OwnerApplication().ModalForm();
  // Enabled while no modal dialog runs or while this form is that dialog, so every other window
  // reads as disabled meanwhile.
  if (modal == nullptr || modal == &form_) states |= state::kEnabled;
  if (form_.Visible()) states |= state::kVisible | state::kShowing;
  if (form_.Active()) {
    states |= state::kActive;
    // The window itself has the focus only while it is active and no control holds it; FocusNow
    // answers the same way.
    if (form_.FocusedControl() == nullptr) states |= state::kFocused;
  }
  const auto* dialog = dynamic_cast<const TDialog*>(&form_);
  if (dialog != nullptr && dialog->ShowingModal()) states |= state::kModal;
  if (form_.GetBorderStyle() == TCustomForm::BorderStyle::kSizeable) states |= state::kResizable;
  return states;
}

platform::AccessibleRect AccessibleForm::Bounds() const {
  // The rect starts at zero and takes the client size.
  return {0, 0, form_.ClientWidth(), form_.ClientHeight()};
}

int AccessibleForm::ChildCount() const { return static_cast<int>(children_.size()); }

AccessibleObject* AccessibleForm::Child(int index) const {
  // An index out of range answers null instead of reaching into the vector.
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)].get();
}

void AccessibleForm::ControlAdded(TControl& control) {
  std::unique_ptr<AccessibleControl> object = control.CreateAccessible(*this);
  // A control whose class makes no object adds nothing. The others are appended, which keeps the
  // order the controls were added in.
  if (object != nullptr) children_.push_back(std::move(object));
}

bool AccessibleForm::Contains(const AccessibleObject* object) const {
  if (object == nullptr) return false;
  if (object == this) return true;
  return std::any_of(children_.begin(), children_.end(),
                     [object](const auto& child) { return child.get() == object; });
}

AccessibleControl* AccessibleForm::ObjectOf(const TControl* control) const {
  for (const auto& child : children_) {
    if (&child->Control() == control) return child.get();
  }
  return nullptr;
}

std::vector<AccessibleObject*> AccessibleForm::Objects() {
  std::vector<AccessibleObject*> objects{this};
  for (const auto& child : children_) objects.push_back(child.get());
  return objects;
}

AccessibleForm::Facts AccessibleForm::Read(const AccessibleObject& object) {
  Facts facts;
  facts.name = object.Name();
  facts.description = object.Description();
  facts.states = object.States();
  facts.bounds = object.Bounds();
  facts.value = object.Value();
  facts.text = object.Text();
  // Caret and selection are read only for objects with text. For the others they stay zero, and
  // Compare never looks at them.
  if (facts.text.has_value()) {
    facts.caret = object.CaretOffset();
    object.Selection(facts.selection_start, facts.selection_end);
  }
  return facts;
}

AccessibleObject* AccessibleForm::FocusNow() const {
  if (!form_.Active()) return nullptr;
  TControl* focused = form_.FocusedControl();
  if (focused == nullptr) return const_cast<AccessibleForm*>(this);
  AccessibleObject* object = ObjectOf(focused);
  // A focused control with no object in this tree leaves the focus on the window itself.
  return object != nullptr ? object : const_cast<AccessibleForm*>(this);
}

void AccessibleForm::Attach() {
  platform::Window* window = form_.Window();
  if (window == nullptr) return;
  // The baseline is taken before the window gets the root, so the first round measures against
  // what the objects show now.
  facts_.clear();
  for (AccessibleObject* object : Objects()) facts_.push_back(Read(*object));
  focus_ = nullptr;
  attached_ = true;
  window->SetAccessibleRoot(this);
}

void AccessibleForm::Detach() {
  if (!attached_) return;
  // With attached_ false and the facts cleared, AnnounceChanges returns at once until Attach takes
  // a fresh baseline.
  attached_ = false;
  facts_.clear();
  focus_ = nullptr;
  if (form_.Window() != nullptr) form_.Window()->SetAccessibleRoot(nullptr);
}

void AccessibleForm::Notify(const AccessibleEvent& event) {
  if (form_.Window() != nullptr) form_.Window()->NotifyAccessible(event);
}

void AccessibleForm::KeepFailure(std::exception_ptr failure) {
  form_.OwnerApplication().KeepFailure(std::move(failure));
}

void AccessibleForm::AnnounceChanges() {
  if (!attached_ || announcing_ || form_.Window() == nullptr) return;
  // A tool that reads the tree while it hears of a change may not start another round.
  announcing_ = true;
  const std::vector<AccessibleObject*> objects = Objects();
  // Children are only ever appended, so indexes below facts_.size() still name the same objects.
  // The new ones are read here and then compared with a second reading in the loop below, so they
  // add nothing beyond the children event unless they change between the two reads.
  if (objects.size() != facts_.size()) {
    // Controls joined the form since the last round: they are announced as new children,
    // and measured from now on.
    for (std::size_t i = facts_.size(); i < objects.size(); ++i)
      facts_.push_back(Read(*objects[i]));
    AccessibleEvent event;
    event.type = AccessibleEvent::Type::kChildrenChanged;
    event.object = this;
    Notify(event);
  }
  for (std::size_t i = 0; i < objects.size(); ++i) {
    Facts now = Read(*objects[i]);
    Compare(objects[i], facts_[i], now);
    facts_[i] = std::move(now);
  }
  AccessibleObject* focus = FocusNow();
  if (focus != focus_) {
    focus_ = focus;
    // Losing the focus to another window is told by the states alone; the focus is
    // announced where it arrives.
    if (focus != nullptr) {
      AccessibleEvent event;
      event.type = AccessibleEvent::Type::kFocusChanged;
      // The window itself is named by a null object in the focus event.
      event.object = focus == this ? nullptr : focus;
      Notify(event);
    }
  }
  announcing_ = false;
}

void AccessibleForm::Compare(AccessibleObject* object, const Facts& before, const Facts& now) {
  const auto make = [object](AccessibleEvent::Type type) {
    AccessibleEvent event;
    event.type = type;
    event.object = object;
    return event;
  };
  if (now.name != before.name) Notify(make(AccessibleEvent::Type::kNameChanged));
  if (now.description != before.description) {
    Notify(make(AccessibleEvent::Type::kDescriptionChanged));
  }
  if (now.states != before.states) {
    AccessibleEvent event = make(AccessibleEvent::Type::kStatesChanged);
    // XOR leaves exactly the bits that flipped: states 0b0101 before and 0b0110 now give 0b0011.
    event.states = now.states ^ before.states;
    Notify(event);
  }
  if (!SameBounds(now.bounds, before.bounds)) Notify(make(AccessibleEvent::Type::kBoundsChanged));
  // Text is compared only when both rounds had text; an object that gains or loses text announces
  // nothing here.
  if (now.text.has_value() && before.text.has_value() && *now.text != *before.text) {
    // The changed stretch lies between the longest common start and end.
    const std::vector<std::string_view> old_chars = Characters(*before.text);
    const std::vector<std::string_view> new_chars = Characters(*now.text);
    std::size_t prefix = 0;
    while (prefix < old_chars.size() && prefix < new_chars.size() &&
           old_chars[prefix] == new_chars[prefix]) {
      ++prefix;
    }
    std::size_t suffix = 0;
    // The suffix is bounded by what the prefix left on each side, so the two never overlap. For
    // old "abc" and new "abxc", the prefix is 2 and the suffix 1, so 0 characters are removed and
    // 1 is inserted: "x" at offset 2.
    while (suffix < old_chars.size() - prefix && suffix < new_chars.size() - prefix &&
           old_chars[old_chars.size() - 1 - suffix] == new_chars[new_chars.size() - 1 - suffix]) {
      ++suffix;
    }
    const std::size_t removed = old_chars.size() - prefix - suffix;
    const std::size_t inserted = new_chars.size() - prefix - suffix;
    if (removed > 0) {
      AccessibleEvent event = make(AccessibleEvent::Type::kTextRemoved);
      // Offsets and lengths count characters. The removal is told before the insertion, and both
      // use the same offset.
      event.offset = static_cast<int>(prefix);
      event.length = static_cast<int>(removed);
      event.text = Join(old_chars, prefix, prefix + removed);
      Notify(event);
    }
    if (inserted > 0) {
      AccessibleEvent event = make(AccessibleEvent::Type::kTextInserted);
      event.offset = static_cast<int>(prefix);
      event.length = static_cast<int>(inserted);
      event.text = Join(new_chars, prefix, prefix + inserted);
      Notify(event);
    }
  }
  if (!SameValue(now.value, before.value)) Notify(make(AccessibleEvent::Type::kValueChanged));
  if (now.text.has_value()) {
    if (now.caret != before.caret) {
      AccessibleEvent event = make(AccessibleEvent::Type::kCaretMoved);
      event.offset = now.caret;
      Notify(event);
    }
    const bool had_selection = before.selection_start != before.selection_end;
    const bool has_selection = now.selection_start != now.selection_end;
    // A selection event needs a non-empty selection before or now, and a moved endpoint. A
    // collapsed selection that moves with the caret gives only the caret event.
    if ((had_selection || has_selection) && (now.selection_start != before.selection_start ||
                                             now.selection_end != before.selection_end)) {
      Notify(make(AccessibleEvent::Type::kSelectionChanged));
    }
  }
}

}  // namespace ui
