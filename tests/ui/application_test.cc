#include "ui/application.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_harness.h"
#include "base/exception.h"
#include "base/progress.h"
#include "test_form.h"
#include "ui/dialog.h"
#include "ui/message_box.h"

namespace ui {
namespace {

using platform::Event;
using platform::Key;
using testing_support::AppHarness;
using testing_support::DashboardDescription;
using testing_support::OpenBox;
using testing_support::TTestForm;

Event KeyDownTo(platform::WindowId window, Key key) {
  Event event;
  event.type = Event::Type::kKeyDown;
  event.window = window;
  event.key = key;
  return event;
}

// The dashboard's window made and shown, BitBtn1 focused.
class ApplicationTest : public ::testing::Test {
 protected:
  ApplicationTest() {
    app().CreateForm(form_);
    form_->Show();
    app().ProcessMessages();
    main_id_ = form_->Window()->Id();
  }

  TApplication& app() { return *harness_.app; }
  platform::HeadlessPlatform& headless() { return harness_.headless(); }

  // Runs the loop until its script is done and no timer is left.
  void RunScript() {
    harness_.headless().SetQuitWhenIdle(true);
    app().Run();
  }

  // Runs `action` at the start of the loop's next pass, after what is waiting now has
  // been handled and painted.
  void NextPass(std::function<void()> action) { app().StartTimer(0, 0, std::move(action)); }

  // Makes the next press of BitBtn1 fail with `failure`; `while_open` runs once in the
  // loop of the failure box, with the box.
  template <typename Failure>
  void FailNextPress(Failure failure, std::function<void(MessageBox&)> while_open) {
    failures_left_ = 1;
    form_->on_click = [this, failure, while_open] {
      if (failures_left_ == 0) return;
      --failures_left_;
      app().StartTimer(0, 0, [this, while_open] {
        ASSERT_NE(OpenBox(app()), nullptr);
        boxes_seen_.push_back({OpenBox(app())->Caption(), OpenBox(app())->Text()});
        if (while_open) while_open(*OpenBox(app()));
      });
      throw failure;
    };
  }

  struct BoxSeen {
    std::string title;
    std::string text;
  };

