/*
 * Tests ProgressScope, which installs an observer for its lifetime, and ReportProgress, which
 * notifies only the innermost installed observer. Counter counts calls and can throw at a chosen
 * count, to end the work from inside a report.
 */
#include "base/progress.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace base {
namespace {

class Counter : public ProgressObserver {
 public:
  void OnProgress() override {
    ++count;
    if (count == throw_at) throw std::runtime_error("enough");
  }
  int count = 0;
  int throw_at = -1;
};

TEST(ProgressTest, ReportsReachTheInnermostObserverAndNoneWhenNobodyWatches) {
  ReportProgress();  // nobody watches: nothing happens
  Counter outer;
  Counter inner;
  {
    const ProgressScope outer_scope(outer);
    ReportProgress();
    {
      const ProgressScope inner_scope(inner);
      ReportProgress();
      ReportProgress();
    }
    ReportProgress();
  }
  ReportProgress();
  // The outer observer gets only the reports made before and after the inner scope. The two made
  // inside it reach inner alone.
  EXPECT_EQ(outer.count, 2);
  EXPECT_EQ(inner.count, 2);
}

TEST(ProgressTest, AnObserverEndsTheWorkByThrowingAndTheScopeIsUndoneOnTheWay) {
  Counter stopper;
  stopper.throw_at = 3;
  int steps = 0;
  try {
    const ProgressScope scope(stopper);
    for (; steps < 10; ++steps) ReportProgress();
  } catch (const std::runtime_error&) {
  }
  // The third report throws before ++steps runs, so steps stays at 2.
  EXPECT_EQ(steps, 2);
  // The scope is gone with the work: later reports reach nobody.
  ReportProgress();
  EXPECT_EQ(stopper.count, 3);
}

}  // namespace
}  // namespace base
