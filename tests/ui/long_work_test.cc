// Work inside a handler that takes long (a large picture being read) and reports its
// progress: the busy pointer, and requests to end the application while it runs.
#include <gtest/gtest.h>

#include <string>

#include "app_harness.h"
#include "base/progress.h"
#include "test_form.h"
#include "ui/application.h"

namespace ui {
namespace {

using platform::Event;
using testing_support::AppHarness;
using testing_support::TTestForm;

// The dashboard's window shown; a press of BitBtn1 runs "work" of `steps` steps of
// `step_ms` each on the fake clock, reporting progress after each step.
class LongWorkTest : public ::testing::Test {
 protected:
  LongWorkTest() {
    app().CreateForm(form_);
    form_->Show();
    app().ProcessMessages();
    main_id_ = form_->Window()->Id();
    form_->on_click = [this] {
      ++presses_;
      for (int step = 0; step < steps_; ++step) {
        headless().AdvanceClock(step_ms_);
        busy_during_work_ = busy_during_work_ || headless().Busy();
        base::ReportProgress();
        ++steps_done_;
      }
      ++works_finished_;
    };
  }

  TApplication& app() { return *harness_.app; }
  platform::HeadlessPlatform& headless() { return harness_.headless(); }

  // Presses the button (Enter: it has the focus) and runs the loop until the script is
  // done or the application ends.
  void PressAndRun() {
    headless().PushKey(platform::Key::kReturn);
    harness_.headless().SetQuitWhenIdle(true);
    app().Run();
  }

  AppHarness harness_;
  TTestForm* form_ = nullptr;
  platform::WindowId main_id_ = 0;
  int steps_ = 300;
  int step_ms_ = 10;
  int presses_ = 0;
  int steps_done_ = 0;
  int works_finished_ = 0;
  bool busy_during_work_ = false;
};

TEST_F(LongWorkTest, LongWorkShowsTheBusyPointerUntilItIsDone) {
  PressAndRun();
  EXPECT_EQ(works_finished_, 1);
  EXPECT_TRUE(busy_during_work_);
  EXPECT_EQ(headless().BusyCount(), 1);
  EXPECT_FALSE(headless().Busy()) << "the pointer stays busy after the work";
}

TEST_F(LongWorkTest, WorkOfAMomentLeavesThePointerAlone) {
  steps_ = (TApplication::kBusyDelayMs - 1) / step_ms_;
  PressAndRun();
  EXPECT_EQ(works_finished_, 1);
  EXPECT_EQ(headless().BusyCount(), 0);
}

TEST_F(LongWorkTest, RequestsToEndStopTheWorkPromptlyAndEndTheApplication) {
  const struct {
    const char* name;
    bool ends;
    std::function<Event(platform::WindowId)> request;
  } requests[] = {
      {"close of the main window", true,
       [](platform::WindowId main) {
         Event e;
         e.type = Event::Type::kCloseRequested;
         e.window = main;
         return e;
       }},
      {"signal or session end", true, [](platform::WindowId) { return Event{}; }},
      {"close of a window that is not ours", false,
       [](platform::WindowId main) {
         Event e;
         e.type = Event::Type::kCloseRequested;
         e.window = main + 100;
         return e;
       }},
  };
  for (const auto& request : requests) {
    SCOPED_TRACE(request.name);
    AppHarness harness;
    TTestForm* form = nullptr;
    harness.app->CreateForm(form);
    form->Show();
    harness.app->ProcessMessages();
    platform::HeadlessPlatform& h = harness.headless();
    int steps_done = 0;
    bool finished = false;
    const std::uint64_t pressed_at = h.NowMs();
    std::uint64_t work_left_at = 0;
    form->on_click = [&] {
      for (int step = 0; step < 300; ++step) {
        h.AdvanceClock(10);
        work_left_at = h.NowMs();
        base::ReportProgress();
        ++steps_done;
      }
      finished = true;
    };
    h.PushKey(platform::Key::kReturn);
    h.PushAfter(1000, request.request(form->Window()->Id()));
    harness.headless().SetQuitWhenIdle(true);
    harness.app->Run();
    EXPECT_TRUE(harness.app->Terminated());
    if (request.ends) {
      EXPECT_FALSE(finished);
      // The request is seen within one poll of its arrival.
      EXPECT_LE(work_left_at - pressed_at, 1000u + TApplication::kEndPollIntervalMs + 10);
      EXPECT_GE(work_left_at - pressed_at, 1000u);
      // Ending is no failure: no box.
      for (platform::WindowId id : h.WindowIds()) {
        EXPECT_NE(h.WindowState(id).title, "dashboard") << "a failure box opened";
      }
      EXPECT_FALSE(h.Busy());
    } else {
      EXPECT_TRUE(finished);
      EXPECT_EQ(steps_done, 300);
    }
  }
}

TEST_F(LongWorkTest, AnEarlierRequestStillEndsAtTheFirstReport) {
  // A close that arrived just after the press, before the work began to report.
  headless().PushKey(platform::Key::kReturn);
  headless().PushAfter(0, [this] {
    Event e;
    e.type = Event::Type::kCloseRequested;
    e.window = main_id_;
    return e;
  }());
  steps_ = 100;
  harness_.headless().SetQuitWhenIdle(true);
  app().Run();
  EXPECT_TRUE(app().Terminated());
  EXPECT_EQ(works_finished_, 0);
  EXPECT_LE(steps_done_ * step_ms_, TApplication::kEndPollIntervalMs);
}

}  // namespace
}  // namespace ui
