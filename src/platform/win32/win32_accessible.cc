#include "platform/win32/win32_accessible.h"

// After windows.h, which base/windows_api.h includes.
#include <oleacc.h>

#include <atomic>
#include <charconv>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>

#include "base/windows_text.h"

namespace platform {
namespace {

// The interfaces' ids, written out here: MinGW's import library for oleacc gives the
// address of an import thunk for IID_IAccessible rather than the id itself, and the
// system then takes garbage for the interface asked for.
constexpr GUID kIidUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr GUID kIidDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr GUID kIidAccessible = {
    0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// A walk of a tree stops at so many objects, or so many levels down, so that a tree that
// loops back into itself by mistake can neither hold the program nor overflow its stack.
constexpr int kMostObjects = 100000;
constexpr int kDeepest = 64;

// The system's COM libraries, loaded by their full paths when a tool first asks for a
// window's tree and kept for the life of the process. Null functions where the system
// lacks them; then no tree is served.
struct ComLibraries {
  using CoInitializeExFunction = HRESULT(WINAPI*)(LPVOID, DWORD);
  using SysAllocStringLenFunction = BSTR(WINAPI*)(const OLECHAR*, UINT);
  using LresultFromObjectFunction = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
  using CreateStdAccessibleObjectFunction = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);

  CoInitializeExFunction co_initialize_ex = nullptr;
  SysAllocStringLenFunction sys_alloc_string_len = nullptr;
  LresultFromObjectFunction lresult_from_object = nullptr;
  CreateStdAccessibleObjectFunction create_std_accessible_object = nullptr;

  ComLibraries() {
    Load(L"ole32.dll", "CoInitializeEx", co_initialize_ex);
    Load(L"oleaut32.dll", "SysAllocStringLen", sys_alloc_string_len);
    const HMODULE oleacc = LoadSystemLibrary(L"oleacc.dll");
    Find(oleacc, "LresultFromObject", lresult_from_object);
    Find(oleacc, "CreateStdAccessibleObject", create_std_accessible_object);
  }

  bool Complete() const {
    return co_initialize_ex != nullptr && sys_alloc_string_len != nullptr &&
           lresult_from_object != nullptr && create_std_accessible_object != nullptr;
  }

  static HMODULE LoadSystemLibrary(const wchar_t* name) {
    // By the full path, so that no library of the same name next to the executable is
    // taken instead of the system's.
    wchar_t directory[MAX_PATH];
    const UINT length = GetSystemDirectoryW(directory, MAX_PATH);
    if (length == 0 || length >= MAX_PATH - 16) return nullptr;
    std::wstring path(directory, length);
    path += L'\\';
    path += name;
    return LoadLibraryW(path.c_str());
  }
  template <typename Function>
  static void Find(HMODULE module, const char* name, Function& function) {
    if (module == nullptr) return;
    function =
        reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
  }
  template <typename Function>
  static void Load(const wchar_t* library, const char* name, Function& function) {
    Find(LoadSystemLibrary(library), name, function);
  }
};

const ComLibraries& Com() {
  static const ComLibraries libraries;
  return libraries;
}

// Whether this thread is a single-threaded apartment of COM, made one here if it is
// nothing yet. Only then do the calls of tools in other processes arrive on this thread,
// by its messages, while it waits for events; in a multithreaded apartment they would
// come on threads of COM's own and find the application's state half-changed.
bool ThreadServesCom() {
  thread_local int state = 0;  // 0: not asked yet, 1: serves, -1: doesn't
  if (state == 0) {
    const ComLibraries& com = Com();
    state = com.Complete() && SUCCEEDED(com.co_initialize_ex(
                                  nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))
                ? 1
                : -1;
  }
  return state == 1;
}

BSTR MakeString(const std::string& utf8) {
  const std::wstring wide = base::WideFromUtf8(utf8);
  // A string's length is 32 bits; a longer text is answered as memory that ran out.
  if (wide.size() > 0x7FFFFFFF) return nullptr;
  return Com().sys_alloc_string_len(wide.data(), static_cast<UINT>(wide.size()));
}

// A number as a tool reads it: the shortest text that gives the number back, with a full
// stop, whatever the user's settings.
std::string NumberText(double value) {
  char buffer[64];
  const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return std::string(buffer, result.ptr);
}

// A number as a tool writes it: digits with an optional sign, full stop and exponent,
// blanks around it allowed; nothing for anything else.
std::optional<double> ParseNumber(const std::string& text) {
  std::size_t begin = text.find_first_not_of(" \t");
  std::size_t end = text.find_last_not_of(" \t");
  if (begin == std::string::npos) return std::nullopt;
  const char* first = text.data() + begin;
  const char* last = text.data() + end + 1;
  if (*first == '+') ++first;
  double value = 0;
  const std::from_chars_result result = std::from_chars(first, last, value);
  if (result.ec != std::errc() || result.ptr != last) return std::nullopt;
  return value;
}

// What MSAA calls an object's value: the text of a field, as the user typed it; a number
// alone where there is no text; nothing for an object that holds neither.
std::optional<std::string> ValueText(const AccessibleObject& object) {
  if (std::optional<std::string> text = object.Text()) return text;
  if (const std::optional<AccessibleValue> number = object.Value()) {
    return NumberText(number->current);
  }
  return std::nullopt;
}

class AccessibleWrapper;

}  // namespace

std::uint32_t MsaaRole(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::kFrame:
      // The tree's root is the window's client object; the frame around it, with its
      // title bar, is the system's own object, its parent.
      return ROLE_SYSTEM_CLIENT;
    case AccessibleRole::kDialog:
      return ROLE_SYSTEM_DIALOG;
    case AccessibleRole::kAlert:
      return ROLE_SYSTEM_ALERT;
    case AccessibleRole::kPushButton:
      return ROLE_SYSTEM_PUSHBUTTON;
    case AccessibleRole::kSpinButton:
      // One object for the number, its steps and its text: screen readers say "spin
      // button" and read the value after it, which tells that the arrow keys step it;
      // as text it would promise reading by characters, which MSAA can't serve.
      return ROLE_SYSTEM_SPINBUTTON;
    case AccessibleRole::kImage:
      return ROLE_SYSTEM_GRAPHIC;
    case AccessibleRole::kLabel:
      return ROLE_SYSTEM_STATICTEXT;
  }
  return ROLE_SYSTEM_CLIENT;
}

