/*
 * Drives a Win32Platform window whose accessible root is a tree of FakeObjects, and questions it
 * through MSAA the way an outside tool does: AccessibleObjectFromWindow, the IAccessible calls,
 * AccessibleChildren, AccessibleObjectFromEvent and a WinEvent hook. The fixture builds an
 * eight-object tree in its constructor. SetUp creates and shows the window and hands it the root.
 * Drain pumps the platform's queue so that posted work, such as actions and notifications, runs.
 * Small helpers unwrap BSTRs and VARIANTs into plain strings and numbers, with sentinels for
 * failure. The global tree_released flag is shared by the tests and every FakeObject accessor, so
 * touching an object after its tree was withdrawn fails the test.
 */
#include "platform/win32/win32_accessible.h"

#include <gtest/gtest.h>
#include <oleacc.h>

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/windows_text.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/win32_window.h"

// A window's tree as MSAA clients see it, through the system's own way to it
// (AccessibleObjectFromWindow, which asks the window by WM_GETOBJECT), over a tree of
// objects made here.
namespace platform {
namespace {

namespace state = accessible_state;
using Type = Event::Type;

// The id itself: MinGW's import library gives an import thunk's address for this one.
constexpr GUID kIidAccessible = {
    0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
// Used by SameObject: in COM, two interface pointers belong to one object exactly when querying
// each for this interface gives the same pointer.
constexpr GUID kIidUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Set once a test has taken its tree away: any call into an object after that is a fault.
bool tree_released = false;

// Stands in for a toolkit object. The test sets its answers as plain fields, and every accessor
// passes through Touch first.
class FakeObject : public AccessibleObject {
 public:
  FakeObject(AccessibleRole role, std::string name, std::uint32_t initial_states,
             AccessibleRect bounds)
      : states(initial_states), role_(role), name_(std::move(name)), bounds_(bounds) {}

  // Links both ways but owns nothing: the child's parent_ points here and the child is appended,
  // so its child id under this object is its 1-based place. Adding an ancestor makes a cycle, as
  // the looping-tree test does on purpose.
  void Add(FakeObject& child) {
    child.parent_ = this;
    children_.push_back(&child);
  }

  // The comma operator runs Touch for its checks, then returns the member. A throw from Touch
  // replaces the answer.
  AccessibleRole Role() const override { return Touch(), role_; }
  std::string Name() const override { return Touch("Name"), name_; }
  std::string Description() const override { return Touch("Description"), description; }
  std::uint32_t States() const override { return Touch("States"), states; }
  AccessibleRect Bounds() const override { return Touch(), bounds_; }
  AccessibleObject* Parent() const override { return Touch(), parent_; }
  int ChildCount() const override {
    return Touch("ChildCount"), static_cast<int>(children_.size());
  }
  // Goes through ChildCount, which touches again under the name "ChildCount". So failing
  // "ChildCount" makes Child throw as well, and the dropped-action test depends on that. An index
  // out of range gives nullptr.
  AccessibleObject* Child(int index) const override {
    Touch();
    return index >= 0 && index < ChildCount() ? children_[index] : nullptr;
  }
  std::optional<AccessibleValue> Value() const override { return Touch(), value; }
  // Records every number asked, even when it then refuses. An accepted number updates
  // value->current, so it needs `value` to be set, as it is only for spin_. It also replaces the
  // text with the number truncated to an int: 2.5 gives "2" and -2.5 gives "-2".
  bool SetValue(double number) override {
    Touch("SetValue");
    set_values.push_back(number);
    if (!accepts_values) return false;
    value->current = number;
    text = std::to_string(static_cast<int>(number));
    return true;
  }
  std::optional<std::string> Text() const override { return Touch("Text"), text; }
  int ActionCount() const override { return Touch(), static_cast<int>(actions.size()); }
  std::string ActionName(int index) const override {
    return Touch("ActionName"), actions.at(index);
  }
  // Actions must come back to the application's loop as events, never as a direct call from the
  // platform.
  void DoAction(int) override { ADD_FAILURE() << "the platform ran an action itself"; }

  std::string description;
  std::uint32_t states = 0;
  std::optional<AccessibleValue> value;
  std::optional<std::string> text;
  std::vector<std::string> actions;
  // When false, SetValue still records the number and then returns false, so the platform's
  // refusal can be told apart from a number that never reached the object.
  bool accepts_values = true;
  std::vector<double> set_values;
  // Thrown by the accessors named in `failing`, as the toolkit's may throw.
  std::exception_ptr failure;
  // Names as passed to Touch, for example "Name" or "SetValue". A name not in the set never
  // throws, even with `failure` set.
  std::set<std::string> failing;

 private:
  // ADD_FAILURE only records the failure. The accessor still answers afterwards, so one stale use
  // doesn't also crash the test.
  void Touch(const char* accessor = "") const {
    if (tree_released) ADD_FAILURE() << "an object of a tree taken away was used: " << name_;
    if (failure != nullptr && failing.count(accessor) != 0) std::rethrow_exception(failure);
  }

  AccessibleRole role_;
  std::string name_;
  AccessibleRect bounds_;
  FakeObject* parent_ = nullptr;
  std::vector<FakeObject*> children_;
};

// The three bits an object needs to count as on screen. Without kShowing, even a visible picture
// is reported invisible, as MsaaMapping checks.
constexpr std::uint32_t kShown = state::kEnabled | state::kVisible | state::kShowing;

// A reference to a COM object, released at the end of its scope.
template <typename T>
class Ref {
 public:
  Ref() = default;
  // Adopts an existing reference without adding one, so the Ref's single Release balances the
  // reference it was given.
  explicit Ref(T* pointer) : pointer_(pointer) {}
  ~Ref() { Reset(); }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  // Leaves the source empty, so exactly one of the two Refs releases the pointer.
  Ref(Ref&& other) noexcept : pointer_(other.pointer_) { other.pointer_ = nullptr; }
  Ref& operator=(Ref&& other) noexcept {
    // Moving into itself must not release the pointer it is about to keep.
    if (this != &other) {
      Reset();
      pointer_ = other.pointer_;
      other.pointer_ = nullptr;
    }
    return *this;
  }
  T* operator->() const { return pointer_; }
  T* get() const { return pointer_; }
  // Releases any held reference before lending the slot as an out-parameter, so a Ref reused for a
  // second query doesn't leak the first.
  T** out() {
    Reset();
    return &pointer_;
  }
  void Reset() {
    if (pointer_ != nullptr) pointer_->Release();
    pointer_ = nullptr;
  }

 private:
  T* pointer_ = nullptr;
};

// A VT_I4 VARIANT naming a child. Positive ids are 1-based places under the asked object,
// CHILDID_SELF names the object itself, and negative ids name objects by ids the platform hands
// out, as the event tests show.
VARIANT Child(long id) {
  VARIANT child;
  VariantInit(&child);
  child.vt = VT_I4;
  child.lVal = id;
  return child;
}
// Built once at namespace scope. A VT_I4 VARIANT owns nothing, so passing copies by value needs no
// clearing.
const VARIANT kSelf = Child(CHILDID_SELF);

// Takes ownership of the BSTR and frees it. The length comes from SysStringLen rather than a
// terminator. A null BSTR gives "(none)", which tests expect where a call succeeds with no text.
std::string Take(BSTR text) {
  if (text == nullptr) return "(none)";
  std::string result = base::Utf8FromWide(std::wstring_view(text, SysStringLen(text)));
  SysFreeString(text);
  return result;
}

// "(failed)" differs from Take's "(none)", so a test sees whether the call itself failed or only
// returned no name.
std::string NameOf(IAccessible* object, VARIANT child = kSelf) {
  BSTR name = nullptr;
  if (FAILED(object->get_accName(child, &name))) return "(failed)";
  return Take(name);
}

// -1 is never a role or state the tests expect, so a failed call or an answer that isn't a number
// fails the comparison instead of matching by chance.
long RoleOf(IAccessible* object, VARIANT child = kSelf) {
  VARIANT role;
  VariantInit(&role);
  if (FAILED(object->get_accRole(child, &role)) || role.vt != VT_I4) return -1;
  return role.lVal;
}

long StateOf(IAccessible* object, VARIANT child = kSelf) {
  VARIANT result;
  VariantInit(&result);
  if (FAILED(object->get_accState(child, &result)) || result.vt != VT_I4) return -1;
  return result.lVal;
}

// Always consumes the IDispatch reference it is given, releasing it after taking an IAccessible
// reference of its own. A null dispatch or a failed query gives an empty Ref.
Ref<IAccessible> AccessibleOf(IDispatch* dispatch) {
  Ref<IAccessible> object;
  if (dispatch != nullptr) {
    dispatch->QueryInterface(kIidAccessible, reinterpret_cast<void**>(object.out()));
    dispatch->Release();
  }
  return object;
}

// The object of an answer that names one by its own IAccessible.
Ref<IAccessible> ObjectOf(VARIANT& answer) {
  // A child answered by id (VT_I4) or nothing (VT_EMPTY) gives an empty Ref. Callers that expect a
  // full object then fail their ASSERT_NE.
  if (answer.vt != VT_DISPATCH) return Ref<IAccessible>();
  return AccessibleOf(answer.pdispVal);
}

// Both pointers must be non-null. If both queries fail, both identities are null, and the first
// check keeps that from counting as the same object.
bool SameObject(IUnknown* a, IUnknown* b) {
  Ref<IUnknown> identity_a;
  Ref<IUnknown> identity_b;
  a->QueryInterface(kIidUnknown, reinterpret_cast<void**>(identity_a.out()));
  b->QueryInterface(kIidUnknown, reinterpret_cast<void**>(identity_b.out()));
  return identity_a.get() != nullptr && identity_a.get() == identity_b.get();
}

class Win32AccessibleTest : public ::testing::Test {
 protected:
  // Root "Form2" has five children in this order: picture_, button_, spin_, hidden_ and pane_, so
  // their child ids are 1 to 5. pane_ holds label_ (1) and ok_ (2). hidden_ has kEnabled only, so
  // it counts as hidden, and button_ starts out focused.
  Win32AccessibleTest()
      : root_(AccessibleRole::kFrame, "Form2", kShown | state::kActive, {0, 0, 400, 300}),
        picture_(AccessibleRole::kImage, "Image1", kShown, {10, 10, 200, 150}),
        button_(AccessibleRole::kPushButton, "BitBtn1",
                kShown | state::kFocusable | state::kFocused, {20, 200, 120, 40}),
        spin_(AccessibleRole::kSpinButton, "spin",
              kShown | state::kFocusable | state::kEditable | state::kSingleLine,
              {200, 200, 100, 21}),
        hidden_(AccessibleRole::kImage, "Image3", state::kEnabled, {20, 190, 300, 60}),
        pane_(AccessibleRole::kDialog, "Pane", kShown, {250, 10, 140, 100}),
        label_(AccessibleRole::kLabel, "Pane's text", kShown, {260, 20, 120, 20}),
        ok_(AccessibleRole::kPushButton, "OK", kShown | state::kFocusable | state::kDefault,
            {300, 70, 80, 30}) {
    // An earlier test can leave the flag set if an assertion ends it before it resets the flag.
    tree_released = false;
    picture_.description = "The own car from behind";
    button_.actions = {"click"};
    spin_.value = AccessibleValue{0, 0, 10, 1};
    spin_.text = "0";
    ok_.actions = {"click"};
    // Order matters: child ids and navigation follow the order of Add.
    for (FakeObject* child : {&picture_, &button_, &spin_, &hidden_, &pane_}) root_.Add(*child);
    pane_.Add(label_);
    pane_.Add(ok_);
  }

  // Each test thread needs a COM apartment before asking for objects. The root is handed over
  // after the window is shown and placed, and Drain discards the events of creation so they don't
  // show up in a test's own Drain.
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    WindowOptions options;
    options.title = "Form2";
    options.width = 400;
    options.height = 300;
    window_ = platform_.CreateWindow(options);
    window_->Show();
    window_->SetBounds(100, 80, 440, 360);
    window_->SetAccessibleRoot(&root_);
    Drain();
  }

  // The window goes before COM is shut down, and Drain processes its destruction while the
  // apartment still exists. A test may already have reset window_; resetting an empty pointer does
  // nothing.
  void TearDown() override {
    window_.reset();
    Drain();
    CoUninitialize();
  }

  // Relies on Win32Platform creating Win32Window objects.
  HWND Handle() const { return static_cast<const Win32Window&>(*window_).Handle(); }

  // The window's client object, as a tool asks for it.
  Ref<IAccessible> Client() {
    // The system delivers this request to the window as WM_GETOBJECT. A failure yields an empty
    // Ref, and the HRESULT is printed in hex.
    Ref<IAccessible> client;
    const HRESULT result =
        AccessibleObjectFromWindow(Handle(), static_cast<DWORD>(OBJID_CLIENT), kIidAccessible,
                                   reinterpret_cast<void**>(client.out()));
    EXPECT_TRUE(SUCCEEDED(result)) << std::hex << result;
    return client;
  }

  // Demands exactly S_OK. A child that the parent answers only by id, with no object of its own,
  // fails here.
  Ref<IAccessible> ChildOf(IAccessible* parent, long id) {
    IDispatch* dispatch = nullptr;
    const HRESULT result = parent->get_accChild(Child(id), &dispatch);
    EXPECT_EQ(result, S_OK) << "child " << id;
    return AccessibleOf(dispatch);
  }

  // Polls with no wait until the queue is empty. This also lets the platform dispatch posted
  // messages, which the value test and the action tests rely on.
  std::vector<Event> Drain() {
    std::vector<Event> events;
    while (std::optional<Event> event = platform_.WaitEvent(0)) events.push_back(*event);
    return events;
  }

  // Where the inner area's point lies on the screen.
  POINT OnScreen(int x, int y) const {
    POINT point{x, y};
    ClientToScreen(Handle(), &point);
    return point;
  }

  Win32Platform platform_;
  std::unique_ptr<Window> window_;
  FakeObject root_, picture_, button_, spin_, hidden_, pane_, label_, ok_;
};

// kFrame maps to the client role because the root stands for the window's inner area. kEnabled,
// kVisible and kShowing set no MSAA bits: MSAA states only their absence, as UNAVAILABLE and
// INVISIBLE. A field that isn't editable, and any label, is read-only.
TEST(MsaaMapping, RolesAndStates) {
  const struct {
    AccessibleRole role;
    long msaa;
  } roles[] = {
      {AccessibleRole::kFrame, ROLE_SYSTEM_CLIENT},
      {AccessibleRole::kDialog, ROLE_SYSTEM_DIALOG},
      {AccessibleRole::kAlert, ROLE_SYSTEM_ALERT},
      {AccessibleRole::kPushButton, ROLE_SYSTEM_PUSHBUTTON},
      {AccessibleRole::kSpinButton, ROLE_SYSTEM_SPINBUTTON},
      {AccessibleRole::kImage, ROLE_SYSTEM_GRAPHIC},
      {AccessibleRole::kLabel, ROLE_SYSTEM_STATICTEXT},
  };
  for (const auto& r : roles) EXPECT_EQ(MsaaRole(r.role), r.msaa) << static_cast<int>(r.role);

  const struct {
    AccessibleRole role;
    std::uint32_t states;
    std::uint32_t msaa;
    const char* name;
  } states[] = {
      {AccessibleRole::kPushButton, kShown, 0, "shown button"},
      {AccessibleRole::kPushButton, kShown | state::kFocusable | state::kFocused,
       STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED, "focused button"},
      {AccessibleRole::kPushButton, kShown & ~state::kEnabled, STATE_SYSTEM_UNAVAILABLE,
       "disabled button"},
      {AccessibleRole::kPushButton, kShown | state::kDefault, STATE_SYSTEM_DEFAULT,
       "default button"},
      {AccessibleRole::kImage, state::kEnabled, STATE_SYSTEM_INVISIBLE, "empty picture"},
      {AccessibleRole::kImage, state::kEnabled | state::kVisible, STATE_SYSTEM_INVISIBLE,
       "picture of a hidden window"},
      {AccessibleRole::kSpinButton, kShown | state::kEditable, 0, "field"},
      {AccessibleRole::kSpinButton, kShown, STATE_SYSTEM_READONLY, "read-only field"},
      {AccessibleRole::kLabel, kShown, STATE_SYSTEM_READONLY, "label"},
  };
  for (const auto& s : states) EXPECT_EQ(MsaaState(s.role, s.states), s.msaa) << s.name;
}

// Checks the five direct children, their answers asked both of the child object and of the parent
// by id, their screen rectangles, and their parent, one level down, texts, values and actions.
TEST_F(Win32AccessibleTest, ClientObjectAnswersForEveryObjectOfTheTree) {
  Ref<IAccessible> client = Client();
  ASSERT_NE(client.get(), nullptr);
  EXPECT_EQ(RoleOf(client.get()), ROLE_SYSTEM_CLIENT);
  EXPECT_EQ(NameOf(client.get()), "Form2");
  long count = 0;
  ASSERT_EQ(client->get_accChildCount(&count), S_OK);
  // Only the root's direct children count; pane_'s two children are not included.
  EXPECT_EQ(count, 5);

  const struct {
    long id;
    FakeObject* object;
    long role;
    long states;
  } cases[] = {
      {1, &picture_, ROLE_SYSTEM_GRAPHIC, 0},
      {2, &button_, ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED},
      {3, &spin_, ROLE_SYSTEM_SPINBUTTON, STATE_SYSTEM_FOCUSABLE},
      {4, &hidden_, ROLE_SYSTEM_GRAPHIC, STATE_SYSTEM_INVISIBLE},
      {5, &pane_, ROLE_SYSTEM_DIALOG, 0},
  };
  for (const auto& c : cases) {
    const std::string name = c.object->Name();
    Ref<IAccessible> child = ChildOf(client.get(), c.id);
    ASSERT_NE(child.get(), nullptr) << name;
    EXPECT_EQ(NameOf(child.get()), name);
    EXPECT_EQ(RoleOf(child.get()), c.role) << name;
    EXPECT_EQ(StateOf(child.get()), c.states) << name;
    // Asked of the parent by the child's place, the same answers.
    EXPECT_EQ(NameOf(client.get(), Child(c.id)), name);
    EXPECT_EQ(RoleOf(client.get(), Child(c.id)), c.role) << name;
    // For example, picture_ at (10, 10) must be reported at the inner area's screen origin plus
    // (10, 10), with its size of 200 by 150 unchanged.
    long x = 0, y = 0, width = 0, height = 0;
    ASSERT_EQ(child->accLocation(&x, &y, &width, &height, kSelf), S_OK) << name;
    const AccessibleRect bounds = c.object->Bounds();
    const POINT origin = OnScreen(bounds.x, bounds.y);
    EXPECT_EQ(x, origin.x) << name;
    EXPECT_EQ(y, origin.y) << name;
    EXPECT_EQ(width, bounds.width) << name;
    EXPECT_EQ(height, bounds.height) << name;
    IDispatch* parent = nullptr;
    ASSERT_EQ(child->get_accParent(&parent), S_OK) << name;
    Ref<IAccessible> up = AccessibleOf(parent);
    ASSERT_NE(up.get(), nullptr) << name;
    EXPECT_TRUE(SameObject(up.get(), client.get())) << name;
  }
  // The window's inner area lies where the system says it does.
  long x = 0, y = 0, width = 0, height = 0;
  // The size is the inner area's 400 by 300 from the window options, and the origin is that of the
  // inner area, not of the frame.
  ASSERT_EQ(client->accLocation(&x, &y, &width, &height, kSelf), S_OK);
  POINT origin{0, 0};
  MapWindowPoints(Handle(), nullptr, &origin, 1);
  EXPECT_EQ(x, origin.x);
  EXPECT_EQ(y, origin.y);
  EXPECT_EQ(width, 400);
  EXPECT_EQ(height, 300);

  // One level down, and the texts, values and actions.
  Ref<IAccessible> pane = ChildOf(client.get(), 5);
  ASSERT_NE(pane.get(), nullptr);
  // In pane_, child 1 is label_ and child 2 is ok_.
  Ref<IAccessible> ok = ChildOf(pane.get(), 2);
  ASSERT_NE(ok.get(), nullptr);
  EXPECT_EQ(NameOf(ok.get()), "OK");
  EXPECT_EQ(StateOf(ok.get()), STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_DEFAULT);
  EXPECT_EQ(RoleOf(pane.get(), Child(1)), ROLE_SYSTEM_STATICTEXT);
  BSTR text = nullptr;
  // picture_ has a description (S_OK). button_'s is empty, which gives S_FALSE. The value is
  // spin_'s text, and a button without text has no value member. The default action is the first
  // action's name, and a picture with none has no such member.
  EXPECT_EQ(client->get_accDescription(Child(1), &text), S_OK);
  EXPECT_EQ(Take(text), "The own car from behind");
  EXPECT_EQ(client->get_accDescription(Child(2), &text), S_FALSE);
  EXPECT_EQ(client->get_accValue(Child(3), &text), S_OK);
  EXPECT_EQ(Take(text), "0");
  EXPECT_EQ(client->get_accValue(Child(2), &text), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(client->get_accDefaultAction(Child(2), &text), S_OK);
  EXPECT_EQ(Take(text), "click");
  EXPECT_EQ(client->get_accDefaultAction(Child(1), &text), DISP_E_MEMBERNOTFOUND);

  // Places that don't exist.
  IDispatch* none = nullptr;
  // 0 is CHILDID_SELF, which names no child, 6 is one past the five, and -12345 is an id never
  // handed out. Each is refused, and the out-parameter stays null.
  for (const long id : {0L, 6L, -12345L}) {
    EXPECT_EQ(client->get_accChild(Child(id), &none), E_INVALIDARG) << id;
    EXPECT_EQ(none, nullptr) << id;
  }
  // A VT_EMPTY VARIANT is no valid child id, so it is refused as an argument.
  VARIANT wrong;
  VariantInit(&wrong);
  EXPECT_EQ(client->get_accName(wrong, &text), E_INVALIDARG);
}

TEST_F(Win32AccessibleTest, ToolsListChildrenAndReachTheWindowAbove) {
  Ref<IAccessible> client = Client();
  ASSERT_NE(client.get(), nullptr);
  // The system's helper, as tools list children.
  VARIANT children[8];
  long obtained = 0;
  // AccessibleChildren may return each child as an object or as an id under the client, so both
  // forms are read below.
  ASSERT_TRUE(SUCCEEDED(AccessibleChildren(client.get(), 0, 8, children, &obtained)));
  ASSERT_EQ(obtained, 5);
  std::vector<std::string> names;
  for (long i = 0; i < obtained; ++i) {
    if (children[i].vt == VT_DISPATCH) {
      Ref<IAccessible> child = ObjectOf(children[i]);
      names.push_back(child.get() != nullptr ? NameOf(child.get()) : "(no object)");
    } else if (children[i].vt == VT_I4) {
      names.push_back(NameOf(client.get(), children[i]));
    } else {
      names.push_back("(nothing)");
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Image1", "BitBtn1", "spin", "Image3", "Pane"}));

  // Above the client object: the window as the system presents it, with its frame.
  IDispatch* parent = nullptr;
  ASSERT_EQ(client->get_accParent(&parent), S_OK);
  Ref<IAccessible> window = AccessibleOf(parent);
  ASSERT_NE(window.get(), nullptr);
  // The object above the client stands for the whole window, frame included, and must not be the
  // client object itself.
  EXPECT_FALSE(SameObject(window.get(), client.get()));
  // Wine 8's window object answers E_NOTIMPL to everything; Windows' says what it is.
  VARIANT role;
  VariantInit(&role);
  if (SUCCEEDED(window->get_accRole(kSelf, &role))) {
    EXPECT_EQ(role.vt, VT_I4);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_WINDOW);
    EXPECT_EQ(NameOf(window.get()), "Form2");
  }

  // Neighbours and the ends of a list.
  const struct {
    // Starting from the client object itself, FIRSTCHILD and LASTCHILD go to its first and last
    // child. From pane_, FIRSTCHILD goes down into pane_.
    FakeObject* from;  // null: the client object itself
    long direction;
    const char* expected;  // null: none
  } moves[] = {
      {nullptr, NAVDIR_FIRSTCHILD, "Image1"},
      {nullptr, NAVDIR_LASTCHILD, "Pane"},
      {&button_, NAVDIR_NEXT, "spin"},
      {&button_, NAVDIR_PREVIOUS, "Image1"},
      {&picture_, NAVDIR_PREVIOUS, nullptr},
      {&pane_, NAVDIR_NEXT, nullptr},
      {&pane_, NAVDIR_FIRSTCHILD, "Pane's text"},
  };
  const std::vector<FakeObject*> order = {&picture_, &button_, &spin_, &hidden_, &pane_};
  for (const auto& m : moves) {
    Ref<IAccessible> from;
    if (m.from == nullptr) {
      client->QueryInterface(kIidAccessible, reinterpret_cast<void**>(from.out()));
    } else {
      // The 1-based place in the root's order is the child id: pane_ is at index 4, so id 5.
      const long place = std::find(order.begin(), order.end(), m.from) - order.begin() + 1;
      from = ChildOf(client.get(), place);
    }
    VARIANT end;
    VariantInit(&end);
    // Navigation starts from the child object itself, not from the client with an id. Past either
    // end it gives S_FALSE and an empty VARIANT.
    const HRESULT result = from->accNavigate(m.direction, kSelf, &end);
    if (m.expected == nullptr) {
      EXPECT_EQ(result, S_FALSE) << m.direction;
      EXPECT_EQ(end.vt, VT_EMPTY) << m.direction;
      continue;
    }
    ASSERT_EQ(result, S_OK) << m.direction << " to " << m.expected;
    Ref<IAccessible> found = ObjectOf(end);
    ASSERT_NE(found.get(), nullptr) << m.expected;
    EXPECT_EQ(NameOf(found.get()), m.expected);
  }
}

TEST_F(Win32AccessibleTest, HitTestAndFocusNameTheObjects) {
  Ref<IAccessible> client = Client();
  ASSERT_NE(client.get(), nullptr);
  const struct {
    // Points are in inner-area coordinates and are mapped to the screen for each call.
    int x, y;
    const char* expected;  // "self": the client object; null: nothing of the window
  } points[] = {
      {30, 210, "BitBtn1"},  // over the button, and over the hidden picture below it
      {210, 205, "spin"},   {50, 50, "Image1"}, {310, 80, "Pane"},
      {395, 295, "self"},   {30, 195, "self"},  // only the hidden picture is there
      {-5, 10, nullptr},
  };
  for (const auto& p : points) {
    const POINT screen = OnScreen(p.x, p.y);
    VARIANT hit;
    VariantInit(&hit);
    const HRESULT result = client->accHitTest(screen.x, screen.y, &hit);
    if (p.expected == nullptr) {
      EXPECT_EQ(result, S_FALSE) << p.x << "," << p.y;
      EXPECT_EQ(hit.vt, VT_EMPTY);
    } else if (std::string(p.expected) == "self") {
      EXPECT_EQ(result, S_OK);
      EXPECT_EQ(hit.vt, VT_I4) << p.x << "," << p.y;
      EXPECT_EQ(hit.lVal, CHILDID_SELF);
    } else {
      EXPECT_EQ(result, S_OK);
      Ref<IAccessible> found = ObjectOf(hit);
      ASSERT_NE(found.get(), nullptr) << p.expected;
      EXPECT_EQ(NameOf(found.get()), p.expected);
    }
  }

  const struct {
    FakeObject* focused;  // null: none of the controls
    const char* expected;
  } focus_cases[] = {{&button_, "BitBtn1"}, {&spin_, "spin"}, {&ok_, "OK"}};
  for (const auto& f : focus_cases) {
    // Focus is cleared on all three first, so exactly one object is focused. ok_ lies two levels
    // down yet is still found from the client.
    for (FakeObject* object : {&button_, &spin_, &ok_}) object->states &= ~state::kFocused;
    f.focused->states |= state::kFocused;
    VARIANT focus;
    VariantInit(&focus);
    ASSERT_EQ(client->get_accFocus(&focus), S_OK) << f.expected;
    Ref<IAccessible> found = ObjectOf(focus);
    ASSERT_NE(found.get(), nullptr) << f.expected;
    EXPECT_EQ(NameOf(found.get()), f.expected);
  }
}

TEST_F(Win32AccessibleTest, ValueIsSetAsTypedAndRefusalsAreErrors) {
  Ref<IAccessible> client = Client();
  ASSERT_NE(client.get(), nullptr);
  Ref<IAccessible> spin = ChildOf(client.get(), 3);
  ASSERT_NE(spin.get(), nullptr);
  const struct {
    const wchar_t* text;
    bool accepts;
    HRESULT result;
    std::vector<double> asked;
  } cases[] = {
      {L"1", true, S_OK, {1}},          {L" 7 ", true, S_OK, {7}},
      {L"-2.5", true, S_OK, {-2.5}},    {L"1e1", true, S_OK, {10}},
      {L"abc", true, E_INVALIDARG, {}}, {L"1x", true, E_INVALIDARG, {}},
      {L"", true, E_INVALIDARG, {}},    {L"99", false, E_INVALIDARG, {99}},
  };
  for (const auto& c : cases) {
    spin_.set_values.clear();
    spin_.accepts_values = c.accepts;
    BSTR text = SysAllocString(c.text);
    EXPECT_EQ(spin->put_accValue(kSelf, text), c.result) << base::Utf8FromWide(c.text);
    SysFreeString(text);
    EXPECT_EQ(spin_.set_values, c.asked) << base::Utf8FromWide(c.text);
  }
  spin_.accepts_values = true;
  BSTR one = SysAllocString(L"1");
  // SetValue rewrote spin_.text to "1", and get_accValue reads that text.
  ASSERT_EQ(client->put_accValue(Child(3), one), S_OK);
  BSTR value = nullptr;
  ASSERT_EQ(spin->get_accValue(kSelf, &value), S_OK);
  EXPECT_EQ(Take(value), "1");
  // A button without a value has no value member to set.
  EXPECT_EQ(client->put_accValue(Child(2), one), DISP_E_MEMBERNOTFOUND) << "a button";
  SysFreeString(one);
}

// The toolkit's answers may throw: out of memory, or a font that fails while a text is
// measured. The tool's call comes back with an error instead of an exception unwinding
// through the system's frames and the tool's, and out-parameters hold nothing to free.
TEST_F(Win32AccessibleTest, FailuresOfTheToolkitAreAnsweredAsErrorsOfTheCall) {
  Ref<IAccessible> client = Client();
  ASSERT_NE(client.get(), nullptr);
  // Filled with something that is not nothing before each call, so that a call that
  // leaves an out-parameter alone is seen.
  const BSTR untouched = reinterpret_cast<BSTR>(static_cast<std::uintptr_t>(0x10));
  // Builds a call of one of IAccessible's BSTR getters through a member pointer. It reports
  // whether the out-parameter was set to null from the non-null marker placed in it before the
  // call.
  const auto text_call = [&](HRESULT (STDMETHODCALLTYPE IAccessible::*method)(VARIANT, BSTR*),
                             long id) {
    return [&client, method, id, untouched]() {
      BSTR text = untouched;
      const HRESULT result = (client.get()->*method)(Child(id), &text);
      return std::make_pair(result, text == nullptr);
    };
  };
  // Presets VT_DISPATCH with a null pointer, so a VARIANT the platform leaves alone reads as not
  // cleared. Only VT_EMPTY counts as cleared.
  const auto variant_call = [](const std::function<HRESULT(VARIANT*)>& call) {
    return [call]() {
      VARIANT answer;
      answer.vt = VT_DISPATCH;
      answer.pdispVal = nullptr;
      const HRESULT result = call(&answer);
      return std::make_pair(result, answer.vt == VT_EMPTY);
    };
  };
  // (250, 210) lies in spin_'s 200..300 by 200..221. Hit testing there reads States to decide
  // whether spin_ is shown.
  const POINT on_spin = OnScreen(250, 210);
  const struct {
    const char* name;
    const char* fails;  // the accessor of the toolkit that throws
    std::function<std::pair<HRESULT, bool>()> call;
  } calls[] = {
      {"get_accName", "Name", text_call(&IAccessible::get_accName, 3)},
      {"get_accDescription", "Description", text_call(&IAccessible::get_accDescription, 3)},
      {"get_accValue", "Text", text_call(&IAccessible::get_accValue, 3)},
      {"get_accDefaultAction", "ActionName", text_call(&IAccessible::get_accDefaultAction, 2)},
      {"get_accState", "States",
       variant_call([&](VARIANT* out) { return client->get_accState(Child(3), out); })},
      {"get_accFocus", "States",
       variant_call([&](VARIANT* out) { return client->get_accFocus(out); })},
      {"accHitTest", "States",
       variant_call([&](VARIANT* out) { return client->accHitTest(on_spin.x, on_spin.y, out); })},
      {"put_accValue", "SetValue",
       [&]() {
         BSTR one = SysAllocString(L"1");
         const HRESULT result = client->put_accValue(Child(3), one);
         SysFreeString(one);
         // put_accValue has no out-parameter, so only its result is checked.
         return std::make_pair(result, true);
       }},
  };
  const struct {
    const char* name;
    std::exception_ptr failure;
    HRESULT result;
  } failures[] = {
      {"out of memory", std::make_exception_ptr(std::bad_alloc()), E_OUTOFMEMORY},
      {"the toolkit's error", std::make_exception_ptr(std::runtime_error("no font")), E_FAIL},
      {"not even a std::exception", std::make_exception_ptr(42), E_FAIL},
  };
  for (const auto& f : failures) {
    for (const auto& c : calls) {
      // Both objects fail, because the default action asks child 2 while the other calls ask child
      // 3, and focus or hit testing may read either.
      for (FakeObject* object : {&button_, &spin_}) {
        object->failure = f.failure;
        object->failing = {c.fails};
      }
      const auto [result, cleared] = c.call();
      EXPECT_EQ(result, f.result) << c.name << ", " << f.name;
      EXPECT_TRUE(cleared) << c.name << ", " << f.name << ": the out-parameter holds something";
    }
  }
  // Once the toolkit answers again, so does the tree.
  for (FakeObject* object : {&button_, &spin_}) object->failure = nullptr;
  EXPECT_EQ(NameOf(client.get(), Child(3)), "spin");
  EXPECT_EQ(StateOf(client.get(), Child(3)), STATE_SYSTEM_FOCUSABLE);
}

// A tool's call as it arrives while the application dispatches messages: a message to a
// window of the test's own, whose procedure sets the field's value.
constexpr UINT kSetValueMessage = WM_APP + 5;
// result starts at S_FALSE, so a procedure that never ran can't be mistaken for E_FAIL or S_OK.
struct ValueCall {
  IAccessible* spin = nullptr;
  HRESULT result = S_FALSE;
};
// lparam carries a pointer to the test's stack ValueCall. This holds only because the test
// dispatches the message before that variable ends.
LRESULT CALLBACK ValueCallProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != kSetValueMessage) return DefWindowProcW(window, message, wparam, lparam);
  auto* call = reinterpret_cast<ValueCall*>(lparam);
  BSTR one = SysAllocString(L"1");
  call->result = call->spin->put_accValue(kSelf, one);
  SysFreeString(one);
  return 0;
}

TEST_F(Win32AccessibleTest, ValueWaitsWhileTheApplicationIsAtWork) {
  Ref<IAccessible> client = Client();
  ASSERT_NE(client.get(), nullptr);
  Ref<IAccessible> spin = ChildOf(client.get(), 3);
  ASSERT_NE(spin.get(), nullptr);
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = &ValueCallProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"AccessibleTestValueCall";
  ASSERT_NE(RegisterClassW(&window_class), 0);
  // A message-only window: it receives posted messages but is never shown.
  const HWND caller = CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0,
                                      HWND_MESSAGE, nullptr, window_class.hInstance, nullptr);
  ASSERT_NE(caller, nullptr);
  ValueCall call;
  call.spin = spin.get();
  // Dispatched from within the application's work: refused, nothing set.
  PostMessageW(caller, kSetValueMessage, 0, reinterpret_cast<LPARAM>(&call));
  EXPECT_FALSE(platform_.EndRequested(window_->Id()));
  EXPECT_EQ(call.result, E_FAIL);
  EXPECT_TRUE(spin_.set_values.empty());
  // Dispatched from the wait for events: set.
  PostMessageW(caller, kSetValueMessage, 0, reinterpret_cast<LPARAM>(&call));
  Drain();
  EXPECT_EQ(call.result, S_OK);
  EXPECT_EQ(spin_.set_values, std::vector<double>{1});
  DestroyWindow(caller);
  UnregisterClassW(window_class.lpszClassName, window_class.hInstance);
}

TEST_F(Win32AccessibleTest, DefaultActionReturnsFirstAndArrivesAsAnEvent) {
  Ref<IAccessible> client = Client();
  ASSERT_NE(client.get(), nullptr);
  Ref<IAccessible> button = ChildOf(client.get(), 2);
  ASSERT_NE(button.get(), nullptr);
  // FakeObject::DoAction fails the test if the platform calls it: the press is the
  // loop's, after the event.
  ASSERT_EQ(button->accDoDefaultAction(kSelf), S_OK);
  Ref<IAccessible> pane = ChildOf(client.get(), 5);
  // Asked of the parent by id: pane_'s child 2 is ok_.
  ASSERT_EQ(pane->accDoDefaultAction(Child(2)), S_OK);
  EXPECT_EQ(client->accDoDefaultAction(Child(1)), DISP_E_MEMBERNOTFOUND) << "a picture";
  std::vector<Event> actions;
  for (const Event& event : Drain()) {
    if (event.type == Type::kAccessibleAction) actions.push_back(event);
  }
  // Two actions, queued in the order they were asked for. The picture's refused request adds none.
  // Action 0 is the first of the object's actions, "click".
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0].window, window_->Id());
  EXPECT_EQ(actions[0].accessible, &button_);
  EXPECT_EQ(actions[0].action, 0);
  EXPECT_EQ(actions[1].accessible, &ok_);

  // What the user can't work now is not worked by a tool either: a disabled button, and
  // every object while the window is disabled (as under the system's message box).
  const struct {
    bool button_enabled;
    bool window_enabled;
    HRESULT result;
    const char* name;
  } refusals[] = {
      {false, true, E_FAIL, "disabled button"},
      {true, false, E_FAIL, "disabled window"},
      {true, true, S_OK, "both enabled again"},
  };
  for (const auto& r : refusals) {
    // Only the button's own enabled bit changes here. A disabled button refuses its action, but
    // the field can still be set while the window is enabled.
    button_.states =
        r.button_enabled ? (button_.states | state::kEnabled) : (button_.states & ~state::kEnabled);
    window_->SetEnabled(r.window_enabled);
    EXPECT_EQ(button->accDoDefaultAction(kSelf), r.result) << r.name;
    BSTR one = SysAllocString(L"1");
    spin_.set_values.clear();
    EXPECT_EQ(client->put_accValue(Child(3), one), r.window_enabled ? S_OK : E_FAIL) << r.name;
    EXPECT_EQ(spin_.set_values.size(), r.window_enabled ? 1u : 0u) << r.name;
    SysFreeString(one);
    std::size_t pressed = 0;
    for (const Event& event : Drain()) pressed += event.type == Type::kAccessibleAction ? 1 : 0;
    EXPECT_EQ(pressed, r.result == S_OK ? 1u : 0u) << r.name;
  }

  // Asked for, and then the tree goes before the loop looks: nothing is pressed.
  ASSERT_EQ(button->accDoDefaultAction(kSelf), S_OK);
  window_->SetAccessibleRoot(nullptr);
  for (const Event& event : Drain()) EXPECT_NE(event.type, Type::kAccessibleAction);
}

