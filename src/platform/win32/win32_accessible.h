#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "base/windows_api.h"
#include "platform/accessible.h"

namespace platform {

// Posted to a window when a tool asks for an action of its tree: wparam is the object's
// id (see Win32Accessibility::ObjectForId), lparam the action's index. The window turns it
// into Event::AccessibleAction once the tool's call has returned.
inline constexpr UINT kAccessibleActionMessage = WM_APP + 16;

// Windows' own names for the parts of assistive technology that a window serves, in MSAA's
// terms (oleacc.h): roles and states.
std::uint32_t MsaaRole(AccessibleRole role);
std::uint32_t MsaaState(AccessibleRole role, std::uint32_t states);
// The window event that announces a change of a window's tree, or 0 for none.
std::uint32_t MsaaEvent(AccessibleEvent::Type type);

// A window's tree as MSAA clients (screen readers, magnifiers) see it: the window's client
// object, answered to WM_GETOBJECT, with one IAccessible for each object of the tree.
//
// Every object has an id of its own for as long as the window lives; events name an
// object by the negative of its id (positive child ids are the children's places under
// their parent, as MSAA has them), and the client object finds any of its descendants by
// that id. A tool may keep an IAccessible as long as it likes: once the tree it belongs to
// is taken away (another root, none, the window's end), it answers CO_E_OBJNOTCONNECTED
// and no longer touches the objects, which may be gone by then.
//
// The system's COM libraries are loaded when the first tool asks, not before: a program
// that nobody reads costs nothing more.
class Win32Accessibility {
 public:
  // `at_work` says whether the application is in the middle of work, when a value that a
  // tool sets is refused: it would change the application's state under its feet.
  explicit Win32Accessibility(std::function<bool()> at_work = nullptr);
  ~Win32Accessibility();
  Win32Accessibility(const Win32Accessibility&) = delete;
  Win32Accessibility& operator=(const Win32Accessibility&) = delete;

  // The window, once it has a handle, and null when it is destroyed (which takes the
  // tree away).
  void SetWindow(HWND window);
  void SetRoot(AccessibleObject* root);
  // The answer to WM_GETOBJECT, or nothing for the default handling (every object id but
  // the client's, every request while no tree is set, and a tree that fails to answer).
  // Like every call of a tool into the tree, it throws nothing.
  std::optional<LRESULT> AnswerGetObject(WPARAM wparam, LPARAM lparam) noexcept;
  void Notify(const AccessibleEvent& event);
  // The window has been shown or hidden: a dialog's opening and closing, and an alert's
  // opening, are news of their own for screen readers, which then read them whole.
  void WindowShown(bool shown);
  // The object with this id, when it is still part of the tree; null as well when the
  // tree fails to answer, since the window procedure that asks must not throw.
  AccessibleObject* ObjectForId(std::uintptr_t id) const noexcept;
  struct Tree;

 private:
  // The child id by which events name `object`.
  long ChildIdOf(AccessibleObject* object);

  HWND window_ = nullptr;
  std::function<bool()> at_work_;
  std::shared_ptr<Tree> tree_;
  // Ids are never used twice in a window's life: an action posted for an object of a
  // tree that has since been replaced finds nothing.
  std::shared_ptr<std::uintptr_t> next_id_;
};

}  // namespace platform
