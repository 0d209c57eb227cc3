/*
 * Gives each node of a toolkit accessibility tree an ATK object whose class and interface methods
 * read the node live to answer ATK's questions about name, role, states, geometry, actions, values
 * and text. NewAccessibleFor picks a GObject type by what the object offers (window, value, text,
 * editable text), registering that type on first use, and attaches an AtkNode that Finalize
 * deletes with the object. Every callback that can reach the toolkit goes to ATK through Safe, so
 * an exception becomes an empty answer instead of crossing into C. Text offsets are counted in
 * characters, decoded from UTF-8 the way ValidUtf8 cleans strings, and text units come from
 * TextUnitAt. A separate application object lists the bridge's windows as its children, found
 * through AtkBridge::current.
 */
#include "platform/sdl/accessibility/atk/atk_objects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "base/utf8.h"
#include "platform/sdl/accessibility/atk/atk_bridge.h"

namespace platform::accessibility {
namespace {

// The instance: an AtkObject with a pointer to our node (not a C++ member, since GObject
// makes and frees the memory itself).
struct DashboardAccessible {
  // Must stay first: GObject allocates sizeof(DashboardAccessible) per instance, and Node reaches
  // `node` by casting the AtkObject pointer to this struct.
  AtkObject parent;
  // Set by NewAccessibleFor right after g_object_new and deleted in Finalize; GObject zeroes the
  // instance, so it is null until set.
  AtkNode* node;
};

struct DashboardAccessibleClass {
  AtkObjectClass parent_class;
};

// Filled in ClassInit; Finalize chains to the parent class through it after deleting the node.
gpointer g_parent_class = nullptr;

// A callback for ATK that runs `F` under Guarded: when it throws, a result of nothing (null,
// 0, FALSE), or for a callback without one, no effect.
template <typename Fn>
struct Safely;
// Matches a plain function pointer, so Call has exactly F's parameters and return type and fits
// any ATK vtable slot F would.
template <typename R, typename... Args>
struct Safely<R (*)(Args...)> {
  template <R (*F)(Args...)>
  static R Call(Args... args) noexcept {
    // Guarded needs a value to return, so the void case gives it a dummy 0 and drops it.
    if constexpr (std::is_void_v<R>) {
      Guarded(0, [&] {
        F(args...);
        return 0;
      });
    } else {
      // R{} is the fallback: null for pointers, 0 for counts, FALSE for gboolean.
      return Guarded(R{}, [&] { return F(args...); });
    }
  }
};
// Safe<GetName> is a function pointer with GetName's own signature, which is why ClassInit and the
// interface inits can assign it directly.
template <auto F>
constexpr auto Safe = &Safely<decltype(F)>::template Call<F>;

// The cast holds only for instances of the types made in TypeFor; NodeOf checks the type first for
// callers outside this file.
AtkNode* Node(gpointer accessible) {
  return reinterpret_cast<DashboardAccessible*>(accessible)->node;
}

// The toolkit's object, or null once it is gone.
AccessibleObject* Obj(gpointer accessible) {
  AtkNode* node = Node(accessible);
  return node ? node->object : nullptr;
}

// The characters of `text`, a bad byte standing for U+FFFD, as ValidUtf8 has it.
std::u32string ToChars(const std::string& text) {
  std::u32string out;
  // The loop relies on DecodeUtf8 moving pos past what it decoded.
  for (std::size_t pos = 0; pos < text.size();) out.push_back(base::DecodeUtf8(text, pos));
  return out;
}

// A new UTF-8 string of the characters [start, end) of `chars`, for ATK to free.
gchar* Slice(const std::u32string& chars, int start, int end) {
  // Offsets are in characters and both ends are clamped, so for 5 characters start -2 and end 9
  // become 0 and 5, and start 4 with end 2 becomes 4..4, an empty string.
  int size = static_cast<int>(chars.size());
  start = std::clamp(start, 0, size);
  end = std::clamp(end, start, size);
  gchar* text = g_ucs4_to_utf8(reinterpret_cast<const gunichar*>(chars.data()) + start, end - start,
                               nullptr, nullptr, nullptr);
  // Allocated either way, so the caller can always g_free the result.
  return text ? text : g_strdup("");
}

// A field's text whose object fails reads as empty, so that offsets and units stay coherent.
std::u32string TextOf(gpointer accessible) {
  return Guarded(std::u32string(), [&] {
    AccessibleObject* object = Obj(accessible);
    std::optional<std::string> text = object ? object->Text() : std::nullopt;
    return text ? ToChars(*text) : std::u32string();
  });
}

// --- AtkObject ---

const gchar* GetName(AtkObject* accessible) {
  // The string is kept in the node so the pointer handed to ATK stays valid until the next call on
  // this object; a gone object reads as a static empty literal.
  AtkNode* node = Node(accessible);
  if (!node->object) return "";
  node->name = ValidUtf8(node->object->Name());
  return node->name.c_str();
}

const gchar* GetDescription(AtkObject* accessible) {
  AtkNode* node = Node(accessible);
  if (!node->object) return "";
  node->description = ValidUtf8(node->object->Description());
  return node->description.c_str();
}

// The window's root has no toolkit parent, so its ATK parent is the application object, closing
// the tree at the top.
AtkObject* GetParent(AtkObject* accessible) {
  AtkNode* node = Node(accessible);
  if (!node->object) return nullptr;
  AccessibleObject* parent = node->object->Parent();
  if (!parent) return node->bridge->application();
  return node->bridge->Wrap(node->window, parent);
}

gint GetNChildren(AtkObject* accessible) {
  AccessibleObject* object = Obj(accessible);
  return object ? object->ChildCount() : 0;
}

// The index is checked against ChildCount before Child is asked. ATK's ref_child hands out a new
// reference, separate from the one the bridge's map holds.
AtkObject* RefChild(AtkObject* accessible, gint index) {
  AtkNode* node = Node(accessible);
  if (!node->object || index < 0 || index >= node->object->ChildCount()) return nullptr;
  AccessibleObject* child = node->object->Child(index);
  if (!child) return nullptr;
  AtkObject* wrapped = node->bridge->Wrap(node->window, child);
  return wrapped ? ATK_OBJECT(g_object_ref(wrapped)) : nullptr;
}

// A root counts its place among the bridge's windows, the same order RefApplicationChild uses; any
// other object is searched for among its parent's children, -1 if absent.
gint GetIndexInParent(AtkObject* accessible) {
  AtkNode* node = Node(accessible);
  if (!node->object) return -1;
  AccessibleObject* parent = node->object->Parent();
  if (!parent) return node->bridge->WindowIndex(node->window);
  for (int i = 0; i < parent->ChildCount(); ++i) {
    if (parent->Child(i) == node->object) return i;
  }
  return -1;
}

AtkRole GetRole(AtkObject* accessible) {
  AccessibleObject* object = Obj(accessible);
  return object ? AtkRoleFor(object->Role()) : ATK_ROLE_INVALID;
}

// A gone object reports only DEFUNCT.
AtkStateSet* RefStateSet(AtkObject* accessible) {
  AtkStateSet* set = atk_state_set_new();
  AccessibleObject* object = Obj(accessible);
  if (!object) {
    atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
    return set;
  }
  std::uint32_t states = object->States();
  // Walks single bits upward: bit <= states stops after the highest set bit, and bit != 0 ends the
  // loop if the shift passes bit 31. For states 0b101, bits 1 and 4 are mapped, 2 is skipped and 8
  // ends the loop.
  for (std::uint32_t bit = 1; bit != 0 && bit <= states; bit <<= 1) {
    if (!(states & bit)) continue;
    // Two slots because one toolkit state can map to two ATK states, as kEnabled does.
    AtkStateType mapped[2];
    int count = AtkStatesFor(bit, mapped);
    for (int i = 0; i < count; ++i) atk_state_set_add_state(set, mapped[i]);
  }
  return set;
}

// Runs when the last reference goes, freeing the node before the parent's finalize releases the
// instance.
void Finalize(GObject* gobject) {
  DashboardAccessible* self = reinterpret_cast<DashboardAccessible*>(gobject);
  delete self->node;
  self->node = nullptr;
  G_OBJECT_CLASS(g_parent_class)->finalize(gobject);
}

// Runs for DashboardAccessible only; the derived types have no class_init and inherit these slots
// from it.
void ClassInit(gpointer klass, gpointer) {
  g_parent_class = g_type_class_peek_parent(klass);
  G_OBJECT_CLASS(klass)->finalize = Finalize;
  AtkObjectClass* atk_class = ATK_OBJECT_CLASS(klass);
  atk_class->get_name = Safe<GetName>;
  atk_class->get_description = Safe<GetDescription>;
  atk_class->get_parent = Safe<GetParent>;
  atk_class->get_n_children = Safe<GetNChildren>;
  atk_class->ref_child = Safe<RefChild>;
  atk_class->get_index_in_parent = Safe<GetIndexInParent>;
  atk_class->get_role = Safe<GetRole>;
  atk_class->ref_state_set = Safe<RefStateSet>;
}

// --- AtkComponent ---

void Extents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
             AtkCoordType coord_type) {
  // Nothing, should the object fail below.
  for (gint* out : {x, y, width, height}) {
    if (out) *out = 0;
  }
  AtkNode* node = Node(component);
  gint ox = 0, oy = 0, w = 0, h = 0;
  if (node->object) {
    AccessibleRect bounds = node->object->Bounds();
    w = bounds.width;
    h = bounds.height;
    int origin_x = 0, origin_y = 0;
    // A failed lookup of the window's place leaves the origin at 0, so screen coordinates then
    // equal window coordinates.
    if (!node->bridge->host()->InnerOrigin(node->window, origin_x, origin_y)) {
      origin_x = origin_y = 0;
    }
    AccessibleObject* parent = node->object->Parent();
    if (!parent) {
      // The window itself: where it lies on the screen, in every frame of reference.
      ox = origin_x + bounds.x;
      oy = origin_y + bounds.y;
    } else if (coord_type == ATK_XY_SCREEN) {
      ox = origin_x + bounds.x;
      oy = origin_y + bounds.y;
    } else if (coord_type == ATK_XY_WINDOW) {
      ox = bounds.x;
      oy = bounds.y;
    } else {  // ATK_XY_PARENT
      AccessibleRect parent_bounds = parent->Bounds();
      ox = bounds.x - parent_bounds.x;
      oy = bounds.y - parent_bounds.y;
    }
  }
  // Written only to non-null outputs; if Bounds or InnerOrigin throws, the zeros written above
  // stand.
  if (x) *x = ox;
  if (y) *y = oy;
  if (width) *width = w;
  if (height) *height = h;
}

// Half-open: a rectangle at x 10 with width 5 holds x 10 to 14 but not 15, so neighbours sharing
// an edge never both match.
bool Contains(const AccessibleRect& r, int x, int y) {
  return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

AtkObject* RefAccessibleAtPoint(AtkComponent* component, gint x, gint y, AtkCoordType coord_type) {
  AtkNode* node = Node(component);
  if (!node->object) return nullptr;
  // Into the window's inner-area pixels, where Bounds are.
  if (coord_type == ATK_XY_SCREEN) {
    int origin_x = 0, origin_y = 0;
    // Screen coordinates lose the window origin, the reverse of Extents.
    node->bridge->host()->InnerOrigin(node->window, origin_x, origin_y);
    x -= origin_x;
    y -= origin_y;
  } else if (coord_type == ATK_XY_PARENT && node->object->Parent()) {
    AccessibleRect parent_bounds = node->object->Parent()->Bounds();
    x += parent_bounds.x;
    y += parent_bounds.y;
  }
  AccessibleObject* found = nullptr;
  AccessibleObject* at = node->object;
  // The deepest descendant under the point; the last child drawn wins among siblings.
  for (bool descended = true; descended;) {
    descended = false;
    // Only descendants are returned: a point inside this object but over none of its children
    // gives null, not the object itself.
    for (int i = at->ChildCount() - 1; i >= 0; --i) {
      AccessibleObject* child = at->Child(i);
      // What shows nothing (an empty picture) is not found there, as on the screen.
      if (child && (child->States() & accessible_state::kShowing) &&
          Contains(child->Bounds(), x, y)) {
        found = at = child;
        descended = true;
        break;
      }
    }
  }
  if (!found) return nullptr;
  AtkObject* wrapped = node->bridge->Wrap(node->window, found);
  // A new reference for ATK, separate from the bridge's own.
  return wrapped ? ATK_OBJECT(g_object_ref(wrapped)) : nullptr;
}

AtkLayer GetLayer(AtkComponent* component) {
  AccessibleObject* object = Obj(component);
  // Only a window's root sits on the window layer; a gone object reports widget.
  return object && !object->Parent() ? ATK_LAYER_WINDOW : ATK_LAYER_WIDGET;
}

void ComponentInit(gpointer iface, gpointer) {
  AtkComponentIface* component = static_cast<AtkComponentIface*>(iface);
  component->get_extents = Safe<Extents>;
  component->ref_accessible_at_point = Safe<RefAccessibleAtPoint>;
  component->get_layer = Safe<GetLayer>;
}

// --- AtkAction ---

gboolean DoAction(AtkAction* action, gint index) {
  AtkNode* node = Node(action);
  // An index outside the object's actions gives FALSE without posting anything.
  if (!node->object || index < 0 || index >= node->object->ActionCount()) return FALSE;
  // Refused where the user's input would be: at an object that is not enabled, or in a
  // window that is not (another one is shown modally), so that the tool hears that
  // nothing happened rather than a success that the program then drops.
  AccessibleObject* root = node->object;
  while (AccessibleObject* parent = root->Parent()) root = parent;
  // The object and its root are both checked; the walk above stops at the object whose Parent is
  // null.
  for (AccessibleObject* object : {node->object, root}) {
    if (!(object->States() & accessible_state::kEnabled)) return FALSE;
  }
  // Only queued: the program runs it from its loop once this call has its answer, so that
  // a dialog the action opens never holds up the tool that asked.
  node->bridge->host()->PostAction(node->window, node->object, index);
  // TRUE reports that the action was queued; its outcome is not reported back through this call.
  return TRUE;
}

gint GetNActions(AtkAction* action) {
  AccessibleObject* object = Obj(action);
  return object ? object->ActionCount() : 0;
}

const gchar* GetActionName(AtkAction* action, gint index) {
  AtkNode* node = Node(action);
  if (!node->object || index < 0 || index >= node->object->ActionCount()) return nullptr;
  // Kept in the node, like the name, so the pointer outlives this call until the next action name
  // asked of the object.
  node->action_name = ValidUtf8(node->object->ActionName(index));
  return node->action_name.c_str();
}

const gchar* GetActionDescription(AtkAction* action, gint index) {
  AtkNode* node = Node(action);
  if (!node->object || index < 0 || index >= node->object->ActionCount()) return nullptr;
  node->action_description = ValidUtf8(node->object->ActionDescription(index));
  return node->action_description.c_str();
}

// No key bindings; left outside Safe since it has nothing that can throw.
const gchar* GetKeybinding(AtkAction*, gint) { return nullptr; }

void ActionInit(gpointer iface, gpointer) {
  AtkActionIface* action = static_cast<AtkActionIface*>(iface);
  action->do_action = Safe<DoAction>;
  action->get_n_actions = Safe<GetNActions>;
  action->get_name = Safe<GetActionName>;
  // The localized name is filled by the same function, so it gets the same string as the name.
  action->get_localized_name = Safe<GetActionName>;
  action->get_description = Safe<GetActionDescription>;
  action->get_keybinding = GetKeybinding;
}

// --- AtkValue, in both the older GValue form and the newer one ---

AccessibleValue ValueOf(gpointer accessible) {
  // An object with no value, a gone object and a throw all read as a default AccessibleValue, so
  // each getter below still fills its output.
  return Guarded(AccessibleValue{}, [&] {
    AccessibleObject* object = Obj(accessible);
    return object ? object->Value().value_or(AccessibleValue{}) : AccessibleValue{};
  });
}

void SetDouble(GValue* value, double number) {
  // g_value_init expects a GValue with no type yet, so one that already holds a value is unset
  // first.
  if (G_IS_VALUE(value)) g_value_unset(value);
  g_value_init(value, G_TYPE_DOUBLE);
  g_value_set_double(value, number);
}

void GetCurrentValue(AtkValue* value, GValue* out) { SetDouble(out, ValueOf(value).current); }
void GetMaximumValue(AtkValue* value, GValue* out) { SetDouble(out, ValueOf(value).maximum); }
void GetMinimumValue(AtkValue* value, GValue* out) { SetDouble(out, ValueOf(value).minimum); }
void GetMinimumIncrement(AtkValue* value, GValue* out) { SetDouble(out, ValueOf(value).step); }

gboolean SetCurrentValue(AtkValue* value, const GValue* in) {
  AccessibleObject* object = Obj(value);
  if (!object) return FALSE;
  GValue number = G_VALUE_INIT;
  g_value_init(&number, G_TYPE_DOUBLE);
  // Accepts any type GLib can transform to double, such as an int or a float; a failed transform
  // or a refused SetValue gives FALSE.
  gboolean ok = g_value_transform(in, &number);
  if (ok) ok = object->SetValue(g_value_get_double(&number));
  g_value_unset(&number);
  return ok;
}

void GetValueAndText(AtkValue* value, gdouble* current, gchar** text) {
  AccessibleValue v = ValueOf(value);
  if (current) *current = v.current;
  // No text: a field's text is read through its text interface, and at-spi2-atk asks for
  // this one without freeing it (LeakSanitizer sees every string given here lost).
  if (text) *text = nullptr;
}

AtkRange* GetRange(AtkValue* value) {
  AccessibleValue v = ValueOf(value);
  // The range is new, with no description, and belongs to the caller.
  return atk_range_new(v.minimum, v.maximum, nullptr);
}

gdouble GetIncrement(AtkValue* value) { return ValueOf(value).step; }

void SetValue(AtkValue* value, gdouble number) {
  // The newer interface has no result, so a value the object refuses is dropped without a sign.
  if (AccessibleObject* object = Obj(value)) object->SetValue(number);
}

void ValueInit(gpointer iface, gpointer) {
  AtkValueIface* value = static_cast<AtkValueIface*>(iface);
  value->get_current_value = Safe<GetCurrentValue>;
  value->get_maximum_value = Safe<GetMaximumValue>;
  value->get_minimum_value = Safe<GetMinimumValue>;
  value->get_minimum_increment = Safe<GetMinimumIncrement>;
  value->set_current_value = Safe<SetCurrentValue>;
  value->get_value_and_text = Safe<GetValueAndText>;
  value->get_range = Safe<GetRange>;
  value->get_increment = Safe<GetIncrement>;
  value->set_value = Safe<SetValue>;
}

// --- AtkText ---

gchar* GetText(AtkText* text, gint start, gint end) {
  std::u32string chars = TextOf(text);
  // ATK's end of -1 means the end of the text; Slice clamps the rest. For "héllo", start 1 and end
  // 3 give "él", two characters in three bytes.
  if (end < 0) end = static_cast<int>(chars.size());
  return Slice(chars, start, end);
}

gint GetCharacterCount(AtkText* text) { return static_cast<gint>(TextOf(text).size()); }

gunichar GetCharacterAtOffset(AtkText* text, gint offset) {
  std::u32string chars = TextOf(text);
  // Out of range, including any offset into empty text, gives character 0.
  if (offset < 0 || offset >= static_cast<int>(chars.size())) return 0;
  return chars[static_cast<std::size_t>(offset)];
}

gint GetCaretOffset(AtkText* text) {
  AccessibleObject* object = Obj(text);
  return object ? object->CaretOffset() : 0;
}

gboolean SetCaretOffset(AtkText* text, gint offset) {
  AccessibleObject* object = Obj(text);
  return object && object->SetCaretOffset(offset);
}

gint GetNSelections(AtkText* text) {
  AccessibleObject* object = Obj(text);
  if (!object) return 0;
  int start = 0, end = 0;
  object->Selection(start, end);
  // The field has at most one selection, and an empty one (start equal to end) counts as none.
  return start != end ? 1 : 0;
}

gchar* GetSelection(AtkText* text, gint index, gint* start_offset, gint* end_offset) {
  AccessibleObject* object = Obj(text);
  int start = 0, end = 0;
  // Only index 0 exists; any other index reports 0..0 and null.
  if (object && index == 0) object->Selection(start, end);
  // Ordered so a selection made backwards, say 7 to 3, reports 3 to 7.
  if (start > end) std::swap(start, end);
  if (start_offset) *start_offset = start;
  if (end_offset) *end_offset = end;
  if (start == end) return nullptr;
  return Slice(TextOf(text), start, end);
}

gboolean SetSelection(AtkText* text, gint index, gint start, gint end) {
  AccessibleObject* object = Obj(text);
  return object && index == 0 && object->SetSelection(start, end);
}

gboolean AddSelection(AtkText* text, gint start, gint end) {
  AccessibleObject* object = Obj(text);
  // Adds only when no selection exists, since the field holds just one.
  return object && GetNSelections(text) == 0 && object->SetSelection(start, end);
}

gboolean RemoveSelection(AtkText* text, gint index) {
  AccessibleObject* object = Obj(text);
  if (!object || index != 0 || GetNSelections(text) == 0) return FALSE;
  // Removing collapses the selection onto the caret, leaving the caret where it was.
  int caret = object->CaretOffset();
  return object->SetSelection(caret, caret);
}

gchar* GetStringAtOffset(AtkText* text, gint offset, AtkTextGranularity granularity,
                         gint* start_offset, gint* end_offset) {
  std::u32string chars = TextOf(text);
  int start = 0, end = 0;
  // The granularity is used as given, and the offsets reported are those of the unit TextUnitAt
  // finds.
  TextUnitAt(chars, offset, granularity, start, end);
  if (start_offset) *start_offset = start;
  if (end_offset) *end_offset = end;
  return Slice(chars, start, end);
}

// Line boundaries and any other fall to LINE, which TextUnitAt takes as the whole field.
AtkTextGranularity GranularityOf(AtkTextBoundary boundary) {
  switch (boundary) {
    case ATK_TEXT_BOUNDARY_CHAR:
      return ATK_TEXT_GRANULARITY_CHAR;
    case ATK_TEXT_BOUNDARY_WORD_START:
    case ATK_TEXT_BOUNDARY_WORD_END:
      return ATK_TEXT_GRANULARITY_WORD;
    case ATK_TEXT_BOUNDARY_SENTENCE_START:
    case ATK_TEXT_BOUNDARY_SENTENCE_END:
      return ATK_TEXT_GRANULARITY_SENTENCE;
    default:
      return ATK_TEXT_GRANULARITY_LINE;
  }
}

// The unit `step` units away from the one at `offset` (-1 before, 0 at, 1 after).
gchar* TextNear(AtkText* text, gint offset, AtkTextBoundary boundary, int step, gint* start_offset,
                gint* end_offset) {
  std::u32string chars = TextOf(text);
  AtkTextGranularity granularity = GranularityOf(boundary);
  int size = static_cast<int>(chars.size());
  int start = 0, end = 0;
  // With "ab  cd" and a word boundary at offset 4, the unit is "cd" (4..6). Before it,
  // TextUnitAt(3) gives the spaces 2..4; after it nothing remains, so 6..6 and an empty string. At
  // offset 0, before gives 0..0.
  TextUnitAt(chars, offset, granularity, start, end);
  if (step < 0) {
    if (start == 0) {
      end = 0;
    } else {
      // The unit holding the character just before this unit's start.
      TextUnitAt(chars, start - 1, granularity, start, end);
    }
  } else if (step > 0) {
    if (end >= size) {
      start = end = size;
    } else {
      // The unit starting at this unit's end.
      TextUnitAt(chars, end, granularity, start, end);
    }
  }
  if (start_offset) *start_offset = start;
  if (end_offset) *end_offset = end;
  return Slice(chars, start, end);
}

gchar* GetTextAtOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start,
                       gint* end) {
  return TextNear(text, offset, boundary, 0, start, end);
}
gchar* GetTextBeforeOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start,
                           gint* end) {
  return TextNear(text, offset, boundary, -1, start, end);
}
gchar* GetTextAfterOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start,
                          gint* end) {
  return TextNear(text, offset, boundary, 1, start, end);
}

