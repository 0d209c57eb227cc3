// A screen reader's view of the running program, for the end-to-end check of the Windows
// build under Wine: finds the window Form2 and reads its controls through MSAA as tools
// do (AccessibleObjectFromWindow, AccessibleChildren, window events), then works it:
// moves the focus with Tab, sets the number to 1 through the value (each announced by a
// window event), presses the button by its default action and waits for the vehicle ahead to show.
// Prints what it saw; on the first thing that is not as it should be, says what on standard error
// and ends with 1.
//
//   accessible_client            (the program already running, its window shown)
//   accessible_client missing    the same, with yellowcar.png missing: the press opens the
//                                failure box and the client's call returns all the same;
//                                the client ends with the box open
#include <oleacc.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/windows_api.h"
#include "base/windows_text.h"

namespace {

// The id itself: MinGW's import library gives an import thunk's address for this one.
constexpr GUID kIidAccessible = {
    0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

[[noreturn]] void Fail(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::fprintf(stderr, "FAIL: ");
  std::vfprintf(stderr, format, arguments);
  std::fprintf(stderr, "\n");
  va_end(arguments);
  std::exit(1);
}

VARIANT Self() {
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  return self;
}

std::string Take(BSTR text) {
  if (text == nullptr) return {};
  std::string result = base::Utf8FromWide(std::wstring_view(text, SysStringLen(text)));
  SysFreeString(text);
  return result;
}

// One object as a tool sees it: by its own IAccessible and a child id (CHILDID_SELF for a
// full object, else a simple element of `object`).
struct Object {
  IAccessible* object = nullptr;
  VARIANT child = Self();

  std::string Name() const {
    BSTR name = nullptr;
    return SUCCEEDED(object->get_accName(child, &name)) ? Take(name) : "(no name)";
  }
  std::string Value() const {
    BSTR value = nullptr;
    return SUCCEEDED(object->get_accValue(child, &value)) ? Take(value) : "(no value)";
  }
  long Role() const {
    VARIANT role;
    VariantInit(&role);
    if (FAILED(object->get_accRole(child, &role)) || role.vt != VT_I4) return -1;
    return role.lVal;
  }
  long State() const {
    VARIANT state;
    VariantInit(&state);
    if (FAILED(object->get_accState(child, &state)) || state.vt != VT_I4) return -1;
    return state.lVal;
  }
  RECT Location() const {
    long x = 0, y = 0, width = 0, height = 0;
    if (FAILED(object->accLocation(&x, &y, &width, &height, child))) return RECT{};
    return RECT{x, y, x + width, y + height};
  }
};

// The children of `parent`, as the system's helper lists them.
std::vector<Object> ChildrenOf(IAccessible* parent) {
  long count = 0;
  if (FAILED(parent->get_accChildCount(&count)) || count <= 0) return {};
  std::vector<VARIANT> listed(static_cast<std::size_t>(count));
  long obtained = 0;
  if (FAILED(AccessibleChildren(parent, 0, count, listed.data(), &obtained))) return {};
  std::vector<Object> children;
  for (long i = 0; i < obtained; ++i) {
    Object child;
    if (listed[i].vt == VT_DISPATCH && listed[i].pdispVal != nullptr) {
      listed[i].pdispVal->QueryInterface(kIidAccessible, reinterpret_cast<void**>(&child.object));
      listed[i].pdispVal->Release();
    } else if (listed[i].vt == VT_I4) {
      parent->AddRef();
      child.object = parent;
      child.child = listed[i];
    }
    if (child.object != nullptr) children.push_back(child);
  }
  return children;
}

// Lets window events and the calls of COM arrive for `milliseconds`, or until `done`.
template <typename Done>
bool PumpUntil(DWORD milliseconds, const Done& done) {
  const ULONGLONG deadline = GetTickCount64() + milliseconds;
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (done()) return true;
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return false;
    MsgWaitForMultipleObjectsEx(0, nullptr,
                                static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 50)),
                                QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
}

struct WinEvent {
  DWORD event;
  HWND window;
  LONG object;
  LONG child;
};
std::vector<WinEvent> win_events;

void CALLBACK OnWinEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                         DWORD) {
  win_events.push_back({event, window, object, child});
}