// The window's procedure looks the object of an action up in the tree when the action
// arrives. A tree that fails to answer then costs the action, and nothing leaves the
// A tool frees or releases what a call's out-parameters hold, so a call that fails leaves
// nothing in them, also when only some of them are missing.
TEST_F(Win32AccessibleTest, FailedCallsLeaveNothingInTheirOutParameters) {
  Ref<IAccessible> client = Client();
  ASSERT_NE(client.get(), nullptr);
  long x = 7, width = 7, height = 7;
  // A single missing pointer (y) fails the call, and the other three are zeroed rather than left
  // at 7.
  EXPECT_EQ(client->accLocation(&x, nullptr, &width, &height, kSelf), E_POINTER);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  // A non-null marker, so a call that leaves the slot alone is seen.
  BSTR file = reinterpret_cast<BSTR>(static_cast<std::uintptr_t>(0x10));
  EXPECT_EQ(client->get_accHelpTopic(&file, kSelf, nullptr), E_POINTER);
  EXPECT_EQ(file, nullptr);
  VARIANT result;
  result.vt = VT_DISPATCH;
  result.pdispVal = nullptr;
  // Invoke and GetIDsOfNames are not implemented, yet they still empty their out-parameters: the
  // result becomes VT_EMPTY and the id becomes DISPID_UNKNOWN.
  DISPPARAMS none{};
  EXPECT_EQ(client->Invoke(DISPID_ACC_NAME, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result,
                           nullptr, nullptr),
            E_NOTIMPL);
  EXPECT_EQ(result.vt, VT_EMPTY);
  OLECHAR name[] = L"accName";
  LPOLESTR names[] = {name};
  DISPID id = 5;
  EXPECT_EQ(client->GetIDsOfNames(IID_NULL, names, 1, 0, &id), E_NOTIMPL);
  EXPECT_EQ(id, DISPID_UNKNOWN);
}