std::uint32_t MsaaState(AccessibleRole role, std::uint32_t states) {
  namespace s = accessible_state;
  std::uint32_t result = 0;
  if ((states & s::kEnabled) == 0) result |= STATE_SYSTEM_UNAVAILABLE;
  if ((states & s::kVisible) == 0 || (states & s::kShowing) == 0) result |= STATE_SYSTEM_INVISIBLE;
  if ((states & s::kFocusable) != 0) result |= STATE_SYSTEM_FOCUSABLE;
  if ((states & s::kFocused) != 0) result |= STATE_SYSTEM_FOCUSED;
  if ((states & s::kDefault) != 0) result |= STATE_SYSTEM_DEFAULT;
  // Text that can't be typed into: a field that refuses input, and every label.
  if ((role == AccessibleRole::kSpinButton && (states & s::kEditable) == 0) ||
      role == AccessibleRole::kLabel) {
    result |= STATE_SYSTEM_READONLY;
  }
  return result;
}

std::uint32_t MsaaEvent(AccessibleEvent::Type type) {
  using Type = AccessibleEvent::Type;
  switch (type) {
    case Type::kFocusChanged:
      return EVENT_OBJECT_FOCUS;
    case Type::kValueChanged:
    // MSAA has no events of its own for text: its value is the text.
    case Type::kTextInserted:
    case Type::kTextRemoved:
      return EVENT_OBJECT_VALUECHANGE;
    case Type::kNameChanged:
      return EVENT_OBJECT_NAMECHANGE;
    case Type::kDescriptionChanged:
      return EVENT_OBJECT_DESCRIPTIONCHANGE;
    case Type::kStatesChanged:
      return EVENT_OBJECT_STATECHANGE;
    case Type::kBoundsChanged:
      return EVENT_OBJECT_LOCATIONCHANGE;
    case Type::kChildrenChanged:
      return EVENT_OBJECT_REORDER;
    // The caret is drawn by the toolkit, not the system's caret, and MSAA knows no
    // selection of text apart from it.
    case Type::kCaretMoved:
    case Type::kSelectionChanged:
      return 0;
  }
  return 0;
}