// Whether an event of the kind `type` has come for an object of `window`'s client area
// with the role `role`; then `name` is that object's name.
bool Announced(HWND window, DWORD type, long role, std::string& name) {
  for (const WinEvent& event : win_events) {
    if (event.event != type || event.window != window || event.object != OBJID_CLIENT) continue;
    IAccessible* object = nullptr;
    VARIANT child;
    VariantInit(&child);
    if (FAILED(AccessibleObjectFromEvent(event.window, static_cast<DWORD>(event.object),
                                         static_cast<DWORD>(event.child), &object, &child))) {
      continue;
    }
    const Object named{object, child};
    const bool found = named.Role() == role;
    if (found) name = named.Name();
    object->Release();
    if (found) return true;
  }
  return false;
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom && inner.right > inner.left && inner.bottom > inner.top;
}

void PressKey(WORD key) {
  INPUT inputs[2] = {};
  inputs[0].type = INPUT_KEYBOARD;
  inputs[0].ki.wVk = key;
  inputs[1] = inputs[0];
  inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, inputs, sizeof(INPUT));
}

}  // namespace

int main(int argc, char** argv) {
  // With "missing", the picture is missing from the program's folder.
  const bool picture_missing = argc > 1 && std::string(argv[1]) == "missing";
  HWND window = FindWindowW(nullptr, L"Form2");
  if (window == nullptr) Fail("no window Form2");
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) Fail("COM does not start");

  // The window's client object and its controls.
  Object client;
  const HRESULT found =
      AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), kIidAccessible,
                                 reinterpret_cast<void**>(&client.object));
  if (FAILED(found) || client.object == nullptr) {
    Fail("AccessibleObjectFromWindow(OBJID_CLIENT) of Form2 failed (0x%08lx)", found);
  }
  if (client.Role() != ROLE_SYSTEM_CLIENT)
    Fail("Form2's client object has role %ld", client.Role());
  if (client.Name() != "Form2") Fail("Form2's client object is named '%s'", client.Name().c_str());
  const RECT client_area = client.Location();
  const std::vector<Object> children = ChildrenOf(client.object);
  Object button;
  Object spin;
  std::vector<Object> pictures;
  for (const Object& child : children) {
    const long role = child.Role();
    if (role == ROLE_SYSTEM_PUSHBUTTON && child.Name() == "BitBtn1") button = child;
    if (role == ROLE_SYSTEM_SPINBUTTON) spin = child;
    if (role == ROLE_SYSTEM_GRAPHIC) pictures.push_back(child);
  }
  std::printf("Form2 has %zu objects: ", children.size());
  for (const Object& child : children) {
    std::printf("[%s, role %ld] ", child.Name().c_str(), child.Role());
  }
  std::printf("\n");
  if (button.object == nullptr) Fail("no push button named BitBtn1 among Form2's objects");
  if (spin.object == nullptr) Fail("no spin button among Form2's objects");
  if (pictures.size() != 3) Fail("%zu pictures, expected 3", pictures.size());
  // Every box at its place in the window (at 96 dpi, as the window was started).
  const struct {
    const char* name;
    RECT place;  // in the window's inner area
  } places[] = {
      {"Automation modes", {607, 96, 607 + 108, 96 + 385}},
      {"Scene", {40, 96, 40 + 569, 96 + 385}},
      {"Vehicle ahead", {264, 96, 264 + 145, 96 + 89}},
      {"BitBtn1", {288, 520, 288 + 161, 520 + 57}},
  };
  for (const auto& place : places) {
    const Object* object = nullptr;
    for (const Object& child : children) {
      if (child.Name() == place.name) object = &child;
    }
    if (object == nullptr) Fail("no object named '%s'", place.name);
    const RECT at = object->Location();
    if (at.left - client_area.left != place.place.left ||
        at.top - client_area.top != place.place.top ||
        at.right - client_area.left != place.place.right ||
        at.bottom - client_area.top != place.place.bottom) {
      Fail("'%s' lies at %ld, %ld, %ld x %ld in the window, expected %ld, %ld, %ld x %ld",
           place.name, at.left - client_area.left, at.top - client_area.top, at.right - at.left,
           at.bottom - at.top, place.place.left, place.place.top,
           place.place.right - place.place.left, place.place.bottom - place.place.top);
    }
  }
  if (!Inside(spin.Location(), client_area)) Fail("the field lies outside the window");
  if ((button.State() & STATE_SYSTEM_FOCUSABLE) == 0) Fail("BitBtn1 is not focusable");
  if (spin.Value() != "0") Fail("the field's value is '%s', expected 0", spin.Value().c_str());
  std::printf("ok: BitBtn1 is a push button, the field '%s' a spin button with the value 0\n",
              spin.Name().c_str());

  // The picture of the vehicle ahead: the one that is not shown yet.
  Object vehicle;
  for (const Object& picture : pictures) {
    if ((picture.State() & STATE_SYSTEM_INVISIBLE) != 0) vehicle = picture;
  }
  if (vehicle.object == nullptr) Fail("every picture is shown before the press");

  // Tab moves the focus from the button to the field, and a focus event says so.
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_VALUECHANGE, nullptr,
                                             &OnWinEvent, process, 0, WINEVENT_OUTOFCONTEXT);
  if (hook == nullptr) Fail("SetWinEventHook failed");
  SetForegroundWindow(window);
  if (!PumpUntil(5000, [&] { return (button.State() & STATE_SYSTEM_FOCUSED) != 0; })) {
    Fail("BitBtn1 does not have the focus when Form2 is active");
  }
  win_events.clear();
  PressKey(VK_TAB);
  std::string focused_name;
  const bool focus_announced = PumpUntil(5000, [&] {
    return Announced(window, EVENT_OBJECT_FOCUS, ROLE_SYSTEM_SPINBUTTON, focused_name);
  });
  if (!focus_announced) Fail("no focus event named the field after Tab");
  if ((spin.State() & STATE_SYSTEM_FOCUSED) == 0) Fail("the field is not focused after Tab");
  std::printf("ok: Tab announced the focus on the field '%s'\n", focused_name.c_str());

  // 1 through the value, then the button's default action: the vehicle ahead appears.
  win_events.clear();
  BSTR one = SysAllocString(L"1");
  const HRESULT set = spin.object->put_accValue(spin.child, one);
  SysFreeString(one);
  if (FAILED(set)) Fail("setting the field's value to 1 failed (0x%08lx)", set);
  if (spin.Value() != "1") Fail("the field's value is '%s' after setting 1", spin.Value().c_str());
  std::string changed_name;
  if (!PumpUntil(5000, [&] {
        return Announced(window, EVENT_OBJECT_VALUECHANGE, ROLE_SYSTEM_SPINBUTTON, changed_name);
      })) {
    Fail("no value change event named the field after setting 1");
  }
  UnhookWinEvent(hook);
  std::printf("ok: setting 1 announced a change of the value of '%s'\n", changed_name.c_str());
  BSTR action = nullptr;
  if (FAILED(button.object->get_accDefaultAction(button.child, &action))) {
    Fail("BitBtn1 has no default action");
  }
  const std::string action_name = Take(action);
  const HRESULT pressed = button.object->accDoDefaultAction(button.child);
  if (FAILED(pressed)) Fail("BitBtn1's default action failed (0x%08lx)", pressed);
  if (picture_missing) {
    // The press opens the failure box; the call above has returned all the same. While
    // the box is open, the window takes no input, from a tool neither.
    HWND box = nullptr;
    PumpUntil(10000, [&box] {
      box = FindWindowW(nullptr, L"dashboard");
      return box != nullptr && IsWindowVisible(box);
    });
    if (box == nullptr) Fail("no failure box after the press with the picture missing");
    const HRESULT again = button.object->accDoDefaultAction(button.child);
    if (SUCCEEDED(again)) Fail("BitBtn1's action was taken while the failure box is open");
    std::printf(
        "ok: the press returned at once and opened the failure box, which holds "
        "BitBtn1's action back while it is open\n");
    return 0;
  }
  const bool shown =
      PumpUntil(10000, [&] { return (vehicle.State() & STATE_SYSTEM_INVISIBLE) == 0; });
  if (!shown) Fail("the picture '%s' is not shown after the press", vehicle.Name().c_str());
  if (!Inside(vehicle.Location(), client_area)) Fail("the vehicle ahead lies outside the window");
  std::printf("ok: value 1, then BitBtn1's action '%s' shows the picture '%s'\n",
              action_name.c_str(), vehicle.Name().c_str());
  return 0;
}