// procedure, which the system's frames around it could not unwind.
TEST_F(Win32AccessibleTest, AnActionWhoseObjectCanNotBeFoundIsDropped) {
  Ref<IAccessible> client = Client();
  ASSERT_NE(client.get(), nullptr);
  // Counts the action events that one Drain yields.
  const auto actions = [this]() {
    std::size_t count = 0;
    for (const Event& event : Drain()) count += event.type == Type::kAccessibleAction ? 1 : 0;
    return count;
  };
  ASSERT_EQ(client->accDoDefaultAction(Child(2)), S_OK);
  // The lookup runs when the action arrives, during Drain. Failing ChildCount also fails Child, so
  // the button can't be found, and that one action is lost without affecting the next.
  root_.failure = std::make_exception_ptr(std::runtime_error("no font"));
  root_.failing = {"ChildCount"};
  EXPECT_EQ(actions(), 0u);
  root_.failure = nullptr;
  ASSERT_EQ(client->accDoDefaultAction(Child(2)), S_OK);
  EXPECT_EQ(actions(), 1u) << "the next action";
}

TEST_F(Win32AccessibleTest, ObjectsOfATreeTakenAwayAnswerErrorsWithoutTouchingIt) {
  for (const bool destroy_window : {false, true}) {
    SCOPED_TRACE(destroy_window ? "window destroyed" : "root taken away");
    // Each pass ends with window_ reset, so the second pass rebuilds the window through SetUp.
    if (window_ == nullptr) SetUp();
    tree_released = false;
    Ref<IAccessible> client = Client();
    ASSERT_NE(client.get(), nullptr);
    Ref<IAccessible> spin = ChildOf(client.get(), 3);
    ASSERT_NE(spin.get(), nullptr);
    if (destroy_window) {
      window_.reset();
    } else {
      window_->SetAccessibleRoot(nullptr);
    }
    // Set only after the tree is withdrawn, so the calls below fail the test if they reach any
    // FakeObject.
    tree_released = true;
    for (IAccessible* object : {client.get(), spin.get()}) {
      BSTR text = nullptr;
      EXPECT_EQ(object->get_accName(kSelf, &text), CO_E_OBJNOTCONNECTED);
      EXPECT_EQ(text, nullptr);
      EXPECT_EQ(object->get_accValue(kSelf, &text), CO_E_OBJNOTCONNECTED);
      VARIANT answer;
      VariantInit(&answer);
      EXPECT_EQ(object->get_accRole(kSelf, &answer), CO_E_OBJNOTCONNECTED);
      EXPECT_EQ(object->get_accFocus(&answer), CO_E_OBJNOTCONNECTED);
      EXPECT_EQ(object->accHitTest(0, 0, &answer), CO_E_OBJNOTCONNECTED);
      EXPECT_EQ(object->accNavigate(NAVDIR_FIRSTCHILD, kSelf, &answer), CO_E_OBJNOTCONNECTED);
      long count = 7;
      EXPECT_EQ(object->get_accChildCount(&count), CO_E_OBJNOTCONNECTED);
      // On refusal the count is zeroed, not left at 7.
      EXPECT_EQ(count, 0);
      IDispatch* dispatch = nullptr;
      EXPECT_EQ(object->get_accParent(&dispatch), CO_E_OBJNOTCONNECTED);
      EXPECT_EQ(object->get_accChild(Child(1), &dispatch), CO_E_OBJNOTCONNECTED);
      EXPECT_EQ(object->accDoDefaultAction(kSelf), CO_E_OBJNOTCONNECTED);
      BSTR one = SysAllocString(L"1");
      EXPECT_EQ(object->put_accValue(kSelf, one), CO_E_OBJNOTCONNECTED);
      SysFreeString(one);
      long x = 0, y = 0, w = 0, h = 0;
      EXPECT_EQ(object->accLocation(&x, &y, &w, &h, kSelf), CO_E_OBJNOTCONNECTED);
    }
    EXPECT_TRUE(spin_.set_values.empty());
    if (!destroy_window) {
      // The window answers with the system's bare client object now.
      Ref<IAccessible> bare = Client();
      ASSERT_NE(bare.get(), nullptr);
      long count = -1;
      EXPECT_EQ(bare->get_accChildCount(&count), S_OK);
      EXPECT_EQ(count, 0);
      // Given a tree again, it is served again, with new objects.
      tree_released = false;
      // The old objects stay disconnected, and spin still answers "(failed)". Only objects
      // obtained after the new root serve the tree.
      window_->SetAccessibleRoot(&root_);
      Ref<IAccessible> again = Client();
      EXPECT_EQ(NameOf(again.get(), Child(3)), "spin");
      EXPECT_EQ(NameOf(spin.get()), "(failed)");
      window_->SetAccessibleRoot(nullptr);
      window_.reset();
    }
  }
  // Cleared so that TearDown and later tests don't see a released tree.
  tree_released = false;
}

