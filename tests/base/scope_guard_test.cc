/*
 * Tests base::ScopeGuard, which runs its callable when destroyed, whether the scope ends normally
 * or by an exception, unless Dismiss was called first. Guards in one scope run in reverse order of
 * construction, as locals are destroyed.
 */
#include "base/scope_guard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

TEST(ScopeGuard, RunsItsActionOnceWhenTheScopeEnds) {
  int runs = 0;
  {
    const base::ScopeGuard guard([&] { ++runs; });
    EXPECT_EQ(runs, 0);
  }
  EXPECT_EQ(runs, 1);
}

TEST(ScopeGuard, RunsItsActionWhenAnExceptionLeavesTheScope) {
  bool restored = false;
  EXPECT_THROW(
      {
        const base::ScopeGuard guard([&] { restored = true; });
        throw std::runtime_error("failure");
      },
      std::runtime_error);
  EXPECT_TRUE(restored);
}

TEST(ScopeGuard, DismissedGuardDoesNothing) {
  int runs = 0;
  {
    base::ScopeGuard guard([&] { ++runs; });
    // After Dismiss the destructor does not call the action.
    guard.Dismiss();
  }
  EXPECT_EQ(runs, 0);
}

TEST(ScopeGuard, NestedGuardsRunInReverseOrder) {
  std::string order;
  {
    const base::ScopeGuard outer([&] { order += "outer "; });
    const base::ScopeGuard inner([&] { order += "inner "; });
  }
  EXPECT_EQ(order, "inner outer ");
}

}  // namespace
