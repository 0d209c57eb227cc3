/*
 * Exercises HeadlessPlatform, a platform with no display whose clock moves only when WaitEvent
 * waits and whose events come from a script the test pushes. Windows it creates turn Show, Raise,
 * Hide, resizes and density changes into queued events. Whatever an application sets on them or on
 * the platform is kept for the test to read through WindowState and accessors, even after the
 * window is destroyed. That covers frames, pixels, title, icon, clipboard, beeps, failure boxes
 * and accessibility data.
 */
#include "platform/headless/headless_platform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
namespace {

using Type = Event::Type;

// Every window gets the title "Form2" from its options, so a later SetTitle can be told apart from
// options.title.
WindowOptions Options(int width, int height, std::optional<WindowId> owner = std::nullopt) {
  WindowOptions options;
  options.title = "Form2";
  options.width = width;
  options.height = height;
  options.owner = owner;
  return options;
}

// The (type, window) pairs of every event waiting, taken from the queue.
std::vector<std::pair<Type, WindowId>> Drain(HeadlessPlatform& platform) {
  // A zero timeout returns nothing once no event is due, which ends the loop; events scripted for
  // later are not returned.
  std::vector<std::pair<Type, WindowId>> events;
  while (auto event = platform.WaitEvent(0)) events.emplace_back(event->type, event->window);
  return events;
}

TEST(HeadlessPlatformTest, WaitsOnTheFakeClock) {
  HeadlessPlatform platform;
  // NowMs begins at HeadlessPlatform::kStartMs, as the idle test shows; this test only uses
  // offsets from it.
  const std::uint64_t start = platform.NowMs();

  // Nothing queued: the wait takes its whole timeout.
  EXPECT_FALSE(platform.WaitEvent(250).has_value());
  EXPECT_EQ(platform.NowMs(), start + 250);

  // An event due later than the timeout is not returned yet.
  Event later;
  later.type = Type::kCloseRequested;
  // The clock stands at start + 250, so this event falls due at start + 650.
  platform.PushAfter(400, later);
  EXPECT_FALSE(platform.WaitEvent(100).has_value());
  EXPECT_EQ(platform.NowMs(), start + 350);

  // Within the timeout the wait ends when the event is due, not at the timeout.
  auto event = platform.WaitEvent(1000);
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->type, Type::kCloseRequested);
  // The 1000 ms wait used only 300 of them, from start + 350 to the due time.
  EXPECT_EQ(platform.NowMs(), start + 650);

  // Without a timeout the clock jumps to the next event.
  platform.PushAfter(30, later);
  ASSERT_TRUE(platform.WaitEvent(-1).has_value());
  // Due at start + 680, 30 after the clock, and reached at once by a wait of -1.
  EXPECT_EQ(platform.NowMs(), start + 680);
}

TEST(HeadlessPlatformTest, EventsComeByDueTimeThenInPushOrder) {
  HeadlessPlatform platform;
  Event a;
  a.type = Type::kMouseMove;
  a.x = 1;
  Event b = a;
  b.x = 2;
  Event c = a;
  c.x = 3;
  platform.PushAfter(50, a);
  // b is pushed without delay, so it comes before a even though it was pushed after it.
  platform.Push(b);
  // c falls due at the same time as a and so follows it by push order, giving 2, 1, 3.
  platform.PushAfter(50, c);
  std::vector<int> order;
  while (auto event = platform.WaitEvent(-1)) order.push_back(event->x);
  EXPECT_EQ(order, (std::vector<int>{2, 1, 3}));
}

TEST(HeadlessPlatformTest, ExhaustedScriptEndsWaitsWithoutTimeout) {
  HeadlessPlatform platform;
  platform.PushQuit();
  // A queued event is enough to keep the script open.
  EXPECT_FALSE(platform.ScriptExhausted());
  ASSERT_TRUE(platform.WaitEvent(-1).has_value());
  // Taking the last event does not yet count as exhaustion; only a later wait that finds nothing
  // does.
  EXPECT_FALSE(platform.ScriptExhausted());

  const std::uint64_t before = platform.NowMs();
  EXPECT_FALSE(platform.WaitEvent(-1).has_value());
  EXPECT_TRUE(platform.ScriptExhausted());
  // On an exhausted script, a wait without timeout returns at once instead of moving the clock.
  EXPECT_EQ(platform.NowMs(), before);

  // Pushing again reopens the script.
  platform.PushText("1");
  EXPECT_FALSE(platform.ScriptExhausted());

  HeadlessPlatform quitting;
  quitting.SetQuitWhenExhausted(true);
  // With SetQuitWhenExhausted the empty script yields kQuit, even to a wait that has a timeout.
  const auto quit = quitting.WaitEvent(500);
  ASSERT_TRUE(quit.has_value());
  EXPECT_EQ(quit->type, Type::kQuit);
}