// One tree of a window, as long as it is set. Its IAccessible objects keep it, so that
// they can tell that it has been taken away.
struct Win32Accessibility::Tree {
  HWND window = nullptr;
  // Null once the tree has been taken away.
  AccessibleObject* root = nullptr;
  DWORD thread = 0;
  std::function<bool()> at_work;
  std::shared_ptr<std::uintptr_t> next_id;
  std::unordered_map<AccessibleObject*, std::uintptr_t> ids;
  // The IAccessible of each object that a tool holds, so that an object always has the
  // same one; each leaves this list when its last reference goes.
  std::unordered_map<AccessibleObject*, AccessibleWrapper*> wrappers;
  // The value each object had when its last change was announced.
  std::unordered_map<AccessibleObject*, std::string> announced_values;

  bool Connected() const { return root != nullptr && GetCurrentThreadId() == thread; }

  // Whether `object` is part of the tree now. Objects may come and go as the toolkit
  // likes, so the tree is asked rather than a list kept.
  bool Contains(const AccessibleObject* object) const {
    if (root == nullptr || object == nullptr) return false;
    int budget = kMostObjects;
    return Search(
               root, [object](const AccessibleObject* found) { return found == object; }, budget) !=
           nullptr;
  }

  AccessibleObject* FindById(std::uintptr_t id) const {
    if (root == nullptr) return nullptr;
    int budget = kMostObjects;
    return Search(
        root,
        [this, id](const AccessibleObject* found) {
          const auto known = ids.find(const_cast<AccessibleObject*>(found));
          return known != ids.end() && known->second == id;
        },
        budget);
  }

  std::uintptr_t IdOf(AccessibleObject* object) {
    const auto [entry, added] = ids.try_emplace(object, 0);
    if (added) entry->second = (*next_id)++;
    return entry->second;
  }

  template <typename Predicate>
  static AccessibleObject* Search(AccessibleObject* object, const Predicate& matches, int& budget,
                                  int depth = 0) {
    if (object == nullptr || --budget < 0 || depth > kDeepest) return nullptr;
    if (matches(object)) return object;
    const int count = object->ChildCount();
    for (int i = 0; i < count; ++i) {
      if (AccessibleObject* found = Search(object->Child(i), matches, budget, depth + 1)) {
        return found;
      }
    }
    return nullptr;
  }
};

namespace {

using Tree = Win32Accessibility::Tree;

// What an out-parameter holds when a call fails: nothing that a tool would free or
// release.
void Clear(BSTR* out) {
  if (out != nullptr) *out = nullptr;
}
void Clear(IDispatch** out) {
  if (out != nullptr) *out = nullptr;
}
void Clear(VARIANT* out) {
  if (out != nullptr) out->vt = VT_EMPTY;
}
void Clear(long* out) {
  if (out != nullptr) *out = 0;
}

// Runs the body of a call that comes from another program through COM. An exception must
// not leave it: it would unwind through the system's frames and the tool's call, which
// know nothing of C++. The toolkit's answers may throw (out of memory, a font that fails
// while text is measured), so any exception becomes the call's error, E_OUTOFMEMORY when
// memory ran out and E_FAIL for anything else, and `outs` are cleared again.
template <typename Body, typename... Outs>
HRESULT Guarded(const Body& body, Outs*... outs) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    (Clear(outs), ...);
    return E_OUTOFMEMORY;
  } catch (...) {
    (Clear(outs), ...);
    return E_FAIL;
  }
}

