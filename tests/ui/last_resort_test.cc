/*
 * Tests ShowLastResortError, which writes a failure's report to standard error and then shows it
 * in an "Application Error" box, with WithFullStop applied. ShowAndWatch runs that call with
 * standard error captured and reaches the running box through nested zero-delay timers, so each
 * test can inspect and answer it. Other tests cover a system box that always shows, a box of ours
 * that cannot be made, no platform at all, and a broken form description reported with its line.
 */
#include "ui/last_resort.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app_harness.h"
#include "base/exception.h"
#include "test_form.h"
#include "ui/full_stop_rule.h"
#include "ui/message_box.h"
#include "ui/stop_icon.h"

namespace ui {
namespace {

using platform::Key;
using testing_support::AppHarness;
using testing_support::DashboardDescription;
using testing_support::OpenBox;
using testing_support::TTestForm;

// Runs `while_open` once in the loop of the box that ShowLastResortError opens, with the
// box, once the box is on the screen; returns what went to the standard error stream
// before the box appeared.
std::string ShowAndWatch(AppHarness& harness, const std::exception& failure,
                         const std::function<void(MessageBox&)>& while_open) {
  TApplication& app = *harness.app;
  std::optional<std::string> printed_before_the_box;
  // The outer timer first fires inside the box's loop, so the text captured there is exactly what
  // was printed before the box. The inner timer waits one more pass, so the box has painted.
  app.StartTimer(0, 0, [&] {
    printed_before_the_box = ::testing::internal::GetCapturedStderr();
    // The box paints at the end of this pass of its loop; the next one finds it shown.
    app.StartTimer(0, 0, [&] {
      ASSERT_NE(OpenBox(app), nullptr);
      while_open(*OpenBox(app));
    });
  });
  ::testing::internal::CaptureStderr();
  // Blocks until the box is answered; both timers run inside this call.
  ShowLastResortError(app, failure);
  // If the outer timer never ran, no box loop ran, and the capture still running must be ended
  // here.
  if (!printed_before_the_box.has_value()) {
    // No box came: the capture is still on.
    ::testing::internal::GetCapturedStderr();
    ADD_FAILURE() << "no box of ours was shown";
    return {};
  }
  return *printed_before_the_box;
}

TEST(LastResortTest, WritesTheReportOnStandardErrorThenShowsItInABoxOfOurOwn) {
  AppHarness harness;
  platform::WindowId box_id = 0;
  const std::string printed = ShowAndWatch(
      harness, base::EFOpenError("Cannot open file \"x\". No such file or directory"),
      [&](MessageBox& box) {
        box_id = box.Window()->Id();
        EXPECT_EQ(box.Caption(), "Application Error");
        // The box text is the type name, a colon and the message, plus a full stop because the
        // message ends in a letter; standard error gets the same line without it.
        EXPECT_EQ(box.Text(), "EFOpenError: Cannot open file \"x\". No such file or directory.");
        const platform::HeadlessWindowState& window = harness.headless().WindowState(box_id);
        EXPECT_EQ(window.title, "Application Error");
        // With no form there is nothing to stand over.
        EXPECT_FALSE(window.options.owner.has_value());
        EXPECT_TRUE(window.visible);
        EXPECT_EQ(harness.headless().ActiveWindow(), box_id);
        // The frame on the screen shows the stop sign.
        const graphics::Rect icon = box.IconRect();
        ASSERT_EQ(window.frame_width, box.ClientWidth());
        // frame is stored row by row, frame_width pixels to a row. The pixel four rows below the
        // icon's top, at its horizontal middle, must be the stop sign's red.
        EXPECT_EQ(window.frame[static_cast<std::size_t>(icon.top + 4) * window.frame_width +
                               (icon.left + icon.right) / 2],
                  kStopIconRed);
        // Enter answers the box, so ShowLastResortError returns.
        harness.headless().PushKey(Key::kReturn);
      });
  EXPECT_EQ(printed, "EFOpenError: Cannot open file \"x\". No such file or directory\n");
  ASSERT_NE(box_id, 0u);
  // After the answer the box's window is destroyed, and the platform's fatal message was not used.
  EXPECT_TRUE(harness.headless().WindowState(box_id).destroyed);
  EXPECT_TRUE(harness.headless().FatalMessages().empty());
}

// Where the system's box is always there (Windows), the report goes to it alone.
TEST(LastResortTest, WhereTheSystemsBoxIsAlwaysThereItShowsTheReport) {
  AppHarness harness;
  // When the platform's fatal message always shows, the report goes to it alone, after standard
  // error, and no window of ours is made.
  harness.headless().SetFatalMessageAlwaysShows(true);
  ::testing::internal::CaptureStderr();
  ShowLastResortError(*harness.app, base::EFOpenError("Cannot open file \"x\". Access denied"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "EFOpenError: Cannot open file \"x\". Access denied\n");
  ASSERT_EQ(harness.headless().FatalMessages().size(), 1u);
  EXPECT_EQ(harness.headless().FatalMessages()[0].title, "Application Error");
  EXPECT_EQ(harness.headless().FatalMessages()[0].text,
            "EFOpenError: Cannot open file \"x\". Access denied.");
  EXPECT_TRUE(harness.headless().WindowIds().empty()) << "no box of ours";
}

TEST(LastResortTest, TheBoxStaysUntilAnsweredOrTheApplicationIsAskedToEnd) {
  const struct {
    const char* name;
    std::function<void(platform::HeadlessPlatform&, MessageBox&)> answer;
    bool ends_the_application;
  } ways[] = {
      {"Enter", [](auto& h, MessageBox&) { h.PushKey(Key::kReturn); }, false},
      {"Escape", [](auto& h, MessageBox&) { h.PushKey(Key::kEscape); }, false},
      {"OK clicked",
       [](auto& h, MessageBox& box) {
         h.PushClick(box.Window()->Id(), box.ButtonRect().left + 5, box.ButtonRect().top + 5);
       },
       false},
      {"close box", [](auto& h, MessageBox& box) { h.PushClose(box.Window()->Id()); }, false},
      // A signal or the end of the session.
      {"quit", [](auto& h, MessageBox&) { h.PushQuit(); }, true},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    AppHarness harness;
    platform::WindowId box_id = 0;
    ShowAndWatch(harness, platform::EPlatformError("The window could not be made"),
                 [&](MessageBox& box) {
                   box_id = box.Window()->Id();
                   // What is no answer leaves it open.
                   harness.headless().PushText("a");
                   harness.headless().PushKey(Key::kTab);
                   harness.app->StartTimer(10, 0, [&] {
                     EXPECT_TRUE(box.ShowingModal());
                     way.answer(harness.headless(), box);
                   });
                 });
    ASSERT_NE(box_id, 0u);
    EXPECT_TRUE(harness.headless().WindowState(box_id).destroyed);
    EXPECT_EQ(harness.app->Terminated(), way.ends_the_application);
  }
}

TEST(LastResortTest, StandsOverTheMainWindowWhenThatIsShown) {
  AppHarness harness;
  TTestForm* form = nullptr;
  harness.app->CreateForm(form);
  form->Show();
  harness.app->ProcessMessages();
  std::optional<platform::WindowId> owner;
  // A plain std::runtime_error is shown too; here the box's owner option must be the shown form's
  // window.
  ShowAndWatch(harness, std::runtime_error("lost"), [&](MessageBox& box) {
    owner = harness.headless().WindowState(box.Window()->Id()).options.owner;
    harness.headless().PushKey(Key::kReturn);
  });
  EXPECT_EQ(owner, std::optional<platform::WindowId>(form->Window()->Id()));
}

TEST(LastResortTest, FallsBackToThePlatformsBoxWhenOursCantBeMade) {
  AppHarness harness;
  // When windows cannot be made, the report goes to standard error and then to the platform's
  // fatal message.
  harness.headless().SetWindowsCanBeMade(false);
  ::testing::internal::CaptureStderr();
  ShowLastResortError(*harness.app,
                      base::EFOpenError("Cannot open file \"x\". No such file or directory"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "EFOpenError: Cannot open file \"x\". No such file or directory\n");
  ASSERT_EQ(harness.headless().FatalMessages().size(), 1u);
  EXPECT_EQ(harness.headless().FatalMessages()[0].title, "Application Error");
  EXPECT_EQ(harness.headless().FatalMessages()[0].text,
            "EFOpenError: Cannot open file \"x\". No such file or directory.");
}

TEST(LastResortTest, WithoutAPlatformOnlyStandardErrorHasIt) {
  // An application with a null platform: standard error is the only place the report goes.
  TApplication app{std::unique_ptr<platform::Platform>()};
  ::testing::internal::CaptureStderr();
  ShowLastResortError(app, platform::EPlatformError("No display"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "EPlatformError: No display\n");
}

TEST(LastResortTest, ABrokenDescriptionIsReportedWithItsLine) {
  AppHarness harness;
  // Description() is shared state, so DashboardDescription is put back after the broken one has
  // been read.
  TTestForm::Description() = "object Form2: TTestForm\n  Colour = clRed\nend\n";
  TTestForm* form = nullptr;
  std::string printed;
  std::string shown;
  try {
    // Reading this description is expected to throw, and the caught exception feeds ShowAndWatch.
    harness.app->CreateForm(form);
    ADD_FAILURE() << "no failure";
  } catch (const std::exception& e) {
    printed = ShowAndWatch(harness, e, [&](MessageBox& box) {
      shown = box.Text();
      harness.headless().PushKey(Key::kEscape);
    });
  }
  TTestForm::Description() = DashboardDescription();
  EXPECT_NE(printed.find("EReadError: "), std::string::npos) << printed;
  EXPECT_NE(printed.find("line 2"), std::string::npos) << printed;
  ASSERT_FALSE(printed.empty());
  // The box shows the printed report without its trailing newline, with WithFullStop applied.
  EXPECT_EQ(shown, WithFullStop(printed.substr(0, printed.size() - 1)));
}

}  // namespace
}  // namespace ui