AtkAttributeSet* GetNoAttributes(AtkText*) { return nullptr; }
AtkAttributeSet* GetRunAttributes(AtkText* text, gint offset, gint* start, gint* end) {
  // One run: the field's text has no styles.
  if (start) *start = 0;
  // One run covers every character, whatever offset was asked, and it carries no attributes.
  if (end) *end = GetCharacterCount(text);
  (void)offset;
  return nullptr;
}

void TextInit(gpointer iface, gpointer) {
  AtkTextIface* text = static_cast<AtkTextIface*>(iface);
  text->get_text = Safe<GetText>;
  text->get_character_count = Safe<GetCharacterCount>;
  text->get_character_at_offset = Safe<GetCharacterAtOffset>;
  text->get_caret_offset = Safe<GetCaretOffset>;
  text->set_caret_offset = Safe<SetCaretOffset>;
  text->get_n_selections = Safe<GetNSelections>;
  text->get_selection = Safe<GetSelection>;
  text->set_selection = Safe<SetSelection>;
  text->add_selection = Safe<AddSelection>;
  text->remove_selection = Safe<RemoveSelection>;
  text->get_string_at_offset = Safe<GetStringAtOffset>;
  text->get_text_at_offset = Safe<GetTextAtOffset>;
  text->get_text_before_offset = Safe<GetTextBeforeOffset>;
  text->get_text_after_offset = Safe<GetTextAfterOffset>;
  text->get_run_attributes = Safe<GetRunAttributes>;
  // Returns a constant, so not wrapped.
  text->get_default_attributes = GetNoAttributes;
}

