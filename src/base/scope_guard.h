#pragma once

#include <type_traits>
#include <utility>

namespace base {

// Runs an action when the scope it was made in ends, however it ends: by return, by
// exception or by falling off the end. Use it where one statement puts back what the scope
// changed (a flag, a counter, a saved setting), so that the undoing sits beside the doing:
//
//   ++depth_;
//   const base::ScopeGuard leave([&] { --depth_; });
//
// Dismiss() keeps the action from running, for work that succeeded and should stay. The
// action must not throw: it may run while an exception unwinds the stack.
template <typename Action>
class [[nodiscard]] ScopeGuard {
 public:
  explicit ScopeGuard(Action action) noexcept(std::is_nothrow_move_constructible_v<Action>)
      : action_(std::move(action)) {}
  ~ScopeGuard() {
    if (active_) action_();
  }
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;
  ScopeGuard(ScopeGuard&&) = delete;
  ScopeGuard& operator=(ScopeGuard&&) = delete;

  void Dismiss() noexcept { active_ = false; }

 private:
  Action action_;
  bool active_ = true;
};

}  // namespace base