// Quitting when idle ends only a wait that would block for good: a wait with a timeout
// still lets the clock run to it, as a loop with a timer left needs. Every wait is logged.
TEST(HeadlessPlatformTest, QuitsWhenIdleOnlyForAWaitWithoutTimeoutAndLogsEveryWait) {
  HeadlessPlatform platform;
  platform.SetQuitWhenIdle(true);
  // Due at kStartMs + 100.
  platform.PushAfter(100, Event::Exposed(7));

  // Waiting 50 ms ends with no event, with the exposure still 50 ms ahead.
  EXPECT_FALSE(platform.WaitEvent(50).has_value());
  // Something is still scripted, so the wait without timeout runs the clock on to it instead of
  // quitting.
  const std::optional<Event> due = platform.WaitEvent(-1);
  ASSERT_TRUE(due.has_value());
  EXPECT_EQ(due->type, Type::kExposed);
  EXPECT_EQ(platform.NowMs(), HeadlessPlatform::kStartMs + 100);
  EXPECT_FALSE(platform.WaitEvent(30).has_value());
  EXPECT_EQ(platform.NowMs(), HeadlessPlatform::kStartMs + 130);
  // Now nothing is left and the wait has no timeout; this is the one case that turns into kQuit.
  const std::optional<Event> idle = platform.WaitEvent(-1);
  ASSERT_TRUE(idle.has_value());
  EXPECT_EQ(idle->type, Type::kQuit);

  // Waits records the timeout of each call to WaitEvent, in call order, whatever the wait
  // returned.
  EXPECT_EQ(platform.Waits(), (std::vector<int>{50, -1, 30, -1}));
}

TEST(HeadlessPlatformDeathTest, StopsALoopThatWaitsOnForever) {
  // The platform itself stops a loop that keeps waiting on nothing, with one of the two messages
  // the pattern accepts.
  EXPECT_DEATH(
      {
        HeadlessPlatform platform;
        for (;;) platform.WaitEvent(-1);
      },
      "script is exhausted|waits in a row found no event");
}

TEST(HeadlessPlatformTest, ShowingAndRaisingActivateLikeAWindowManager) {
  HeadlessPlatform platform;
  auto main_window = platform.CreateWindow(Options(728, 592));
  const WindowId main_id = main_window->Id();
  // A new window starts hidden and queues nothing.
  EXPECT_FALSE(platform.WindowState(main_id).visible);
  EXPECT_TRUE(Drain(platform).empty());

  main_window->Show();
  // Showing a window makes it the active one and queues its exposure before its focus.
  EXPECT_EQ(platform.ActiveWindow(), main_id);
  EXPECT_EQ(Drain(platform), (std::vector<std::pair<Type, WindowId>>{
                                 {Type::kExposed, main_id}, {Type::kFocusGained, main_id}}));

  // The dialog's owner is the main window, which takes the focus back when the dialog is closed.
  auto dialog = platform.CreateWindow(Options(300, 120, main_id));
  const WindowId dialog_id = dialog->Id();
  dialog->Raise();  // hidden: refused
  EXPECT_EQ(platform.ActiveWindow(), main_id);
  dialog->Show();
  dialog->Raise();  // already active: nothing new
  // Showing the dialog activated it: the main window loses the focus before the dialog gains it,
  // and the redundant Raise added nothing.
  EXPECT_EQ(Drain(platform),
            (std::vector<std::pair<Type, WindowId>>{{Type::kExposed, dialog_id},
                                                    {Type::kFocusLost, main_id},
                                                    {Type::kFocusGained, dialog_id}}));

  // Closing the dialog gives the focus back to its owner, and the dialog hears no more.
  platform.PushClose(dialog_id);
  // Destroying the window drops the close request queued for it, while its state stays readable
  // and marked destroyed.
  dialog.reset();
  EXPECT_TRUE(platform.WindowState(dialog_id).destroyed);
  EXPECT_EQ(platform.ActiveWindow(), main_id);
  EXPECT_EQ(Drain(platform),
            (std::vector<std::pair<Type, WindowId>>{{Type::kFocusGained, main_id}}));

  main_window->Hide();
  // With no window active, ActiveWindow reports 0.
  EXPECT_EQ(platform.ActiveWindow(), 0u);
  EXPECT_EQ(Drain(platform), (std::vector<std::pair<Type, WindowId>>{{Type::kFocusLost, main_id}}));
}