TEST_F(Win32AccessibleTest, ATreeThatLoopsBackIntoItselfIsAnsweredWithoutHanging) {
  Ref<IAccessible> client = Client();
  ASSERT_NE(client.get(), nullptr);
  Ref<IAccessible> ok = ChildOf(ChildOf(client.get(), 5).get(), 2);
  ASSERT_NE(ok.get(), nullptr);
  // The OK button holds the window's own object among its children, by mistake.
  ok_.Add(root_);
  IDispatch* none = nullptr;
  // Looking up an id that was never handed out must end even though walking up the tree now runs
  // around the cycle.
  EXPECT_EQ(client->get_accChild(Child(-12345), &none), E_INVALIDARG);
  EXPECT_EQ(ok->get_accChild(Child(-12345), &none), E_INVALIDARG);
  // Asking for an action gives the button an id; the ancestors of the object an id names
  // go round in a circle that never meets the field.
  ASSERT_EQ(ok->accDoDefaultAction(kSelf), S_OK);
  Ref<IAccessible> spin = ChildOf(client.get(), 3);
  int named = 0;
  // The ids handed out are not known, so -1 to -20 are scanned. At least one must name ok_, and
  // spin refuses every one, because each named object's ancestors circle without reaching spin.
  for (long id = -1; id >= -20; --id) {
    IDispatch* found = nullptr;
    if (client->get_accChild(Child(id), &found) == S_OK) {
      ++named;
      found->Release();
    }
    EXPECT_EQ(spin->get_accChild(Child(id), &none), E_INVALIDARG) << id;
  }
  EXPECT_GE(named, 1);
  VARIANT focus;
  VariantInit(&focus);
  // With no object focused in the tree, get_accFocus has to search, and the search must stop on
  // the cycle.
  button_.states &= ~state::kFocused;
  EXPECT_TRUE(SUCCEEDED(client->get_accFocus(&focus)));
  VariantClear(&focus);
  EXPECT_EQ(NameOf(ok.get()), "OK");
}