// The IAccessible of one object of a window's tree. Calls name the object itself
// (CHILDID_SELF), one of its children by place (1 for the first) or any of its descendants
// by the negative of its id; each is answered for the object it names.
class AccessibleWrapper final : public IAccessible {
 public:
  // The object's IAccessible with a reference for the caller.
  static AccessibleWrapper* For(const std::shared_ptr<Tree>& tree, AccessibleObject* object) {
    const auto known = tree->wrappers.find(object);
    if (known != tree->wrappers.end()) {
      known->second->AddRef();
      return known->second;
    }
    auto* wrapper = new AccessibleWrapper(tree, object);
    try {
      tree->wrappers.emplace(object, wrapper);
    } catch (...) {
      // Not left behind when it can't be listed.
      wrapper->Release();
      throw;
    }
    return wrapper;
  }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualGUID(iid, kIidUnknown) || IsEqualGUID(iid, kIidDispatch) ||
        IsEqualGUID(iid, kIidAccessible)) {
      *out = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // IDispatch: tools call IAccessible's methods directly; scripting it by name is not
  // offered.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info != nullptr) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID,
                                          DISPID* ids) override {
    for (UINT i = 0; ids != nullptr && i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result,
                                   EXCEPINFO*, UINT*) override {
    Clear(result);
    return E_NOTIMPL;
  }

  // IAccessible. Each call runs through Guarded: a tool's call must come back with an
  // answer even when the toolkit fails to give one.
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return Guarded(
        [&]() -> HRESULT {
          if (parent == nullptr) return E_POINTER;
          *parent = nullptr;
          AccessibleObject* self = Live();
          if (self == nullptr) return CO_E_OBJNOTCONNECTED;
          if (self != tree_->root) {
            AccessibleObject* up = self->Parent();
            if (up == nullptr || !tree_->Contains(up)) return S_FALSE;
            *parent = For(tree_, up);
            return S_OK;
          }
          // The client object's parent is the window itself, as the system presents it.
          return Com().create_std_accessible_object(tree_->window, OBJID_WINDOW, kIidDispatch,
                                                    reinterpret_cast<void**>(parent));
        },
        parent);
  }

  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
    return Guarded(
        [&]() -> HRESULT {
          if (count == nullptr) return E_POINTER;
          *count = 0;
          AccessibleObject* self = Live();
          if (self == nullptr) return CO_E_OBJNOTCONNECTED;
          *count = self->ChildCount();
          return S_OK;
        },
        count);
  }

  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
    return OnChild(
        child,
        [&](AccessibleObject* target) -> HRESULT {
          if (target == object_) return E_INVALIDARG;
          *out = For(tree_, target);
          return S_OK;
        },
        out);
  }

  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    return Text(child, name, [](AccessibleObject& object) { return object.Name(); });
  }

  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return OnChild(
        child,
        [&](AccessibleObject* target) -> HRESULT {
          const std::optional<std::string> text = ValueText(*target);
          return text.has_value() ? Answer(*text, value) : DISP_E_MEMBERNOTFOUND;
        },
        value);
  }

  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    return Text(child, description, [](AccessibleObject& object) { return object.Description(); });
  }

  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    return OnChild(
        child,
        [&](AccessibleObject* target) -> HRESULT {
          role->lVal = static_cast<LONG>(MsaaRole(target->Role()));
          role->vt = VT_I4;
          return S_OK;
        },
        role);
  }

  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    return OnChild(
        child,
        [&](AccessibleObject* target) -> HRESULT {
          state->lVal = static_cast<LONG>(MsaaState(target->Role(), target->States()));
          state->vt = VT_I4;
          return S_OK;
        },
        state);
  }

  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return Nothing(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
    if (topic == nullptr) {
      if (file != nullptr) *file = nullptr;
      return E_POINTER;
    }
    *topic = 0;
    return Nothing(child, file);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return Nothing(child, shortcut);
  }

  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    return Guarded(
        [&]() -> HRESULT {
          if (focus == nullptr) return E_POINTER;
          focus->vt = VT_EMPTY;
          AccessibleObject* self = Live();
          if (self == nullptr) return CO_E_OBJNOTCONNECTED;
          int budget = kMostObjects;
          AccessibleObject* focused = Tree::Search(
              self,
              [self](const AccessibleObject* object) {
                return object != self && (object->States() & accessible_state::kFocused) != 0;
              },
              budget);
          if (focused != nullptr) return AnswerObject(focused, focus);
          // The window has the keyboard but none of its controls does.
          if ((self->States() & accessible_state::kFocused) != 0 ||
              (self == tree_->root && GetFocus() == tree_->window)) {
            focus->lVal = CHILDID_SELF;
            focus->vt = VT_I4;
            return S_OK;
          }
          return S_FALSE;
        },
        focus);
  }

  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    return Guarded(
        [&]() -> HRESULT {
          if (selection == nullptr) return E_POINTER;
          selection->vt = VT_EMPTY;
          return Live() == nullptr ? CO_E_OBJNOTCONNECTED : DISP_E_MEMBERNOTFOUND;
        },
        selection);
  }

  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return OnChild(
        child,
        [&](AccessibleObject* target) -> HRESULT {
          if (target->ActionCount() <= 0) return DISP_E_MEMBERNOTFOUND;
          return Answer(target->ActionName(0), action);
        },
        action);
  }

  HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT child) override {
    return OnChild(child, [](AccessibleObject*) { return DISP_E_MEMBERNOTFOUND; });
  }

  HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* width, long* height,
                                        VARIANT child) override {
    return OnChild(
        child,
        [&](AccessibleObject* target) -> HRESULT {
          const AccessibleRect bounds = target->Bounds();
          POINT origin{bounds.x, bounds.y};
          if (!ClientToScreen(tree_->window, &origin)) return E_FAIL;
          *x = origin.x;
          *y = origin.y;
          *width = bounds.width;
          *height = bounds.height;
          return S_OK;
        },
        x, y, width, height);
  }

  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
    return OnChild(
        start,
        [&](AccessibleObject* target) -> HRESULT {
          AccessibleObject* found = nullptr;
          switch (direction) {
            case NAVDIR_FIRSTCHILD:
            case NAVDIR_LASTCHILD: {
              const int count = target->ChildCount();
              if (count > 0) found = target->Child(direction == NAVDIR_FIRSTCHILD ? 0 : count - 1);
              break;
            }
            case NAVDIR_NEXT:
            case NAVDIR_PREVIOUS: {
              // The client object's siblings are the system's, which it navigates itself.
              if (target == tree_->root) break;
              AccessibleObject* parent = target->Parent();
              if (parent == nullptr) break;
              const int count = parent->ChildCount();
              for (int i = 0; i < count; ++i) {
                if (parent->Child(i) != target) continue;
                const int next = direction == NAVDIR_NEXT ? i + 1 : i - 1;
                if (next >= 0 && next < count) found = parent->Child(next);
                break;
              }
              break;
            }
            default:
              // Moving up, down, left or right by the objects' places on the screen is left
              // to the tools, which have the locations.
              return DISP_E_MEMBERNOTFOUND;
          }
          if (found == nullptr) return S_FALSE;
          return AnswerObject(found, end);
        },
        end);
  }

  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* hit) override {
    return Guarded(
        [&]() -> HRESULT {
          if (hit == nullptr) return E_POINTER;
          hit->vt = VT_EMPTY;
          AccessibleObject* self = Live();
          if (self == nullptr) return CO_E_OBJNOTCONNECTED;
          POINT point{x, y};
          if (!ScreenToClient(tree_->window, &point)) return E_FAIL;
          const auto inside = [&point](const AccessibleObject& object) {
            const AccessibleRect bounds = object.Bounds();
            return point.x >= bounds.x && point.y >= bounds.y &&
                   point.x < bounds.x + bounds.width && point.y < bounds.y + bounds.height;
          };
          if (!inside(*self)) return S_FALSE;
          // The topmost child there: children later in the list are drawn over earlier ones.
          for (int i = self->ChildCount() - 1; i >= 0; --i) {
            AccessibleObject* child = self->Child(i);
            if (child == nullptr || (child->States() & accessible_state::kVisible) == 0) continue;
            if (inside(*child)) return AnswerObject(child, hit);
          }
          hit->lVal = CHILDID_SELF;
          hit->vt = VT_I4;
          return S_OK;
        },
        hit);
  }

  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    return OnChild(child, [&](AccessibleObject* target) -> HRESULT {
      if (target->ActionCount() <= 0) return DISP_E_MEMBERNOTFOUND;
      if (!TakesInput(*target)) return E_FAIL;
      // The tool's call returns first: the action may open a dialog that waits for the
      // user, and the tool must not wait with it. The window turns the message into an
      // event for the application's loop.
      if (!PostMessageW(tree_->window, kAccessibleActionMessage,
                        static_cast<WPARAM>(tree_->IdOf(target)), 0)) {
        return E_FAIL;
      }
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR) override {
    return OnChild(child, [](AccessibleObject*) { return DISP_E_MEMBERNOTFOUND; });
  }

  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return OnChild(child, [&](AccessibleObject* target) -> HRESULT {
      if (!target->Value().has_value()) return DISP_E_MEMBERNOTFOUND;
      if (!TakesInput(*target)) return E_FAIL;
      // Set now, a value would change the application's state in the middle of its work;
      // the user's typing waits in the queue meanwhile, and a tool can try again.
      if (tree_->at_work && tree_->at_work()) return E_FAIL;
      const std::optional<double> number =
          ParseNumber(value != nullptr ? base::Utf8FromWide(value) : std::string());
      if (!number.has_value() || !target->SetValue(*number)) return E_INVALIDARG;
      return S_OK;
    });
  }

 private:
  AccessibleWrapper(std::shared_ptr<Tree> tree, AccessibleObject* object)
      : tree_(std::move(tree)), object_(object) {}
  ~AccessibleWrapper() { tree_->wrappers.erase(object_); }

  // The object, while it is part of a tree that is set.
  AccessibleObject* Live() const {
    return tree_->Connected() && tree_->Contains(object_) ? object_ : nullptr;
  }

  // The object that a call names (see the class's comment).
  HRESULT Resolve(const VARIANT& child, AccessibleObject*& target) const {
    target = nullptr;
    AccessibleObject* self = Live();
    if (self == nullptr) return CO_E_OBJNOTCONNECTED;
    if (child.vt != VT_I4) return E_INVALIDARG;
    const long id = child.lVal;
    if (id == CHILDID_SELF) {
      target = self;
    } else if (id > 0) {
      if (id > self->ChildCount()) return E_INVALIDARG;
      target = self->Child(static_cast<int>(id - 1));
    } else {
      // Only the object's own descendants.
      AccessibleObject* found = tree_->FindById(static_cast<std::uintptr_t>(-id));
      AccessibleObject* up = found;
      for (int level = 0; up != nullptr && up != self && level <= kDeepest; ++level) {
        up = up->Parent();
      }
      if (up == self) target = found;
      if (target == self) target = nullptr;
    }
    return target != nullptr ? S_OK : E_INVALIDARG;
  }

  // Whether the user could work `object` now: a tool does no more than the user can, so
  // nothing is pressed or typed into while the object is disabled, or while its window
  // is (the system's message box disables it while it is open).
  bool TakesInput(const AccessibleObject& object) const {
    return (object.States() & accessible_state::kEnabled) != 0 &&
           IsWindowEnabled(tree_->window) != FALSE;
  }

  static HRESULT Answer(const std::string& text, BSTR* out) {
    *out = MakeString(text);
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
  }

  // An object that a call names by its own IAccessible, with a reference for the tool.
  HRESULT AnswerObject(AccessibleObject* object, VARIANT* out) const {
    out->pdispVal = For(tree_, object);
    out->vt = VT_DISPATCH;
    return S_OK;
  }

  // A text of the object that a call names; S_FALSE and no text where it has none.
  template <typename Read>
  HRESULT Text(const VARIANT& child, BSTR* out, const Read& read) const {
    return OnChild(
        child,
        [&](AccessibleObject* target) -> HRESULT {
          const std::string text = read(*target);
          if (text.empty()) return S_FALSE;
          return Answer(text, out);
        },
        out);
  }

  // A text that no object has.
  HRESULT Nothing(const VARIANT& child, BSTR* out) const {
    return OnChild(
        child, [](AccessibleObject*) { return S_FALSE; }, out);
  }

  // The frame of every call that names an object by `child`: run under the guard, with
  // every out-parameter cleared first, E_POINTER when one is missing, and the error of a
  // `child` that names no object; otherwise `body`'s answer for the object named.
  template <typename Body, typename... Outs>
  HRESULT OnChild(const VARIANT& child, const Body& body, Outs*... outs) const {
    return Guarded(
        [&]() -> HRESULT {
          (Clear(outs), ...);
          if (((outs == nullptr) || ...)) return E_POINTER;
          AccessibleObject* target = nullptr;
          const HRESULT resolved = Resolve(child, target);
          if (FAILED(resolved)) return resolved;
          return body(target);
        },
        outs...);
  }

  std::atomic<ULONG> references_{1};
  std::shared_ptr<Tree> tree_;
  AccessibleObject* object_;
};

}  // namespace