// --- AtkEditableText: every change goes through the field, as typing would ---

int CharCount(const gchar* text, gint bytes) {
  // Counts the characters in the first `bytes` bytes, since ATK positions are in characters.
  return static_cast<int>(g_utf8_strlen(text, bytes));
}

void SetTextContents(AtkEditableText* text, const gchar* contents) {
  AccessibleObject* object = Obj(text);
  if (!object || !contents) return;
  // Replaces the whole current text, from character 0 to its length.
  object->ReplaceText(0, static_cast<int>(TextOf(text).size()), contents);
}

void InsertText(AtkEditableText* text, const gchar* inserted, gint length, gint* position) {
  AccessibleObject* object = Obj(text);
  if (!object || !inserted || !position) return;
  // A negative length means `inserted` ends at its nul; otherwise exactly that many bytes are
  // taken.
  std::string piece =
      length < 0 ? std::string(inserted) : std::string(inserted, static_cast<std::size_t>(length));
  // The position moves past the inserted characters only when the field accepts them: inserting
  // "é!" (3 bytes, 2 characters) at 3 leaves position 5.
  if (object->ReplaceText(*position, *position, piece)) {
    *position += CharCount(piece.c_str(), static_cast<gint>(piece.size()));
  }
}

void DeleteText(AtkEditableText* text, gint start, gint end) {
  AccessibleObject* object = Obj(text);
  if (!object) return;
  // End -1 means to the end; an empty or reversed range changes nothing.
  if (end < 0) end = static_cast<int>(TextOf(text).size());
  if (start < end) object->ReplaceText(start, end, std::string());
}