// The window events that reach a hook of this thread.
struct WinEvent {
  DWORD event;
  HWND window;
  LONG object;
  LONG child;
};
// Global because the hook callback carries no user pointer. It is null outside the two hook tests,
// so stray callbacks record nothing.
std::vector<WinEvent>* recorded_events = nullptr;

void CALLBACK RecordWinEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child,
                             DWORD, DWORD) {
  if (recorded_events != nullptr) recorded_events->push_back({event, window, object, child});
}

TEST_F(Win32AccessibleTest, ChangesAreAnnouncedAsWindowEventsThatNameTheObject) {
  std::vector<WinEvent> events;
  recorded_events = &events;
  // Out-of-context events arrive through this thread's message queue, so they are recorded only
  // while Drain pumps messages.
  const HWINEVENTHOOK hook =
      SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, &RecordWinEvent, GetCurrentProcessId(),
                      GetCurrentThreadId(), WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  Ref<IAccessible> client = Client();
  ASSERT_NE(client.get(), nullptr);
  using E = AccessibleEvent::Type;
  const struct {
    E type;
    FakeObject* object;
    std::uint32_t states;
    std::vector<DWORD> expected;
    // Applied to spin_ before the notification, so the text-driven announcements can be traced
    // case by case.
    const char* spin_text = nullptr;  // the field's text when the change is told
  } cases[] = {
      {E::kFocusChanged, &button_, 0, {EVENT_OBJECT_FOCUS}},
      {E::kFocusChanged, &ok_, 0, {EVENT_OBJECT_FOCUS}},
      {E::kFocusChanged, nullptr, 0, {EVENT_OBJECT_FOCUS}},
      {E::kValueChanged, &spin_, 0, {EVENT_OBJECT_VALUECHANGE}, "1"},
      // MSAA's value is the text: it is announced once for each text it takes.
      {E::kTextInserted, &spin_, 0, {}, "1"},
      {E::kTextRemoved, &spin_, 0, {EVENT_OBJECT_VALUECHANGE}, ""},
      {E::kTextInserted, &spin_, 0, {EVENT_OBJECT_VALUECHANGE}, "1,"},
      {E::kNameChanged, &button_, 0, {EVENT_OBJECT_NAMECHANGE}},
      {E::kDescriptionChanged, &picture_, 0, {EVENT_OBJECT_DESCRIPTIONCHANGE}},
      {E::kStatesChanged, &button_, state::kFocused, {EVENT_OBJECT_STATECHANGE}},
      {E::kStatesChanged, &hidden_, state::kVisible, {EVENT_OBJECT_STATECHANGE, EVENT_OBJECT_HIDE}},
      {E::kStatesChanged,
       &picture_,
       state::kVisible,
       {EVENT_OBJECT_STATECHANGE, EVENT_OBJECT_SHOW}},
      {E::kBoundsChanged, &spin_, 0, {EVENT_OBJECT_LOCATIONCHANGE}},
      {E::kChildrenChanged, &pane_, 0, {EVENT_OBJECT_REORDER}},
      {E::kCaretMoved, &spin_, 0, {}},
      {E::kSelectionChanged, &spin_, 0, {}},
  };
  for (const auto& c : cases) {
    const std::string what = std::to_string(static_cast<int>(c.type)) + " of " +
                             (c.object != nullptr ? c.object->Name() : "the window");
    // Drained before clearing, so what the previous case left in the queue is not counted against
    // this one.
    Drain();
    events.clear();
    if (c.spin_text != nullptr) spin_.text = c.spin_text;
    AccessibleEvent event;
    event.type = c.type;
    event.object = c.object;
    event.states = c.states;
    window_->NotifyAccessible(event);
    Drain();
    std::vector<DWORD> seen;
    for (const WinEvent& e : events) {
      // The system's own events for the window (its frame, its caret) are not ours.
      if (e.window != Handle() || e.object != OBJID_CLIENT) continue;
      seen.push_back(e.event);
      // The event's child id leads a tool to the object, through the client object.
      if (e.child == CHILDID_SELF) {
        EXPECT_EQ(c.object, nullptr) << what;
        continue;
      }
      ASSERT_NE(c.object, nullptr) << what;
      // The child id is a negative id handed out for the object, resolved through the client
      // object.
      Ref<IAccessible> object = ChildOf(client.get(), e.child);
      ASSERT_NE(object.get(), nullptr) << what;
      EXPECT_EQ(NameOf(object.get()), c.object->Name()) << what;
      // The system's helper does the same from the event alone.
      IAccessible* from_event = nullptr;
      VARIANT child;
      VariantInit(&child);
      ASSERT_EQ(AccessibleObjectFromEvent(Handle(), static_cast<DWORD>(OBJID_CLIENT),
                                          static_cast<DWORD>(e.child), &from_event, &child),
                S_OK)
          << what;
      EXPECT_EQ(NameOf(from_event, child), c.object->Name()) << what;
      from_event->Release();
    }
    EXPECT_EQ(seen, c.expected) << what;
  }
  // One step of the field, as the toolkit tells it: its text, then its number.
  events.clear();
  spin_.text = "2";
  spin_.value->current = 2;
  for (const E type : {E::kTextRemoved, E::kTextInserted, E::kValueChanged}) {
    AccessibleEvent event;
    event.type = type;
    event.object = &spin_;
    window_->NotifyAccessible(event);
  }
  Drain();
  EXPECT_EQ(std::count_if(events.begin(), events.end(),
                          [](const WinEvent& e) { return e.event == EVENT_OBJECT_VALUECHANGE; }),
            1);

  // Ids stay what they were: the same object is named the same way each time.
  events.clear();
  // Two notifications about spin_, sent with the event's default type.
  AccessibleEvent focus;
  focus.object = &spin_;
  window_->NotifyAccessible(focus);
  window_->NotifyAccessible(focus);
  Drain();
  std::vector<LONG> ids;
  for (const WinEvent& e : events) {
    if (e.window == Handle() && e.event == EVENT_OBJECT_FOCUS) ids.push_back(e.child);
  }
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids[0], ids[1]);
  EXPECT_LT(ids[0], 0) << "positive child ids are places under the parent";
  UnhookWinEvent(hook);
  recorded_events = nullptr;
}