Win32Accessibility::Win32Accessibility(std::function<bool()> at_work)
    : at_work_(std::move(at_work)), next_id_(std::make_shared<std::uintptr_t>(1)) {}

Win32Accessibility::~Win32Accessibility() { SetRoot(nullptr); }

void Win32Accessibility::SetWindow(HWND window) {
  if (window == window_) return;
  // A tree is served for one window only; its end ends the tree.
  SetRoot(nullptr);
  window_ = window;
}

void Win32Accessibility::SetRoot(AccessibleObject* root) {
  if (tree_ != nullptr && tree_->root == root) return;
  if (tree_ != nullptr) {
    // The IAccessible objects that tools still hold answer that they are gone.
    tree_->root = nullptr;
    tree_->ids.clear();
    tree_.reset();
  }
  if (root == nullptr || window_ == nullptr) return;
  tree_ = std::make_shared<Tree>();
  tree_->window = window_;
  tree_->root = root;
  tree_->thread = GetCurrentThreadId();
  tree_->at_work = at_work_;
  tree_->next_id = next_id_;
}

std::optional<LRESULT> Win32Accessibility::AnswerGetObject(WPARAM wparam, LPARAM lparam) noexcept {
  // The object id comes as a 32-bit number, sign-extended or not.
  if (static_cast<LONG>(static_cast<DWORD>(lparam)) != OBJID_CLIENT) return std::nullopt;
  if (tree_ == nullptr || tree_->root == nullptr) return std::nullopt;
  LRESULT result = 0;
  const HRESULT answered = Guarded([&]() -> HRESULT {
    if (!ThreadServesCom()) return E_FAIL;
    AccessibleWrapper* root = AccessibleWrapper::For(tree_, tree_->root);
    result = Com().lresult_from_object(kIidAccessible, wparam, static_cast<IAccessible*>(root));
    root->Release();
    return result < 0 ? static_cast<HRESULT>(result) : S_OK;
  });
  // A failure leaves the question to the system, which answers with a bare client object.
  if (FAILED(answered)) return std::nullopt;
  return result;
}