void EditableTextInit(gpointer iface, gpointer) {
  AtkEditableTextIface* editable = static_cast<AtkEditableTextIface*>(iface);
  editable->set_text_contents = Safe<SetTextContents>;
  editable->insert_text = Safe<InsertText>;
  editable->delete_text = Safe<DeleteText>;
}

// --- The types, one per combination of interfaces ---

enum TypeKind { kPlain = 0, kWithValue = 1, kWithText = 2, kWindow = 4, kEditable = 8 };

GType RegisterType(const char* name, GType parent, const GTypeInfo& info,
                   std::initializer_list<std::pair<GType, GInterfaceInitFunc>> interfaces) {
  // A type outlives the plugin's bridge: a second bridge in the same process takes the
  // types made for the first.
  if (GType existing = g_type_from_name(name)) return existing;
  // Reached only the first time a name is seen in the process.
  GType type = g_type_register_static(parent, name, &info, GTypeFlags(0));
  for (const auto& [interface_type, init] : interfaces) {
    // A null init, as for the window interface, adds the interface without setting any of its
    // methods.
    GInterfaceInfo interface_info = {init, nullptr, nullptr};
    g_type_add_interface_static(type, interface_type, &interface_info);
  }
  return type;
}

GType TypeFor(int kind) {
  // Indexed by a TypeKind combination; 16 slots cover every mix of the four flag bits, and 0 means
  // not yet registered here.
  static GType types[16] = {};
  if (types[kind]) return types[kind];
  // Only the base type gets ClassInit; derived types take their parent's class slots.
  static const GTypeInfo base_info = {
      sizeof(DashboardAccessibleClass), nullptr, nullptr, ClassInit, nullptr, nullptr,
      sizeof(DashboardAccessible),      0,       nullptr, nullptr};
  static const GTypeInfo derived_info = {
      sizeof(DashboardAccessibleClass), nullptr, nullptr, nullptr, nullptr, nullptr,
      sizeof(DashboardAccessible),      0,       nullptr, nullptr};
  // Registered first since every other type derives from it and shares its component and action
  // interfaces.
  GType base = types[kPlain];
  if (!base) {
    base = types[kPlain] =
        RegisterType("DashboardAccessible", ATK_TYPE_OBJECT, base_info,
                     {{ATK_TYPE_COMPONENT, ComponentInit}, {ATK_TYPE_ACTION, ActionInit}});
  }
  if (kind == kPlain) return base;
  // The window bit is tested first, so any kind carrying it gets the window type whatever else is
  // set; NewAccessibleFor only ever sets it alone.
  if (kind & kWindow) {
    types[kind] =
        RegisterType("DashboardAccessibleWindow", base, derived_info, {{ATK_TYPE_WINDOW, nullptr}});
  } else if (kind == kWithValue) {
    types[kind] =
        RegisterType("DashboardAccessibleValue", base, derived_info, {{ATK_TYPE_VALUE, ValueInit}});
  } else if (kind == kWithText) {
    types[kind] =
        RegisterType("DashboardAccessibleText", base, derived_info, {{ATK_TYPE_TEXT, TextInit}});
  } else if (kind == (kWithText | kEditable)) {
    types[kind] =
        RegisterType("DashboardAccessibleEditableText", base, derived_info,
                     {{ATK_TYPE_TEXT, TextInit}, {ATK_TYPE_EDITABLE_TEXT, EditableTextInit}});
  } else if (kind == (kWithValue | kWithText)) {
    types[kind] = RegisterType("DashboardAccessibleValueText", base, derived_info,
                               {{ATK_TYPE_VALUE, ValueInit}, {ATK_TYPE_TEXT, TextInit}});
  } else {
    types[kind] = RegisterType("DashboardAccessibleValueEditableText", base, derived_info,
                               {{ATK_TYPE_VALUE, ValueInit},
                                {ATK_TYPE_TEXT, TextInit},
                                {ATK_TYPE_EDITABLE_TEXT, EditableTextInit}});
  }
  return types[kind];
}