TEST(HeadlessPlatformTest, KeysGoToTheWindowActiveWhenTheyAreTaken) {
  HeadlessPlatform platform;
  auto first = platform.CreateWindow(Options(100, 100));
  auto second = platform.CreateWindow(Options(100, 100));
  first->Show();
  Drain(platform);
  // The third argument marks the key as a repeat; at this point the first window is the active
  // one.
  platform.PushKeyDown(Key::kUp, kShift, true);
  second->Show();  // activates the second window after the key was scripted
  platform.PushText("7");
  std::vector<Event> keys;
  while (auto event = platform.WaitEvent(0)) {
    if (event->type == Type::kKeyDown || event->type == Type::kTextInput) keys.push_back(*event);
  }
  ASSERT_EQ(keys.size(), 2u);
  // Both events name the second window, so the target is chosen when WaitEvent hands an event out,
  // not when it is pushed.
  EXPECT_EQ(keys[0].window, second->Id());
  EXPECT_EQ(keys[0].key, Key::kUp);
  EXPECT_EQ(keys[0].modifiers, kShift);
  EXPECT_TRUE(keys[0].repeat);
  EXPECT_EQ(keys[1].window, second->Id());
  EXPECT_EQ(keys[1].text, "7");
}

TEST(HeadlessPlatformTest, DoubleClickIsTwoClicksTheSecondCountingTwo) {
  HeadlessPlatform platform;
  // The window id is taken as given, though no window 3 exists; each press and release carries the
  // position, and the click count goes 1, then 2.
  platform.PushDoubleClick(3, 10, 20);
  std::vector<std::pair<Type, int>> clicks;
  while (auto event = platform.WaitEvent(0)) {
    EXPECT_EQ(event->window, 3u);
    EXPECT_EQ(event->x, 10);
    EXPECT_EQ(event->y, 20);
    clicks.emplace_back(event->type, event->clicks);
  }
  EXPECT_EQ(
      clicks,
      (std::vector<std::pair<Type, int>>{
          {Type::kMouseDown, 1}, {Type::kMouseUp, 1}, {Type::kMouseDown, 2}, {Type::kMouseUp, 2}}));
}

TEST(HeadlessPlatformTest, KeepsTheLastFrameWithoutPadding) {
  HeadlessPlatform platform;
  auto window = platform.CreateWindow(Options(3, 2));
  // Rows of 3 pixels in a canvas 4 pixels wide.
  const std::vector<std::uint32_t> canvas = {1, 2, 3, 0xDEAD, 4, 5, 6, 0xBEEF};
  // The pitch is in bytes: 16 is 4 pixels of 4 bytes, so the fourth word of each row is padding
  // that the frame leaves out.
  window->Present(canvas.data(), 3, 2, 4 * 4);
  // A second present replaces the frame and raises frame_count to 2.
  window->Present(canvas.data(), 3, 2, 4 * 4);
  const HeadlessWindowState& state = platform.WindowState(window->Id());
  EXPECT_EQ(state.frame_count, 2);
  EXPECT_EQ(state.frame_width, 3);
  EXPECT_EQ(state.frame_height, 2);
  EXPECT_EQ(state.frame, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));
}