void Win32Accessibility::Notify(const AccessibleEvent& event) {
  if (tree_ == nullptr || tree_->root == nullptr || window_ == nullptr) return;
  const DWORD win_event = MsaaEvent(event.type);
  if (win_event == 0) return;
  if (win_event == EVENT_OBJECT_VALUECHANGE && event.object != nullptr) {
    // One step of the field changes its text and its number at once, which the toolkit
    // tells as up to three changes; MSAA's value is one, and a screen reader would say it
    // once for each. So a change is announced only when the value reads differently.
    std::string now = ValueText(*event.object).value_or(std::string());
    const auto [known, added] = tree_->announced_values.try_emplace(event.object, now);
    if (!added) {
      if (known->second == now) return;
      known->second = std::move(now);
    }
  }
  const long child = ChildIdOf(event.object);
  NotifyWinEvent(win_event, window_, OBJID_CLIENT, child);
  // An object that appears or goes is announced as such as well, which is what tools
  // listen for to read what has come.
  if (event.type == AccessibleEvent::Type::kStatesChanged &&
      (event.states & accessible_state::kVisible) != 0 && event.object != nullptr) {
    const bool visible = (event.object->States() & accessible_state::kVisible) != 0;
    NotifyWinEvent(visible ? EVENT_OBJECT_SHOW : EVENT_OBJECT_HIDE, window_, OBJID_CLIENT, child);
  }
}

void Win32Accessibility::WindowShown(bool shown) {
  if (tree_ == nullptr || tree_->root == nullptr || window_ == nullptr) return;
  const AccessibleRole role = tree_->root->Role();
  if (role != AccessibleRole::kDialog && role != AccessibleRole::kAlert) return;
  NotifyWinEvent(shown ? EVENT_SYSTEM_DIALOGSTART : EVENT_SYSTEM_DIALOGEND, window_, OBJID_WINDOW,
                 CHILDID_SELF);
  if (shown && role == AccessibleRole::kAlert) {
    NotifyWinEvent(EVENT_SYSTEM_ALERT, window_, OBJID_CLIENT, CHILDID_SELF);
  }
}

long Win32Accessibility::ChildIdOf(AccessibleObject* object) {
  if (object == nullptr || object == tree_->root) return CHILDID_SELF;
  return -static_cast<long>(tree_->IdOf(object));
}

AccessibleObject* Win32Accessibility::ObjectForId(std::uintptr_t id) const noexcept {
  AccessibleObject* found = nullptr;
  if (tree_ != nullptr) {
    Guarded([&]() -> HRESULT {
      found = tree_->FindById(id);
      return S_OK;
    });
  }
  return found;
}

}  // namespace platform