// --- The application ---

const gchar* GetApplicationName(AtkObject*) {
  // Never destroyed, as the bridge may end after this plugin's statics.
  static auto* name = new std::string;
  AtkBridge* bridge = AtkBridge::current();
  *name = bridge ? ValidUtf8(bridge->host()->ApplicationName()) : std::string();
  return name->c_str();
}

gint GetApplicationNChildren(AtkObject*) {
  AtkBridge* bridge = AtkBridge::current();
  // The application's children are the bridge's windows in its order; with no bridge it has none.
  return bridge ? bridge->WindowCount() : 0;
}

AtkObject* RefApplicationChild(AtkObject*, gint index) {
  AtkBridge* bridge = AtkBridge::current();
  AtkObject* window = bridge ? bridge->WindowObject(index) : nullptr;
  // A new reference for ATK, as with RefChild.
  return window ? ATK_OBJECT(g_object_ref(window)) : nullptr;
}

AtkObject* GetNoParent(AtkObject*) { return nullptr; }
AtkRole GetApplicationRole(AtkObject*) { return ATK_ROLE_APPLICATION; }
gint GetApplicationIndex(AtkObject*) { return -1; }

void ApplicationClassInit(gpointer klass, gpointer) {
  AtkObjectClass* atk_class = ATK_OBJECT_CLASS(klass);
  atk_class->get_name = Safe<GetApplicationName>;
  // Callbacks that only return constants skip Safe, having nothing that can throw.
  atk_class->get_parent = GetNoParent;
  atk_class->get_n_children = Safe<GetApplicationNChildren>;
  atk_class->ref_child = Safe<RefApplicationChild>;
  atk_class->get_role = GetApplicationRole;
  atk_class->get_index_in_parent = GetApplicationIndex;
}

}  // namespace

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Decoding then re-encoding each character turns every bad byte into U+FFFD, the same reading
  // ToChars uses; the result can be longer than the reserved size.
  for (std::size_t pos = 0; pos < text.size();) base::AppendUtf8(base::DecodeUtf8(text, pos), out);
  return out;
}