  AppHarness harness_;
  TTestForm* form_ = nullptr;
  platform::WindowId main_id_ = 0;
  std::vector<BoxSeen> boxes_seen_;
  int failures_left_ = 0;
};

TEST_F(ApplicationTest, TitleComesFromTheExecutablesName) {
  AppHarness other;
  EXPECT_EQ(other.app->Title(), "dashboard");
  other.headless().SetExecutablePath("/usr/bin/DASHBOARD.EXE");
  other.app->Initialize();
  EXPECT_EQ(other.app->Title(), "Dashboard");
}

// The main program names the platform; Initialize makes it once, and without a factory
// there is no window system to start.
TEST(ApplicationInitializeTest, MakesThePlatformWithTheMainProgramsFactory) {
  TApplication without_factory;
  EXPECT_THROW(without_factory.Initialize(), platform::EPlatformError);
  EXPECT_EQ(without_factory.PlatformOrNull(), nullptr);

  static int made = 0;
  made = 0;
  TApplication app;
  app.SetPlatformFactory([]() -> std::unique_ptr<platform::Platform> {
    ++made;
    auto headless = std::make_unique<platform::HeadlessPlatform>();
    headless->SetExecutablePath("/opt/car.display.exe");
    return headless;
  });
  app.Initialize();
  ASSERT_NE(app.PlatformOrNull(), nullptr);
  EXPECT_EQ(app.Title(), "car");
  app.Initialize();
  EXPECT_EQ(made, 1);
}

TEST_F(ApplicationTest, ClosingTheMainWindowInAnyWayEndsRun) {
  const struct {
    const char* name;
    std::function<void(platform::HeadlessPlatform&, platform::WindowId)> close;
  } ways[] = {
      {"close box", [](auto& h, auto id) { h.PushClose(id); }},
      {"Alt+F4", [](auto& h, auto) { h.PushKey(Key::kF4, platform::kAlt); }},
      {"quit", [](auto& h, auto) { h.PushQuit(); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    AppHarness harness;
    TTestForm* form = nullptr;
    harness.app->CreateForm(form);
    way.close(harness.headless(), form->Window()->Id() + 0);
    harness.app->Run();
    EXPECT_TRUE(harness.app->Terminated());
    // The window was shown and painted before the loop ended.
    EXPECT_GE(harness.headless().WindowState(form->Window()->Id()).frame_count, 1);
    EXPECT_TRUE(harness.headless().WindowState(form->Window()->Id()).visible);
  }
}

TEST(ApplicationLoopTest, TimersFireInDeadlineOrderAndTheLoopSleepsUntilTheNextOne) {
  AppHarness harness;
  TApplication& app = *harness.app;
  const std::uint64_t start = harness.headless().NowMs();
  std::vector<std::string> fired;
  const auto at = [&](const char* name) {
    fired.push_back(std::string(name) + "@" + std::to_string(harness.headless().NowMs() - start));
  };
  app.StartTimer(250, 0, [&] { at("once250"); });
  int ticks = 0;
  TimerId every100 = 0;
  every100 = app.StartTimer(100, 100, [&] {
    at("every100");
    if (++ticks == 3) app.StopTimer(every100);
  });
  app.StartTimer(300, 0, [&] { at("once300"); });
  Event quit;
  harness.headless().PushAfter(1000, quit);

  // The main loop without a form: one pass at a time until the quit.
  while (!app.Terminated()) app.HandleMessage();

  EXPECT_EQ(fired, (std::vector<std::string>{"every100@100", "every100@200", "once250@250",
                                             "every100@300", "once300@300"}));
  // Each wait lasted exactly until the next deadline; with no timer left the loop
  // blocked without a timeout until the next event.
  EXPECT_EQ(harness.headless().Waits(), (std::vector<int>{100, 100, 50, 50, -1}));
}

TEST(ApplicationLoopTest, ATimerThatFellBehindSkipsTheTicksItMissed) {
  AppHarness harness;
  TApplication& app = *harness.app;
  int ticks = 0;
  app.StartTimer(100, 100, [&] { ++ticks; });
  harness.headless().AdvanceClock(350);
  app.ProcessMessages();
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(app.TimeoutToNextTimer(), 50);
}

TEST(ApplicationLoopTest, IdleLoopBlocksWithoutTimeout) {
  AppHarness harness;
  TTestForm* form = nullptr;
  harness.app->CreateForm(form);
  harness.headless().PushAfter(5000, Event{});
  harness.app->Run();
  ASSERT_FALSE(harness.headless().Waits().empty());
  // Showing the window queues its activation; once that is handled, the loop waits
  // for the next event with no timeout at all.
  EXPECT_EQ(harness.headless().Waits().back(), -1);
  for (int timeout : harness.headless().Waits()) EXPECT_TRUE(timeout == -1 || timeout == 0);
}

TEST_F(ApplicationTest, FailureIsShownInABoxOverTheMainWindowAndTheLoopGoesOn) {
  const auto inner = std::make_shared<base::EFOpenError>(
      "Cannot open file \"/home/u/yellowcar.png\". No such file or directory");
  FailNextPress(base::Exception("Press failed", inner), [this](MessageBox& box) {
    const auto& window = headless().WindowState(box.Window()->Id());
    EXPECT_EQ(window.title, "dashboard");
    EXPECT_EQ(window.options.owner, std::optional<platform::WindowId>(main_id_));
    EXPECT_FALSE(window.options.resizable);
    EXPECT_TRUE(window.visible);
    EXPECT_EQ(headless().ActiveWindow(), box.Window()->Id());
    // The main window is disabled while the box is open, as the system's dialogs do it.
    EXPECT_FALSE(headless().WindowState(main_id_).enabled);
    EXPECT_TRUE(window.enabled);
    headless().PushKey(Key::kReturn);  // closes the box
    headless().PushKey(Key::kReturn);  // presses BitBtn1 again
  });
  headless().PushKey(Key::kReturn);  // presses BitBtn1
  EXPECT_TRUE(headless().WindowState(main_id_).enabled);
  RunScript();
  EXPECT_TRUE(headless().WindowState(main_id_).enabled) << "enabled again after the box";
  ASSERT_EQ(boxes_seen_.size(), 1u);
  EXPECT_EQ(boxes_seen_[0].title, "dashboard");
  EXPECT_EQ(boxes_seen_[0].text,
            "Cannot open file \"/home/u/yellowcar.png\". No such file or directory.");
  EXPECT_EQ(form_->senders.size(), 2u);
}

// Where the platform has a message box of its own (Windows), the failure is shown in it,
// owned by the active window, which the box disables itself; the application disables
// its other windows and hides the busy pointer while the box is open. Afterwards every
// window takes input again, the owner is active with its focus where it was, and the
// loop goes on. No box of the toolkit's is made.
TEST_F(ApplicationTest, WhereThePlatformHasAFailureBoxTheFailureIsShownInIt) {
  headless().SetSystemFailureBox(true);
  TCustomForm other(app());
  other.SetCaption("Other");
  other.SetClientSize(200, 100);
  other.Show();
  form_->Window()->Raise();
  app().ProcessMessages();
  ASSERT_TRUE(form_->Active());
  const platform::WindowId other_id = other.Window()->Id();
  const std::size_t windows_made = headless().WindowIds().size();
  int watched = 0;
  headless().SetFailureBoxWatcher([&](const platform::HeadlessPlatform::FailureBox& box) {
    ++watched;
    EXPECT_EQ(box.owner, main_id_);
    EXPECT_FALSE(headless().WindowState(main_id_).enabled);
    EXPECT_FALSE(headless().WindowState(other_id).enabled);
    EXPECT_EQ(headless().ActiveWindow(), 0u);
    EXPECT_FALSE(headless().Busy()) << "the busy pointer over windows that wait for the user";
  });
  form_->on_click = [this] {
    // Long enough work before the failure to show the busy pointer.
    for (int i = 0; i < 10; ++i) {
      headless().AdvanceClock(100);
      base::ReportProgress();
    }
    EXPECT_TRUE(headless().Busy());
    throw base::Exception("Press failed",
                          std::make_shared<base::EFOpenError>(
                              "Cannot open file \"C:\\yellowcar.png\". Access is denied"));
  };
  headless().PushKey(Key::kReturn);  // presses BitBtn1: the box
  headless().PushKey(Key::kReturn);  // presses it again once the box is closed
  RunScript();
  EXPECT_EQ(watched, 2);
  ASSERT_EQ(headless().FailureBoxes().size(), 2u);
  EXPECT_EQ(headless().FailureBoxes()[0].title, "dashboard");
  EXPECT_EQ(headless().FailureBoxes()[0].text,
            "Cannot open file \"C:\\yellowcar.png\". Access is denied.");
  EXPECT_EQ(headless().WindowIds().size(), windows_made) << "the toolkit made a box of its own";
  EXPECT_TRUE(headless().WindowState(main_id_).enabled);
  EXPECT_TRUE(headless().WindowState(other_id).enabled);
  EXPECT_EQ(headless().ActiveWindow(), main_id_);
  EXPECT_TRUE(form_->Active());
  EXPECT_EQ(form_->FocusedControl(), form_->BitBtn1);
  EXPECT_EQ(form_->senders.size(), 2u);
}

TEST_F(ApplicationTest, SilentAbortShowsNothing) {
  form_->on_click = [] { throw base::EAbort("quiet"); };
  headless().PushKey(Key::kReturn);
  headless().PushKey(Key::kReturn);
  RunScript();
  EXPECT_EQ(form_->senders.size(), 2u);
  EXPECT_EQ(headless().WindowIds().size(), 1u);  // no window but the main one
}

TEST_F(ApplicationTest, EmptyMessageGivesAnEmptyBox) {
  FailNextPress(base::Exception(""), [this](MessageBox&) { headless().PushKey(Key::kEscape); });
  headless().PushKey(Key::kReturn);
  RunScript();
  ASSERT_EQ(boxes_seen_.size(), 1u);
  EXPECT_EQ(boxes_seen_[0].text, "");
}

TEST(FailureBoxTest, ClosesByOkEnterSpaceEscapeOrItsCloseBoxAndTheOwnerIsActiveAgain) {
  const struct {
    const char* name;
    std::function<void(platform::HeadlessPlatform&, MessageBox&)> close;
  } ways[] = {
      {"OK clicked",
       [](auto& h, MessageBox& box) {
         const graphics::Rect ok = box.ButtonRect();
         h.PushClick(box.Window()->Id(), ok.left + 5, ok.top + 5);
       }},
      {"Enter", [](auto& h, MessageBox&) { h.PushKey(Key::kReturn); }},
      {"Shift+Enter", [](auto& h, MessageBox&) { h.PushKey(Key::kReturn, platform::kShift); }},
      {"Space", [](auto& h, MessageBox&) { h.PushKey(Key::kSpace); }},
      {"Escape", [](auto& h, MessageBox&) { h.PushKey(Key::kEscape); }},
      {"close box", [](auto& h, MessageBox& box) { h.PushClose(box.Window()->Id()); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    AppHarness harness;
    TApplication& app = *harness.app;
    TTestForm* form = nullptr;
    app.CreateForm(form);
    form->Show();
    app.ProcessMessages();
    // The focus is on the number field when the failure comes.
    harness.headless().PushKey(Key::kTab);
    app.ProcessMessages();
    ASSERT_EQ(form->FocusedControl(), form->spin);

    platform::WindowId box_id = 0;
    form->on_click = [&] {
      app.StartTimer(0, 0, [&] {
        ASSERT_NE(OpenBox(app), nullptr);
        box_id = OpenBox(app)->Window()->Id();
        EXPECT_FALSE(form->Active());
        way.close(harness.headless(), *OpenBox(app));
      });
      throw base::Exception("x");
    };
    // A press from inside the loop, as a timer would make it, keeps the focus where it is.
    app.StartTimer(0, 0, [&] { form->BitBtn1->Click(); });
    harness.headless().PushAfter(50, Event{});
    app.Run();

    ASSERT_NE(box_id, 0u);
    EXPECT_TRUE(harness.headless().WindowState(box_id).destroyed);
    EXPECT_EQ(harness.headless().ActiveWindow(), form->Window()->Id());
    EXPECT_TRUE(form->Active());
    EXPECT_EQ(form->FocusedControl(), form->spin);
  }
}

TEST_F(ApplicationTest, AnyFormShownModallyTakesTheInputUntilItIsClosed) {
  TDialog dialog(app());
  dialog.SetCaption("Dialog");
  dialog.SetClientSize(200, 100);
  dialog.SetPopupParent(form_);
  auto button = std::make_unique<TBitBtn>();
  button->SetBounds(graphics::Rect::FromSize(10, 10, 80, 30));
  button->SetOnClick([&dialog](TObject*) { dialog.Close(); });
  TBitBtn* close = static_cast<TBitBtn*>(dialog.AddControl(std::move(button)));
  platform::WindowId dialog_id = 0;
  NextPass([&] {
    EXPECT_EQ(app().ModalForm(), &dialog);
    dialog_id = dialog.Window()->Id();
    EXPECT_EQ(headless().WindowState(dialog_id).options.owner,
              std::optional<platform::WindowId>(main_id_));
    EXPECT_FALSE(form_->Active());
    EXPECT_EQ(dialog.FocusedControl(), close);
    // Input for the main window goes nowhere; the dialog's button closes the dialog.
    headless().Push(KeyDownTo(main_id_, Key::kReturn));
    headless().PushClick(dialog_id, 20, 20);
    headless().PushKey(Key::kReturn);  // for the main window again, once the dialog is gone
  });
  dialog.ShowModal();
  EXPECT_EQ(app().ModalForm(), nullptr);
  ASSERT_NE(dialog_id, 0u);
  EXPECT_TRUE(headless().WindowState(dialog_id).destroyed);
  EXPECT_TRUE(form_->Active());
  EXPECT_TRUE(form_->senders.empty());
  app().ProcessMessages();
  EXPECT_EQ(form_->senders.size(), 1u);
}

TEST_F(ApplicationTest, BoxStaysOpenForWhatIsNoAnswer) {
  FailNextPress(base::Exception("x"), [this](MessageBox& box) {
    const platform::WindowId id = box.Window()->Id();
    const graphics::Rect ok = box.ButtonRect();
    headless().PushMouseDown(id, ok.left + 5, ok.top + 5);
    headless().PushMouseUp(id, ok.right + 5, ok.bottom + 5);  // released off the button
    headless().PushMouseDown(id, ok.left + 5, ok.top + 5, platform::MouseButton::kRight);
    headless().PushMouseUp(id, ok.left + 5, ok.top + 5, platform::MouseButton::kRight);
    headless().PushKeyDown(Key::kReturn, 0, /*repeat=*/true);  // a key held from before
    headless().PushKeyUp(Key::kReturn);
    headless().PushKeyUp(Key::kSpace);  // a release without its press
    headless().PushText("a");
    NextPass([this] {
      EXPECT_NE(OpenBox(app()), nullptr);
      headless().PushKey(Key::kEscape);
    });
  });
  headless().PushKey(Key::kReturn);
  RunScript();
  EXPECT_EQ(boxes_seen_.size(), 1u);
  EXPECT_EQ(OpenBox(app()), nullptr);
  EXPECT_TRUE(form_->Active());
}

TEST_F(ApplicationTest, WhileTheBoxIsOpenTheMainWindowTakesNoInputButRepaints) {
  FailNextPress(base::Exception("x"), [this](MessageBox& box) {
    const platform::WindowId box_id = box.Window()->Id();
    // A click on the spin field's up arrow, keys and text: none reach the main window.
    const graphics::Rect spin = form_->spin->BoundsRect();
    headless().PushClick(main_id_, spin.right - 3, spin.top + 3);
    headless().PushClick(main_id_, form_->BitBtn1->Left() + 5, form_->BitBtn1->Top() + 5);
    headless().Push(KeyDownTo(main_id_, Key::kUp));
    headless().PushKey(Key::kUp);
    headless().PushKey(Key::kTab);
    headless().PushText("5");
    // The main window still follows its size and paints.
    headless().ResizeByUser(main_id_, 500, 400);
    const int frames = headless().WindowState(main_id_).frame_count;
    // One pass handles all that, the next paints, and the one after looks.
    NextPass([this, frames, box_id] {
      NextPass([this, frames, box_id] {
        EXPECT_NE(OpenBox(app()), nullptr);
        EXPECT_EQ(headless().WindowState(main_id_).frame_width, 500);
        EXPECT_GT(headless().WindowState(main_id_).frame_count, frames);
        headless().Push(KeyDownTo(box_id, Key::kReturn));
      });
    });
  });
  headless().PushKey(Key::kReturn);
  RunScript();
  ASSERT_EQ(boxes_seen_.size(), 1u);
  EXPECT_EQ(form_->spin->Text(), "0");
  EXPECT_EQ(form_->senders.size(), 1u);
  EXPECT_TRUE(form_->Active());
  EXPECT_EQ(form_->FocusedControl(), form_->BitBtn1);
  EXPECT_EQ(headless().ActiveWindow(), main_id_);
}

TEST_F(ApplicationTest, ClosingRightAfterAReportEndsTheApplication) {
  FailNextPress(base::Exception("x"), [this](MessageBox&) {
    headless().PushKey(Key::kReturn);  // closes the box
    headless().PushClose(main_id_);
    headless().PushKey(Key::kReturn);  // would press again if the loop went on
  });
  headless().PushKey(Key::kReturn);
  app().Run();
  EXPECT_TRUE(app().Terminated());
  EXPECT_EQ(form_->senders.size(), 1u);
}

TEST_F(ApplicationTest, QuitWhileTheBoxIsOpenEndsBothLoops) {
  FailNextPress(base::Exception("x"), [this](MessageBox&) {
    headless().PushQuit();
    headless().PushKey(Key::kReturn);
  });
  headless().PushKey(Key::kReturn);
  app().Run();
  EXPECT_TRUE(app().Terminated());
  EXPECT_EQ(form_->senders.size(), 1u);
}

TEST_F(ApplicationTest, FailureInATimerIsReportedAndEndsTheMouseCapture) {
  headless().PushMouseDown(main_id_, form_->BitBtn1->Left() + 5, form_->BitBtn1->Top() + 5);
  app().ProcessMessages();
  ASSERT_EQ(form_->CaptureControl(), form_->BitBtn1);
  ASSERT_TRUE(form_->BitBtn1->Hot());
  app().StartTimer(0, 0, [this] {
    NextPass([this] {
      ASSERT_NE(OpenBox(app()), nullptr);
      boxes_seen_.push_back({OpenBox(app())->Caption(), OpenBox(app())->Text()});
      EXPECT_EQ(form_->CaptureControl(), nullptr);
      // Nothing behind the box shows itself as under the pointer.
      EXPECT_FALSE(form_->BitBtn1->Hot());
      headless().PushKey(Key::kEscape);
    });
    throw std::runtime_error("timer failed");
  });
  RunScript();
  ASSERT_EQ(boxes_seen_.size(), 1u);
  EXPECT_EQ(boxes_seen_[0].text, "timer failed.");
  EXPECT_FALSE(form_->BitBtn1->Down());
}

// A form whose constructor looks at the reference CreateForm fills.
class TProbeForm : public TForm {
 public:
  explicit TProbeForm(TApplication& application) : TForm(application) {
    seen_in_constructor = reference == this;
    if (fail_in_constructor) throw base::Exception("constructor failed");
  }
  static const FormClassInfo& ClassInfo() {
    static const FormClassInfo info{
        "TProbeForm", [] { return std::string_view(description); }, {}, {}};
    return info;
  }
  static inline TProbeForm* reference = nullptr;
  static inline bool seen_in_constructor = false;
  static inline bool fail_in_constructor = false;
  static inline std::string description = "object Probe: TProbeForm\n  Caption = 'Probe'\nend\n";
};

TEST(CreateFormTest, TheReferenceHoldsTheFormBeforeItsConstructorRunsAndIsEmptiedOnFailure) {
  AppHarness harness;
  TProbeForm::fail_in_constructor = false;
  harness.app->CreateForm(TProbeForm::reference);
  EXPECT_TRUE(TProbeForm::seen_in_constructor);
  ASSERT_NE(TProbeForm::reference, nullptr);
  EXPECT_EQ(TProbeForm::reference->Caption(), "Probe");
  EXPECT_EQ(harness.app->MainForm(), TProbeForm::reference);

  // A second form is no main form.
  TProbeForm* second = nullptr;
  TProbeForm* const main = TProbeForm::reference;
  harness.app->CreateForm(TProbeForm::reference);
  second = TProbeForm::reference;
  EXPECT_NE(second, main);
  EXPECT_EQ(harness.app->MainForm(), main);

  TProbeForm::fail_in_constructor = true;
  TProbeForm::seen_in_constructor = false;
  EXPECT_THROW(harness.app->CreateForm(TProbeForm::reference), base::Exception);
  EXPECT_TRUE(TProbeForm::seen_in_constructor);
  EXPECT_EQ(TProbeForm::reference, nullptr);
  EXPECT_EQ(harness.app->Forms().size(), 2u);
  TProbeForm::fail_in_constructor = false;
  TProbeForm::reference = nullptr;
}

}  // namespace
}  // namespace ui