TEST(HeadlessPlatformTest, WindowsOwnPixelsKeepWhatWasDrawnUntilTheSizeChanges) {
  HeadlessPlatform platform;
  auto window = platform.CreateWindow(Options(3, 2));
  const std::optional<PixelBuffer> pixels = window->Pixels();
  ASSERT_TRUE(pixels.has_value());
  EXPECT_EQ(pixels->width, 3);
  EXPECT_EQ(pixels->height, 2);
  // The window's own pixels have no padding: the pitch is exactly width × 4 bytes.
  EXPECT_EQ(pixels->pitch_bytes, 3 * 4);
  // Writes go straight into the window's memory, and PresentPixels then makes them the frame.
  for (std::uint32_t i = 0; i < 6; ++i) pixels->pixels[i] = i + 1;
  window->PresentPixels();
  const HeadlessWindowState& state = platform.WindowState(window->Id());
  EXPECT_EQ(state.frame_count, 1);
  EXPECT_EQ(state.frame_width, 3);
  EXPECT_EQ(state.frame, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));

  // Asked again, they are the same pixels with what was drawn.
  const std::optional<PixelBuffer> again = window->Pixels();
  ASSERT_TRUE(again.has_value());
  // The same pointer as before, so whatever was drawn is still there.
  EXPECT_EQ(again->pixels, pixels->pixels);
  EXPECT_EQ(again->pixels[5], 6u);

  // A change of size, even back to the size before, makes them anew and empty.
  window->SetClientSize(4, 1);
  // Back at 3 × 2 after 4 × 1, the buffer is still remade and holds six zeros.
  window->SetClientSize(3, 2);
  const std::optional<PixelBuffer> remade = window->Pixels();
  ASSERT_TRUE(remade.has_value());
  EXPECT_EQ(remade->width, 3);
  EXPECT_EQ(remade->height, 2);
  EXPECT_EQ(std::vector<std::uint32_t>(remade->pixels, remade->pixels + 6),
            std::vector<std::uint32_t>(6, 0));
  // A resize by the user remakes the buffer as well, here as 5 × 4, and presenting it gives 20
  // zero pixels.
  platform.ResizeByUser(window->Id(), 5, 4);
  const std::optional<PixelBuffer> larger = window->Pixels();
  ASSERT_TRUE(larger.has_value());
  EXPECT_EQ(larger->width, 5);
  EXPECT_EQ(larger->height, 4);
  window->PresentPixels();
  // state is a reference into the platform, so it shows the second frame without being fetched
  // again.
  EXPECT_EQ(state.frame_count, 2);
  EXPECT_EQ(state.frame, std::vector<std::uint32_t>(20, 0));
}

TEST(HeadlessPlatformTest, WindowsCanBeSetToKeepNoPixels) {
  HeadlessPlatform platform;
  // Set before the window is made, so this window gets no buffer and Pixels returns nothing.
  platform.SetWindowsKeepPixels(false);
  auto window = platform.CreateWindow(Options(3, 2));
  EXPECT_FALSE(window->Pixels().has_value());
}

TEST(HeadlessPlatformTest, EveryChangeOfSizeIsReported) {
  HeadlessPlatform platform;
  auto window = platform.CreateWindow(Options(728, 592));
  const WindowId id = window->Id();
  window->SetClientSize(910, 740);
  window->SetClientSize(910, 740);  // no change, no event
  // A requested height of 0 is reported as 1.
  platform.ResizeByUser(id, 400, 0);
  // SetBounds also moves the window to (5, 6), but only its new size is reported.
  window->SetBounds(5, 6, 300, 200);
  std::vector<std::pair<int, int>> sizes;
  while (auto event = platform.WaitEvent(0)) {
    ASSERT_EQ(event->type, Type::kResized);
    EXPECT_EQ(event->window, id);
    sizes.emplace_back(event->width, event->height);
  }
  // Three events for four calls, because the repeated size added none.
  EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{910, 740}, {400, 1}, {300, 200}}));
  int width = 0;
  int height = 0;
  window->GetClientSize(width, height);
  EXPECT_EQ(width, 300);
  EXPECT_EQ(height, 200);
  EXPECT_EQ(platform.WindowState(id).x, 5);
  EXPECT_EQ(platform.WindowState(id).y, 6);
}