AtkNode* NodeOf(AtkObject* accessible) {
  // Checking against the base type accepts every type from TypeFor, since all derive from it, and
  // rejects the application object and foreign objects. Calling TypeFor here registers the base if
  // needed.
  if (!accessible || !G_TYPE_CHECK_INSTANCE_TYPE(accessible, TypeFor(kPlain))) return nullptr;
  return Node(accessible);
}

AtkObject* NewAccessibleFor(AtkBridge* bridge, WindowId window, AccessibleObject* object) {
  int kind = kPlain;
  // A root always gets the window type, with no value or text interface even if it offers them.
  if (!object->Parent()) {
    kind = kWindow;
  } else {
    // Value and Text are called only to see whether they hold something.
    if (object->Value()) kind |= kWithValue;
    // Editable text only where the object says that it is editable: a label's text is
    // read, never changed.
    if (object->Text()) {
      kind |= kWithText;
      if (object->States() & accessible_state::kEditable) kind |= kEditable;
    }
  }
  // The caller receives the one reference g_object_new returns.
  AtkObject* accessible = ATK_OBJECT(g_object_new(TypeFor(kind), nullptr));
  AtkNode* node = new AtkNode;
  node->bridge = bridge;
  node->window = window;
  node->object = object;
  // Records the children as they stand at this moment.
  for (int i = 0; i < object->ChildCount(); ++i) node->children.push_back(object->Child(i));
  reinterpret_cast<DashboardAccessible*>(accessible)->node = node;
  // ATK keeps the role in the object too, and some of its helpers read that copy.
  accessible->role = AtkRoleFor(object->Role());
  return accessible;
}