TEST_F(Win32AccessibleTest, DialogsAndAlertsOfOurOwnAreAnnouncedWhenTheyOpenAndClose) {
  std::vector<WinEvent> events;
  recorded_events = &events;
  const HWINEVENTHOOK hook =
      SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, &RecordWinEvent, GetCurrentProcessId(),
                      GetCurrentThreadId(), WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  const struct {
    AccessibleRole role;
    std::vector<DWORD> on_show;
    std::vector<DWORD> on_hide;
  } cases[] = {
      {AccessibleRole::kAlert,
       {EVENT_SYSTEM_DIALOGSTART, EVENT_SYSTEM_ALERT},
       {EVENT_SYSTEM_DIALOGEND}},
      {AccessibleRole::kDialog, {EVENT_SYSTEM_DIALOGSTART}, {EVENT_SYSTEM_DIALOGEND}},
      {AccessibleRole::kFrame, {}, {}},
  };
  for (const auto& c : cases) {
    // Fresh for each role. The dialog's root is cleared before they go out of scope.
    FakeObject box(c.role, "dashboard", kShown, {0, 0, 300, 120});
    FakeObject ok(AccessibleRole::kPushButton, "OK", kShown, {110, 80, 80, 24});
    box.Add(ok);
    WindowOptions options;
    options.title = "dashboard";
    options.width = 300;
    options.height = 120;
    // The dialog is owned by the test's window.
    options.owner = window_->Id();
    std::unique_ptr<Window> dialog = platform_.CreateWindow(options);
    const HWND handle = static_cast<const Win32Window&>(*dialog).Handle();
    dialog->SetAccessibleRoot(&box);
    // Keeps only this dialog's dialog and alert events, in order of arrival.
    const auto ours = [&events, handle] {
      std::vector<DWORD> seen;
      for (const WinEvent& e : events) {
        if (e.window == handle &&
            (e.event == EVENT_SYSTEM_DIALOGSTART || e.event == EVENT_SYSTEM_DIALOGEND ||
             e.event == EVENT_SYSTEM_ALERT)) {
          seen.push_back(e.event);
        }
      }
      return seen;
    };
    Drain();
    events.clear();
    dialog->Show();
    dialog->Show();  // already shown: no news
    Drain();
    EXPECT_EQ(ours(), c.on_show) << static_cast<int>(c.role);
    // The alert's event leads a tool to the alert itself.
    for (const WinEvent& e : events) {
      if (e.window != handle || e.event != EVENT_SYSTEM_ALERT) continue;
      IAccessible* from_event = nullptr;
      VARIANT child;
      VariantInit(&child);
      // The event's object and child ids must lead back to the alert itself, with its role and
      // name.
      ASSERT_EQ(AccessibleObjectFromEvent(handle, static_cast<DWORD>(e.object),
                                          static_cast<DWORD>(e.child), &from_event, &child),
                S_OK);
      EXPECT_EQ(RoleOf(from_event, child), ROLE_SYSTEM_ALERT);
      EXPECT_EQ(NameOf(from_event, child), "dashboard");
      from_event->Release();
    }
    events.clear();
    dialog->Hide();
    // The second Hide, like the second Show, must announce nothing.
    dialog->Hide();
    Drain();
    EXPECT_EQ(ours(), c.on_hide) << static_cast<int>(c.role);
    dialog->SetAccessibleRoot(nullptr);
  }
  UnhookWinEvent(hook);
  recorded_events = nullptr;
}

}  // namespace
}  // namespace platform