TEST(HeadlessPlatformTest, DensityOfTheDesktopAndOfAMonitor) {
  HeadlessPlatform platform;
  // Window id 0 asks for the desktop's density, which is 96 at start.
  EXPECT_EQ(platform.PixelsPerInch(0), 96);
  auto first = platform.CreateWindow(Options(10, 10));
  auto second = platform.CreateWindow(Options(10, 10));
  auto gone = platform.CreateWindow(Options(10, 10));
  // The destroyed window gets no density event below.
  gone.reset();

  // Each living window hears of the change, in order of creation.
  platform.ChangePixelsPerInch(120);
  EXPECT_EQ(platform.PixelsPerInch(first->Id()), 120);
  EXPECT_EQ(Drain(platform),
            (std::vector<std::pair<Type, WindowId>>{{Type::kDensityChanged, first->Id()},
                                                    {Type::kDensityChanged, second->Id()}}));

  // The second window moves to a monitor of its own density; the desktop's next change
  // no longer concerns it.
  platform.SetWindowPixelsPerInch(second->Id(), 144);
  // The second window's own density change queued its event first; the desktop change then reaches
  // only the first window.
  platform.ChangePixelsPerInch(96);
  EXPECT_EQ(platform.PixelsPerInch(first->Id()), 96);
  EXPECT_EQ(platform.PixelsPerInch(second->Id()), 144);
  EXPECT_EQ(Drain(platform),
            (std::vector<std::pair<Type, WindowId>>{{Type::kDensityChanged, second->Id()},
                                                    {Type::kDensityChanged, first->Id()}}));
}

TEST(HeadlessPlatformTest, KeepsWhatTheApplicationShowedRangAndCopied) {
  HeadlessPlatform platform;
  auto window = platform.CreateWindow(Options(10, 10));
  // SetTitle changes the title shown, while options.title keeps the one given at creation.
  window->SetTitle("Dashboard");
  IconImage icon;
  icon.width = 1;
  icon.height = 1;
  icon.pixels = {0xFF123456u};
  window->SetIcon({icon});
  window->SetCursor(Cursor::kIBeam);
  platform.Beep();
  // Beeps are counted, not just flagged.
  platform.Beep();
  platform.SetClipboardText("-12");
  // Recorded for the test instead of being shown.
  platform.ShowFatalMessage("Application Error", "EPlatformError: Cannot open the display");
  platform.SetExecutablePath("/opt/car.display.exe");

  const HeadlessWindowState& state = platform.WindowState(window->Id());
  EXPECT_EQ(state.title, "Dashboard");
  EXPECT_EQ(state.options.title, "Form2");
  ASSERT_EQ(state.icon.size(), 1u);
  EXPECT_EQ(state.icon[0].pixels[0], 0xFF123456u);
  EXPECT_EQ(state.cursor, Cursor::kIBeam);
  EXPECT_EQ(platform.BeepCount(), 2);
  EXPECT_EQ(platform.GetClipboardText(), "-12");
  ASSERT_EQ(platform.FatalMessages().size(), 1u);
  EXPECT_EQ(platform.FatalMessages()[0].title, "Application Error");
  EXPECT_EQ(platform.ExecutablePath(), "/opt/car.display.exe");
  // An id never handed out throws std::out_of_range, while destroyed windows, as in earlier tests,
  // stay readable.
  EXPECT_THROW(platform.WindowState(99), std::out_of_range);
}