AtkObject* NewApplicationAccessible() {
  static const GTypeInfo info = {sizeof(AtkObjectClass),
                                 nullptr,
                                 nullptr,
                                 ApplicationClassInit,
                                 nullptr,
                                 nullptr,
                                 sizeof(AtkObject),
                                 0,
                                 nullptr,
                                 nullptr};
  GType type = g_type_from_name("DashboardApplicationAccessible");
  // Registered once per process, found by name afterwards as in RegisterType.
  if (!type) {
    type = g_type_register_static(ATK_TYPE_OBJECT, "DashboardApplicationAccessible", &info,
                                  GTypeFlags(0));
  }
  AtkObject* application = ATK_OBJECT(g_object_new(type, nullptr));
  application->role = ATK_ROLE_APPLICATION;
  return application;
}

AtkRole AtkRoleFor(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::kFrame:
      return ATK_ROLE_FRAME;
    case AccessibleRole::kDialog:
      return ATK_ROLE_DIALOG;
    case AccessibleRole::kAlert:
      return ATK_ROLE_ALERT;
    case AccessibleRole::kPushButton:
      return ATK_ROLE_PUSH_BUTTON;
    case AccessibleRole::kSpinButton:
      return ATK_ROLE_SPIN_BUTTON;
    case AccessibleRole::kImage:
      return ATK_ROLE_IMAGE;
    case AccessibleRole::kLabel:
      return ATK_ROLE_LABEL;
  }
  // Any role not listed in the switch maps to UNKNOWN.
  return ATK_ROLE_UNKNOWN;
}

