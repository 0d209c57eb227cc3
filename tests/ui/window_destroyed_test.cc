// Windows that another program destroys (a misbehaving window manager, a tool that
// destroys windows): each counts as closed for good, whatever the application is doing.
#include <gtest/gtest.h>

#include <memory>

#include "app_harness.h"
#include "base/exception.h"
#include "base/progress.h"
#include "test_form.h"
#include "ui/application.h"
#include "ui/dialog.h"
#include "ui/message_box.h"

namespace ui {
namespace {

using platform::Event;
using platform::Key;
using testing_support::AppHarness;
using testing_support::OpenBox;
using testing_support::TTestForm;

Event Destroyed(platform::WindowId window) {
  Event event;
  event.type = Event::Type::kDestroyed;
  event.window = window;
  return event;
}

// The dashboard's window shown, BitBtn1 focused.
class WindowDestroyedTest : public ::testing::Test {
 protected:
  WindowDestroyedTest() {
    app().CreateForm(form_);
    form_->Show();
    app().ProcessMessages();
    main_id_ = form_->Window()->Id();
  }

  TApplication& app() { return *harness_.app; }
  platform::HeadlessPlatform& headless() { return harness_.headless(); }

  // Every press of BitBtn1 fails; `while_open` runs once in each failure box's loop.
  void FailEveryPress(std::function<void(MessageBox&)> while_open) {
    form_->on_click = [this, while_open] {
      app().StartTimer(0, 0, [this, while_open] {
        ASSERT_NE(OpenBox(app()), nullptr);
        box_ids_.push_back(OpenBox(app())->Window()->Id());
        while_open(*OpenBox(app()));
      });
      throw base::Exception("x");
    };
  }

  AppHarness harness_;
  TTestForm* form_ = nullptr;
  platform::WindowId main_id_ = 0;
  std::vector<platform::WindowId> box_ids_;
};

TEST_F(WindowDestroyedTest, ADestroyedFailureBoxCountsAsAnsweredAndTheMainWindowGoesOn) {
  FailEveryPress([this](MessageBox& box) {
    if (box_ids_.size() == 1) {
      headless().Push(Destroyed(box.Window()->Id()));
      // The next press reaches the main window again once the box is gone.
      headless().PushKey(Key::kReturn);
    } else {
      headless().PushKey(Key::kEscape);
    }
  });
  headless().PushKey(Key::kReturn);
  harness_.headless().SetQuitWhenIdle(true);
  app().Run();

  EXPECT_EQ(box_ids_.size(), 2u);
  EXPECT_EQ(form_->senders.size(), 2u);
  for (const platform::WindowId id : box_ids_) EXPECT_TRUE(headless().WindowState(id).destroyed);
  EXPECT_EQ(OpenBox(app()), nullptr);
  EXPECT_TRUE(form_->Active());
  EXPECT_EQ(form_->FocusedControl(), form_->BitBtn1);
  EXPECT_EQ(headless().ActiveWindow(), main_id_);
  EXPECT_TRUE(headless().WindowState(main_id_).enabled);
}

TEST_F(WindowDestroyedTest, ADestroyedMainWindowEndsTheApplicationWhateverIsOpen) {
  const struct {
    const char* name;
    bool box_open;
  } cases[] = {{"idle", false}, {"under the failure box", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AppHarness harness;
    TTestForm* form = nullptr;
    harness.app->CreateForm(form);
    form->Show();
    harness.app->ProcessMessages();
    const platform::WindowId main = form->Window()->Id();
    bool box_seen = false;
    form->on_click = [&] {
      harness.app->StartTimer(0, 0, [&] {
        box_seen = OpenBox(*harness.app) != nullptr;
        harness.headless().Push(Destroyed(main));
        // Nothing after the end is handled.
        harness.headless().PushKey(Key::kEscape);
        harness.headless().PushKey(Key::kReturn);
      });
      throw base::Exception("x");
    };
    // A press: it opens the box, or after the end it would.
    if (!c.box_open) harness.headless().Push(Destroyed(main));
    harness.headless().PushKey(Key::kReturn);
    harness.app->Run();
    EXPECT_TRUE(harness.app->Terminated());
    EXPECT_EQ(box_seen, c.box_open);
    EXPECT_EQ(form->senders.size(), c.box_open ? 1u : 0u);
  }
}

TEST_F(WindowDestroyedTest, ADestroyedMainWindowEndsLongWorkAtItsNextLook) {
  bool finished = false;
  std::uint64_t work_left_at = 0;
  form_->on_click = [&] {
    for (int step = 0; step < 300; ++step) {
      headless().AdvanceClock(10);
      work_left_at = headless().NowMs();
      base::ReportProgress();
    }
    finished = true;
  };
  const std::uint64_t pressed_at = headless().NowMs();
  headless().PushKey(Key::kReturn);
  headless().PushAfter(500, Destroyed(main_id_));
  harness_.headless().SetQuitWhenIdle(true);
  app().Run();
  EXPECT_TRUE(app().Terminated());
  EXPECT_FALSE(finished);
  EXPECT_LE(work_left_at - pressed_at, 500u + TApplication::kEndPollIntervalMs + 10);
  // Ending is no failure: no box.
  EXPECT_EQ(headless().WindowIds().size(), 1u);
}

// A form that is neither the main one nor shown modally lets its dead window go, even
// while another form is modal, and shows itself in a new window next time.
TEST_F(WindowDestroyedTest, AnyOtherFormLetsItsDeadWindowGoAndShowsAgainInANewOne) {
  TCustomForm tool(app());
  tool.SetCaption("Tool");
  tool.Show();
  app().ProcessMessages();
  const platform::WindowId tool_id = tool.Window()->Id();

  TDialog dialog(app());
  dialog.SetCaption("Dialog");
  dialog.SetPopupParent(form_);
  app().StartTimer(0, 0, [&] {
    ASSERT_EQ(app().ModalForm(), &dialog);
    EXPECT_FALSE(headless().WindowState(tool_id).enabled);
    headless().Push(Destroyed(tool_id));
    app().StartTimer(0, 0, [&] {
      EXPECT_EQ(tool.Window(), nullptr);
      EXPECT_FALSE(tool.Visible());
      EXPECT_TRUE(headless().WindowState(tool_id).destroyed);
      EXPECT_EQ(app().ModalForm(), &dialog) << "the dialog stays open";
      dialog.Close();
    });
  });
  dialog.ShowModal();
  EXPECT_FALSE(app().Terminated());
  EXPECT_TRUE(form_->Active());

  tool.Show();
  ASSERT_NE(tool.Window(), nullptr);
  EXPECT_NE(tool.Window()->Id(), tool_id);
  EXPECT_TRUE(headless().WindowState(tool.Window()->Id()).visible);
}

}  // namespace
}  // namespace ui