// Without a box of the system's the call shows nothing; with one it behaves as Windows'
// does: the box takes the activation and disables its owner while it is open, and gives
// both back after, but only to an owner that it found enabled.
TEST(HeadlessPlatformTest, SystemFailureBoxIsModalToItsOwnerAsOnWindows) {
  HeadlessPlatform platform;
  auto main = platform.CreateWindow(Options(10, 10));
  main->Show();
  Drain(platform);
  // With no system box set up yet, the call returns false and records nothing.
  EXPECT_FALSE(platform.ShowFailureBox(main->Id(), "dashboard", "x."));
  EXPECT_TRUE(platform.FailureBoxes().empty());

  platform.SetSystemFailureBox(true);
  int watched = 0;
  // The watcher runs while the box is open, so it sees the state a modal box leaves behind.
  platform.SetFailureBoxWatcher([&](const HeadlessPlatform::FailureBox& box) {
    ++watched;
    EXPECT_EQ(box.owner, main->Id());
    EXPECT_TRUE(platform.FailureBoxOpen());
    EXPECT_EQ(platform.ActiveWindow(), 0u);
    EXPECT_FALSE(platform.WindowState(main->Id()).enabled);
  });
  // The box gave the activation back, so main loses the focus and then regains it.
  EXPECT_TRUE(platform.ShowFailureBox(main->Id(), "dashboard", "enabled"));
  EXPECT_FALSE(platform.FailureBoxOpen());
  EXPECT_TRUE(platform.WindowState(main->Id()).enabled);
  EXPECT_EQ(platform.ActiveWindow(), main->Id());
  EXPECT_EQ(Drain(platform),
            (std::vector<std::pair<Type, WindowId>>{{Type::kFocusLost, main->Id()},
                                                    {Type::kFocusGained, main->Id()}}));

  main->SetEnabled(false);
  // The owner was found disabled, so it stays disabled afterwards and is not activated again:
  // ActiveWindow stays 0.
  EXPECT_TRUE(platform.ShowFailureBox(main->Id(), "dashboard", "disabled"));
  EXPECT_FALSE(platform.WindowState(main->Id()).enabled);
  EXPECT_EQ(platform.ActiveWindow(), 0u);
  // Both boxes were watched, and both are kept in order.
  EXPECT_EQ(watched, 2);
  ASSERT_EQ(platform.FailureBoxes().size(), 2u);
  EXPECT_EQ(platform.FailureBoxes()[0].title, "dashboard");
  EXPECT_EQ(platform.FailureBoxes()[1].text, "disabled");
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Gives fixed answers only; the tests compare its address, not its contents.
class StubObject final : public AccessibleObject {
 public:
  AccessibleRole Role() const override { return AccessibleRole::kFrame; }
  std::string Name() const override { return "Form2"; }
  std::uint32_t States() const override { return 0; }
  AccessibleRect Bounds() const override { return {}; }
  AccessibleObject* Parent() const override { return nullptr; }
};

TEST(HeadlessPlatformTest, KeepsEachWindowsTreeAndWhatWasAnnouncedAfterTheWindowGoes) {
  HeadlessPlatform platform;
  platform.SetApplicationName("dashboard");
  EXPECT_EQ(platform.ApplicationName(), "dashboard");
  StubObject root;
  auto window = platform.CreateWindow(Options(100, 80));
  const WindowId id = window->Id();
  EXPECT_EQ(platform.WindowState(id).accessible_root, nullptr);
  window->SetAccessibleRoot(&root);
  EXPECT_EQ(platform.WindowState(id).accessible_root, &root);
  AccessibleEvent focus;
  focus.type = AccessibleEvent::Type::kFocusChanged;
  AccessibleEvent text;
  text.type = AccessibleEvent::Type::kTextInserted;
  text.object = &root;
  text.offset = 2;
  text.length = 1;
  text.text = "5";
  window->NotifyAccessible(focus);
  window->NotifyAccessible(text);
  // This is the second change of root, and accessible_root_changes counts both.
  window->SetAccessibleRoot(nullptr);
  // Events and counts recorded for the window remain in its state after it is destroyed.
  window.reset();
  const HeadlessWindowState& state = platform.WindowState(id);
  EXPECT_EQ(state.accessible_root, nullptr);
  EXPECT_EQ(state.accessible_root_changes, 2);
  ASSERT_EQ(state.accessible_events.size(), 2u);
  EXPECT_EQ(state.accessible_events[0].type, AccessibleEvent::Type::kFocusChanged);
  EXPECT_EQ(state.accessible_events[1].object, &root);
  EXPECT_EQ(state.accessible_events[1].offset, 2);
  EXPECT_EQ(state.accessible_events[1].text, "5");
}

TEST(HeadlessPlatformTest, ActionsOfAssistiveTechnologyComeAsScriptedEvents) {
  HeadlessPlatform platform;
  StubObject object;
  auto window = platform.CreateWindow(Options(100, 80));
  // The action arrives as a queued kAccessibleAction event that carries the window, the object and
  // the action index unchanged.
  platform.PushAccessibleAction(window->Id(), &object, 3);
  const std::optional<Event> event = platform.WaitEvent(0);
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->type, Type::kAccessibleAction);
  EXPECT_EQ(event->window, window->Id());
  EXPECT_EQ(event->accessible, &object);
  EXPECT_EQ(event->action, 3);
}

}  // namespace
}  // namespace platform