// Takes a single state bit; a bit with no ATK counterpart gives 0 and adds nothing.
int AtkStatesFor(std::uint32_t state_bit, AtkStateType out[2]) {
  namespace s = accessible_state;
  switch (state_bit) {
    case s::kEnabled:
      out[0] = ATK_STATE_ENABLED;
      out[1] = ATK_STATE_SENSITIVE;
      return 2;
    case s::kVisible:
      out[0] = ATK_STATE_VISIBLE;
      return 1;
    case s::kShowing:
      out[0] = ATK_STATE_SHOWING;
      return 1;
    case s::kFocusable:
      out[0] = ATK_STATE_FOCUSABLE;
      return 1;
    case s::kFocused:
      out[0] = ATK_STATE_FOCUSED;
      return 1;
    case s::kActive:
      out[0] = ATK_STATE_ACTIVE;
      return 1;
    case s::kEditable:
      out[0] = ATK_STATE_EDITABLE;
      return 1;
    case s::kSingleLine:
      out[0] = ATK_STATE_SINGLE_LINE;
      return 1;
    case s::kModal:
      out[0] = ATK_STATE_MODAL;
      return 1;
    case s::kDefault:
      out[0] = ATK_STATE_DEFAULT;
      return 1;
    case s::kResizable:
      out[0] = ATK_STATE_RESIZABLE;
      return 1;
    default:
      return 0;
  }
}

void TextUnitAt(const std::u32string& text, int offset, AtkTextGranularity granularity, int& start,
                int& end) {
  int size = static_cast<int>(text.size());
  // Empty text has one empty unit at 0, whatever the offset.
  if (size == 0) {
    start = end = 0;
    return;
  }
  switch (granularity) {
    case ATK_TEXT_GRANULARITY_CHAR:
      // Offsets are clamped: for "abc", offset 5 gives 3..3, an empty unit at the end, and offset
      // -1 gives 0..1.
      start = std::clamp(offset, 0, size);
      end = std::min(start + 1, size);
      return;
    case ATK_TEXT_GRANULARITY_WORD: {
      // A word is a run of characters other than spaces; between words, the run of spaces.
      int at = std::clamp(offset, 0, size - 1);
      auto space = [&](int i) { return g_unichar_isspace(text[static_cast<std::size_t>(i)]); };
      bool kind = space(at);
      start = end = at;
      while (start > 0 && space(start - 1) == kind) --start;
      while (end < size && space(end) == kind) ++end;
      return;
    }
    default:
      // The field holds one line: line, sentence and paragraph are all of it.
      start = 0;
      end = size;
      return;
  }
}

}  // namespace platform::accessibility
