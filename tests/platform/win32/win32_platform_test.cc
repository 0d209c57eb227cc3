/*
 * Tests the Win32 platform by creating real windows through a fixture-owned Win32Platform, sending
 * or posting system messages at their handles, and then emptying the platform's event queue to
 * check both the events and the windows' real state. Most tests follow one order: make the
 * windows, Drain away what their creation queued, act, then Drain and compare. Hook procedures
 * installed on the test thread watch for menu loops and message boxes, record what they see in
 * file-level globals that each watch resets, and close those modal loops so no test blocks. The
 * startup test runs this same executable again as a child process and reads its exit code.
 */
#include "platform/win32/win32_platform.h"

#include <dlgs.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/utf8.h"
#include "platform/native_platform.h"
#include "platform/win32/win32_window.h"

// The Win32 platform on the system's own windows. Messages are sent or posted to the
// windows as the system would; everything the system does in answer happens on this
// thread before the next look at the queue, so no test waits for time to pass.
namespace platform {
namespace {

using Type = Event::Type;

// Each test gets a fresh Win32Platform in platform_, and every window a test makes comes from it,
// so those windows' messages feed that platform's queue.
class Win32PlatformTest : public ::testing::Test {
 protected:
  // Every event that has arrived, in order, leaving none behind.
  std::vector<Event> Drain() {
    // WaitEvent with a timeout of 0 returns at once with nothing when the queue is empty, so this
    // loop ends without ever blocking.
    std::vector<Event> events;
    while (std::optional<Event> event = platform_.WaitEvent(0)) events.push_back(*event);
    return events;
  }

  // Windows default to resizable and unowned, that is top-level; passing an owner makes an owned
  // dialog-style window. The title is always "Test", which the first test reads back.
  std::unique_ptr<Window> Make(int width, int height, bool resizable = true,
                               std::optional<WindowId> owner = std::nullopt) {
    WindowOptions options;
    options.title = "Test";
    options.width = width;
    options.height = height;
    options.resizable = resizable;
    options.owner = owner;
    return platform_.CreateWindow(options);
  }

  // Assumes CreateWindow returned a Win32Window; the cast is unchecked, so a window of any other
  // type would be undefined behaviour here.
  static HWND HandleOf(const std::unique_ptr<Window>& window) {
    return static_cast<const Win32Window&>(*window).Handle();
  }

  // Keeps the events of one type in their arrival order, so tests can index the nth event of that
  // kind.
  static std::vector<Event> OfType(const std::vector<Event>& events, Type type) {
    std::vector<Event> result;
    for (const Event& event : events) {
      if (event.type == type) result.push_back(event);
    }
    return result;
  }

  // WM_KEYDOWN and WM_CHAR traffic also yields text events, so key tests filter down to key downs
  // and ups before comparing sequences.
  static std::vector<Event> KeysOnly(const std::vector<Event>& events) {
    std::vector<Event> keys;
    for (const Event& event : events) {
      if (event.type == Type::kKeyDown || event.type == Type::kKeyUp) keys.push_back(event);
    }
    return keys;
  }

  // Reduces events to their types so a whole sequence can be compared with one ASSERT_EQ and
  // printed when it fails.
  static std::vector<Type> Types(const std::vector<Event>& events) {
    std::vector<Type> types;
    for (const Event& event : events) types.push_back(event.type);
    return types;
  }

  Win32Platform platform_;
};

TEST_F(Win32PlatformTest, CreatesWindowsWithTheInnerSizeAskedFor) {
  // Serves only as the owner for the two owned cases below; its own size is never checked here.
  auto main = Make(728, 592);
  const struct {
    int width, height;
    bool resizable, owned;
    const char* name;
  } cases[] = {
      {640, 480, true, false, "resizable main window"},
      {300, 200, false, false, "fixed main window"},
      {320, 140, false, true, "fixed dialog"},
      {400, 300, true, true, "resizable dialog"},
  };
  // Each case passes only when both the platform's GetClientSize and the system's GetClientRect
  // report exactly the asked size, so the frame must be added outside the inner area for all four
  // frame kinds.
  for (const auto& c : cases) {
    auto window = Make(c.width, c.height, c.resizable,
                       c.owned ? std::optional<WindowId>(main->Id()) : std::nullopt);
    int width = 0;
    int height = 0;
    window->GetClientSize(width, height);
    EXPECT_EQ(width, c.width) << c.name;
    EXPECT_EQ(height, c.height) << c.name;
    RECT client{};
    GetClientRect(HandleOf(window), &client);
    EXPECT_EQ(client.right, c.width) << c.name;
    EXPECT_EQ(client.bottom, c.height) << c.name;
  }
  wchar_t title[64] = {};
  GetWindowTextW(HandleOf(main), title, 64);
  EXPECT_STREQ(title, L"Test");
  // The title is given as UTF-8 and read back as UTF-16; the last character lies outside the BMP,
  // so it has to arrive as a surrogate pair, which L"\U0001F600" also is in a 16-bit wchar_t
  // string.
  main->SetTitle(
      "Gr\xc3\xbc\xc3\x9f"
      "e \xf0\x9f\x98\x80");
  GetWindowTextW(HandleOf(main), title, 64);
  EXPECT_STREQ(title, L"Gr\u00fc\u00dfe \U0001F600");
  // Being made is no change of size.
  EXPECT_TRUE(OfType(Drain(), Type::kResized).empty());
}

// A fixed main window keeps its minimize box but loses the thick frame and maximize box; owned
// windows lose both boxes whether resizable or not, and every kind keeps the system menu.
TEST_F(Win32PlatformTest, FramesFitTheKindOfWindow) {
  auto main = Make(728, 592);
  const struct {
    bool resizable, owned;
    bool thick_frame, maximize_box, minimize_box;
    const char* name;
  } cases[] = {
      {true, false, true, true, true, "resizable main window"},
      {false, false, false, false, true, "fixed main window"},
      {false, true, false, false, false, "fixed dialog"},
      {true, true, true, false, false, "resizable dialog"},
  };
  for (const auto& c : cases) {
    auto window =
        Make(200, 100, c.resizable, c.owned ? std::optional<WindowId>(main->Id()) : std::nullopt);
    const LONG_PTR style = GetWindowLongPtrW(HandleOf(window), GWL_STYLE);
    const LONG_PTR ex_style = GetWindowLongPtrW(HandleOf(window), GWL_EXSTYLE);
    EXPECT_EQ((style & WS_THICKFRAME) != 0, c.thick_frame) << c.name;
    EXPECT_EQ((style & WS_MAXIMIZEBOX) != 0, c.maximize_box) << c.name;
    EXPECT_EQ((style & WS_MINIMIZEBOX) != 0, c.minimize_box) << c.name;
    EXPECT_NE(style & WS_SYSMENU, 0) << c.name;
    // Windows must start hidden, so a later Show is the first thing that places them on the
    // screen.
    EXPECT_EQ(style & WS_VISIBLE, 0) << c.name << ": made hidden";
    // Owned windows have no taskbar button of their own.
    EXPECT_EQ(GetWindow(HandleOf(window), GW_OWNER), c.owned ? HandleOf(main) : nullptr) << c.name;
    // Together with the owner check above, the absence of WS_EX_APPWINDOW keeps owned windows off
    // the taskbar.
    EXPECT_EQ(ex_style & WS_EX_APPWINDOW, 0) << c.name;
  }
}

TEST_F(Win32PlatformTest, DialogOpensCentredOnItsOwner) {
  auto main = Make(600, 400);
  main->Show();
  // SetBounds takes the outer rectangle, so here the owner spans 100..900 by 80..680 before it
  // moves.
  main->SetBounds(100, 80, 800, 600);
  auto dialog = Make(300, 120, false, main->Id());
  // The owner moves after the dialog was made: the dialog follows when it is shown.
  main->SetBounds(200, 150, 800, 600);
  // After the move the owner spans 200..1000 by 150..750, so the dialog's centre must come out at
  // about (600, 450); the tolerance of 1 allows for the integer halving of odd widths.
  dialog->Show();
  RECT owner{};
  RECT own{};
  GetWindowRect(HandleOf(main), &owner);
  GetWindowRect(HandleOf(dialog), &own);
  EXPECT_NEAR((own.left + own.right) / 2, (owner.left + owner.right) / 2, 1);
  EXPECT_NEAR((own.top + own.bottom) / 2, (owner.top + owner.bottom) / 2, 1);
  EXPECT_TRUE(IsWindowVisible(HandleOf(dialog)));
}

TEST_F(Win32PlatformTest, SetBoundsTakesOuterBoundsAndSetClientSizeTheInnerArea) {
  auto window = Make(300, 200);
  // GetWindowRect covers the frame as well, so the outer width of 500 includes the borders and
  // title bar.
  window->SetBounds(50, 60, 500, 400);
  RECT outer{};
  GetWindowRect(HandleOf(window), &outer);
  EXPECT_EQ(outer.left, 50);
  EXPECT_EQ(outer.top, 60);
  EXPECT_EQ(outer.right - outer.left, 500);
  EXPECT_EQ(outer.bottom - outer.top, 400);
  // Clears the kResized that SetBounds may have queued, so the count below sees only what
  // SetClientSize caused.
  Drain();
  window->SetClientSize(333, 222);
  int width = 0;
  int height = 0;
  window->GetClientSize(width, height);
  EXPECT_EQ(width, 333);
  EXPECT_EQ(height, 222);
  // Exactly one kResized carrying the new inner size must follow SetClientSize.
  const std::vector<Event> resized = OfType(Drain(), Type::kResized);
  ASSERT_EQ(resized.size(), 1u);
  EXPECT_EQ(resized[0].window, window->Id());
  EXPECT_EQ(resized[0].width, 333);
  EXPECT_EQ(resized[0].height, 222);
}

TEST_F(Win32PlatformTest, EveryWayOfClosingBecomesACloseRequestAndLeavesTheWindow) {
  const struct {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    const char* name;
  } cases[] = {
      {WM_CLOSE, 0, 0, "close message"},
      {WM_SYSCOMMAND, SC_CLOSE, 0, "system menu's Close"},
      // Alt held: context bit 29. The system's default handling makes it a close.
      {WM_SYSKEYDOWN, VK_F4, 0x203E0001, "Alt+F4"},
  };
  // A fresh shown window for each case, so a close that wrongly destroyed or hid an earlier window
  // cannot affect the next case.
  for (const auto& c : cases) {
    auto window = Make(200, 100);
    window->Show();
    Drain();
    // Posted rather than sent, so the message goes through the queue and its default handling just
    // as real input would.
    PostMessageW(HandleOf(window), c.message, c.wparam, c.lparam);
    const std::vector<Event> closes = OfType(Drain(), Type::kCloseRequested);
    ASSERT_EQ(closes.size(), 1u) << c.name;
    EXPECT_EQ(closes[0].window, window->Id()) << c.name;
    // The platform only reports the request; the window must remain both existing and visible
    // until the application itself acts.
    EXPECT_TRUE(IsWindow(HandleOf(window))) << c.name << ": the application decides";
    EXPECT_TRUE(IsWindowVisible(HandleOf(window))) << c.name;
  }
}

TEST_F(Win32PlatformTest, DensityChangeCarriesTheSuggestedBoundsWithoutApplyingThem) {
  auto window = Make(400, 300);
  window->Show();
  // Puts the window at a known place so that "before" and "after" can be compared exactly.
  window->SetBounds(100, 100, 420, 340);
  Drain();
  RECT before{};
  GetWindowRect(HandleOf(window), &before);
  RECT suggested{90, 95, 90 + 630, 95 + 510};
  // WM_DPICHANGED carries the new density in both words of wparam and a pointer to the system's
  // suggested outer rectangle in lparam; the rectangle here is 630 by 510 at (90, 95).
  SendMessageW(HandleOf(window), WM_DPICHANGED, MAKEWPARAM(144, 144),
               reinterpret_cast<LPARAM>(&suggested));
  const std::vector<Event> events = Drain();
  const std::vector<Event> changes = OfType(events, Type::kDensityChanged);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].window, window->Id());
  ASSERT_TRUE(changes[0].suggested_bounds.has_value());
  EXPECT_EQ(changes[0].suggested_bounds->x, 90);
  EXPECT_EQ(changes[0].suggested_bounds->y, 95);
  EXPECT_EQ(changes[0].suggested_bounds->width, 630);
  EXPECT_EQ(changes[0].suggested_bounds->height, 510);
  RECT after{};
  GetWindowRect(HandleOf(window), &after);
  // Unchanged bounds and no kResized show the platform neither calls SetWindowPos with the
  // suggestion nor lets default handling apply it.
  EXPECT_TRUE(EqualRect(&before, &after)) << "the application takes the bounds itself";
  EXPECT_TRUE(OfType(events, Type::kResized).empty());
}

TEST_F(Win32PlatformTest, AgreesToEndTheSessionAndQuitsOnceWhenItEnds) {
  auto main = Make(200, 100);
  auto dialog = Make(100, 50, false, main->Id());
  Drain();
  // Both the owner and the owned window must agree to end the session, whatever the reason flags
  // in lparam say.
  EXPECT_EQ(SendMessageW(HandleOf(main), WM_QUERYENDSESSION, 0, 0), TRUE);
  EXPECT_EQ(SendMessageW(HandleOf(dialog), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
  // Another program refused: the session goes on, and so do we.
  SendMessageW(HandleOf(main), WM_ENDSESSION, FALSE, 0);
  EXPECT_TRUE(OfType(Drain(), Type::kQuit).empty());
  // The system tells every top-level window; one quit is enough.
  SendMessageW(HandleOf(main), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
  SendMessageW(HandleOf(dialog), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
  // Two WM_ENDSESSION messages with TRUE, one per window, must still yield exactly one kQuit.
  EXPECT_EQ(OfType(Drain(), Type::kQuit).size(), 1u);
  // Ending the session queues a quit but destroys no window; closing is left to the application.
  EXPECT_TRUE(IsWindow(HandleOf(main)));
}

// CTRL_C, CTRL_BREAK, CTRL_CLOSE, CTRL_LOGOFF and CTRL_SHUTDOWN are taken and queue one kQuit
// each; other values, such as 3 and 42 here, are refused and queue nothing.
TEST_F(Win32PlatformTest, ConsoleControlEventsArriveAsQuitFromAnotherThread) {
  const struct {
    DWORD control;
    bool taken;
  } cases[] = {
      {CTRL_C_EVENT, true},
      {CTRL_BREAK_EVENT, true},
      {CTRL_CLOSE_EVENT, true},
      {CTRL_LOGOFF_EVENT, true},
      {CTRL_SHUTDOWN_EVENT, true},
      {3, false},
      {42, false},
  };
  for (const auto& c : cases) {
    bool taken = false;
    // The system calls the handler on a thread of its own.
    std::thread handler([&] { taken = Win32Platform::HandleConsoleControl(c.control); });
    // Joining before Drain guarantees the handler has finished, so its quit is already queued when
    // the zero-timeout wait looks.
    handler.join();
    EXPECT_EQ(taken, c.taken) << c.control;
    const std::vector<Event> events = Drain();
    EXPECT_EQ(OfType(events, Type::kQuit).size(), c.taken ? 1u : 0u) << c.control;
  }
}

TEST_F(Win32PlatformTest, KeysArriveWithRepeatAndModifiers) {
  auto window = Make(200, 100);
  const HWND handle = HandleOf(window);
  Drain();
  // In these lparams the low word is a repeat count of 1 and bits 16 to 23 hold a scan code; bit
  // 30 says the key was already down and bit 31 that it is being released.
  PostMessageW(handle, WM_KEYDOWN, 'C', 0x002E0001);
  // Bit 30 set in this second down is what must turn into repeat == true.
  PostMessageW(handle, WM_KEYDOWN, 'C', 0x402E0001);
  // The up message sets bits 30 and 31, yet a key up must still report no repeat.
  PostMessageW(handle, WM_KEYUP, 'C', 0xC02E0001);
  // A key the platform has no name for must still come through as kUnknown rather than be dropped.
  PostMessageW(handle, WM_KEYDOWN, VK_NUMPAD8, 0x00480001);
  // The characters that the keys make follow as text; this is about the keys.
  std::vector<Event> events = KeysOnly(Drain());
  ASSERT_EQ(Types(events),
            (std::vector<Type>{Type::kKeyDown, Type::kKeyDown, Type::kKeyUp, Type::kKeyDown}));
  EXPECT_EQ(events[0].key, Key::kC);
  EXPECT_FALSE(events[0].repeat);
  EXPECT_TRUE(events[1].repeat);
  EXPECT_EQ(events[2].key, Key::kC);
  EXPECT_FALSE(events[2].repeat);
  EXPECT_EQ(events[3].key, Key::kUnknown) << "keys the application has no name for still come";
  for (const Event& event : events) EXPECT_EQ(event.window, window->Id());

  // The modifiers come from the keyboard's state as the thread sees it.
  BYTE saved[256];
  // Saved so that every case can change only Shift, Ctrl and Alt and then put the thread's
  // keyboard back exactly.
  GetKeyboardState(saved);
  const struct {
    BYTE shift, control, menu;
    std::uint8_t modifiers;
  } cases[] = {
      {0, 0, 0, 0},
      {0x80, 0, 0, kShift},
      {0, 0x80, 0, kCtrl},
      {0x80, 0x80, 0, kShift | kCtrl},
      {0, 0x80, 0x80, kCtrl | kAlt},
  };
  // Modifiers are taken from the thread's keyboard state, not from the message, so each case sets
  // that state before sending; 0x80 is the high bit that marks a key as down.
  for (const auto& c : cases) {
    BYTE state[256];
    std::memcpy(state, saved, sizeof(state));
    state[VK_SHIFT] = c.shift;
    state[VK_CONTROL] = c.control;
    state[VK_MENU] = c.menu;
    SetKeyboardState(state);
    // Sent, not posted, so the window procedure runs right now while the altered keyboard state is
    // in force.
    SendMessageW(handle, WM_KEYDOWN, 'V', 0x002F0001);
    events = KeysOnly(Drain());
    // Restored before any ASSERT, because a failing ASSERT returns from the test and would
    // otherwise leave the modifiers held down for later tests.
    SetKeyboardState(saved);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].key, Key::kV);
    EXPECT_EQ(events[0].modifiers, c.modifiers) << int{c.modifiers};
  }
}

// Whether a menu mode began on this thread while a MenuWatch was on; the watch ends any
// such mode at once, so that a test that fails ends rather than waits for a key forever.
bool menu_mode_entered = false;

// A WH_CALLWNDPROC hook runs before each message sent to a window of this thread; on
// WM_ENTERMENULOOP it records the entry and ends the menu, so the modal menu loop returns at once.
LRESULT CALLBACK WatchForMenuMode(int code, WPARAM wparam, LPARAM lparam) {
  const auto* message = reinterpret_cast<const CWPSTRUCT*>(lparam);
  if (code == HC_ACTION && message->message == WM_ENTERMENULOOP) {
    menu_mode_entered = true;
    EndMenu();
  }
  // Passing every message on to the next hook leaves the hook chain unchanged for the rest of the
  // thread.
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

// Installs WatchForMenuMode on the current thread for the lifetime of the object and removes it on
// destruction; not copyable, so exactly one object owns each hook handle.
class MenuWatch {
 public:
  MenuWatch()
      : hook_(SetWindowsHookExW(WH_CALLWNDPROC, &WatchForMenuMode, nullptr, GetCurrentThreadId())) {
    // The flag is global and shared by all tests, so every watch starts from false.
    menu_mode_entered = false;
  }
  ~MenuWatch() {
    if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
  }
  MenuWatch(const MenuWatch&) = delete;
  MenuWatch& operator=(const MenuWatch&) = delete;
  // Installing the hook can fail, leaving hook_ null; tests assert this first so that a missing
  // hook cannot make "no menu mode" pass by default.
  bool Watching() const { return hook_ != nullptr; }

 private:
  HHOOK hook_;
};

TEST_F(Win32PlatformTest, AltAloneEntersNoMenuAndKeepsTheKeys) {
  auto window = Make(200, 100);
  window->Show();
  const HWND handle = HandleOf(window);
  // The window needs the keyboard focus, since the default handling of Alt and F10 acts on the
  // focused window.
  SetFocus(handle);
  Drain();
  // Installed after Drain, so only the menu loops started by the messages below are caught.
  const MenuWatch watch;
  ASSERT_TRUE(watch.Watching());
  // Alt pressed and released alone: its default handling asks for the menu mode, as F10
  // does.
  PostMessageW(handle, WM_SYSKEYDOWN, VK_MENU, 0x20380001);
  PostMessageW(handle, WM_SYSKEYUP, VK_MENU, 0xC0380001);
  // F10 alone asks for the menu mode just as a lone Alt does, so it must be suppressed too.
  PostMessageW(handle, WM_SYSKEYDOWN, VK_F10, 0x00440001);
  PostMessageW(handle, WM_SYSKEYUP, VK_F10, 0xC0440001);
  // The key makes its character as it does in any window.
  PostMessageW(handle, WM_KEYDOWN, 'A', 0x001E0001);
  // Each of the four Alt and F10 messages must become a key event with no text, while the 'A' key
  // makes both a key down and a text event.
  const std::vector<Event> events = Drain();
  // The flag stays false only when neither Alt nor F10 reached the default handling that starts
  // the menu loop.
  EXPECT_FALSE(menu_mode_entered);
  ASSERT_EQ(Types(events), (std::vector<Type>{Type::kKeyDown, Type::kKeyUp, Type::kKeyDown,
                                              Type::kKeyUp, Type::kKeyDown, Type::kTextInput}));
  EXPECT_EQ(events[4].key, Key::kA);
  EXPECT_EQ(events[5].text, "a");
  // Alt+Space still opens the system menu.
  SendMessageW(handle, WM_SYSCOMMAND, SC_KEYMENU, ' ');
  // SC_KEYMENU with a space asks for the system menu; the watch's hook ends that menu at once,
  // which is also why the SendMessageW above returns.
  EXPECT_TRUE(menu_mode_entered);
}

// Nine WM_CHAR messages go in and exactly four text events come out: backspace, return, escape and
// delete are dropped, the two surrogate halves join into one character, and a second 0x08 is kept.
TEST_F(Win32PlatformTest, TypedCharactersBecomeUtf8TextWithoutControlCharacters) {
  auto window = Make(200, 100);
  const HWND handle = HandleOf(window);
  Drain();
  // lparam: a repeat count of 1 and the scan code of the key that typed the character.
  const auto typed_by = [](LPARAM scan_code) { return 1 | (scan_code << 16); };
  // The unit 0x08 appears twice with different scan codes; which of the two is kept depends only
  // on that scan code, since the character value is the same.
  const struct {
    WPARAM unit;
    LPARAM lparam;
  } characters[] = {
      {'1', typed_by(0x02)},
      {0x08, typed_by(0x0E)},
      {0x0D, typed_by(0x1C)},
      {0x1B, typed_by(0x01)},
      {0xD83D, 1},
      {0xDE00, 1},
      {0x00E9, typed_by(0x03)},
      {0x7F, typed_by(0x0E)},
      {0x08, typed_by(0x23)},
  };
  // The surrogate halves are posted as two separate messages, so the platform must hold the high
  // half until the low half arrives before it makes any text.
  for (const auto& c : characters) PostMessageW(handle, WM_CHAR, c.unit, c.lparam);
  const std::vector<Event> events = Drain();
  ASSERT_EQ(Types(events), (std::vector<Type>{Type::kTextInput, Type::kTextInput, Type::kTextInput,
                                              Type::kTextInput}));
  EXPECT_EQ(events[0].text, "1");
  // The pair 0xD83D 0xDE00 becomes a single four-byte UTF-8 sequence, not two three-byte encodings
  // of lone halves.
  EXPECT_EQ(events[1].text, "\xf0\x9f\x98\x80");
  EXPECT_EQ(events[2].text, "\xc3\xa9");
  EXPECT_EQ(events[3].text, "\b") << "Ctrl+H types a backspace character";
}

// For each of the four buttons, a press captures the mouse and its release frees it; for X
// buttons, which button it was travels in the high word of wparam.
TEST_F(Win32PlatformTest, MouseButtonsArriveAndHoldTheCapture) {
  const struct {
    UINT down, up;
    WPARAM held;
    MouseButton button;
  } cases[] = {
      {WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, MouseButton::kLeft},
      {WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON, MouseButton::kMiddle},
      {WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, MouseButton::kRight},
      {WM_XBUTTONDOWN, WM_XBUTTONUP, MAKEWPARAM(MK_XBUTTON1, XBUTTON1), MouseButton::kOther},
  };
  auto window = Make(200, 100);
  window->Show();
  const HWND handle = HandleOf(window);
  // The same shown window is reused for every button, so each case drains first to start from an
  // empty queue.
  for (const auto& c : cases) {
    Drain();
    PostMessageW(handle, c.down, c.held, MAKELPARAM(10, 20));
    std::vector<Event> events = Drain();
    ASSERT_EQ(Types(events), std::vector<Type>{Type::kMouseDown});
    EXPECT_EQ(events[0].window, window->Id());
    EXPECT_EQ(events[0].button, c.button);
    EXPECT_EQ(events[0].x, 10);
    EXPECT_EQ(events[0].y, 20);
    EXPECT_EQ(events[0].clicks, 1);
    // Capture makes moves and the release outside the window still reach this window.
    EXPECT_EQ(GetCapture(), handle);
    // Outside the window while held: negative coordinates still arrive.
    PostMessageW(handle, c.up, 0, MAKELPARAM(static_cast<WORD>(-5), static_cast<WORD>(-7)));
    // MAKELPARAM stores each coordinate as 16 bits, so -5 and -7 arrive only if the platform reads
    // them as signed 16-bit values; an unsigned reading would give 65531 and 65529.
    events = Drain();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].type, Type::kMouseUp);
    EXPECT_EQ(events[0].button, c.button);
    EXPECT_EQ(events[0].x, -5);
    EXPECT_EQ(events[0].y, -7);
    // With no button left held, the release must free the capture.
    EXPECT_EQ(GetCapture(), nullptr);
  }
  // The capture lasts while any button is still held.
  PostMessageW(handle, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
  // The second press happens while the left button is still held, so there are now two held
  // buttons.
  PostMessageW(handle, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(1, 1));
  PostMessageW(handle, WM_LBUTTONUP, MK_RBUTTON, MAKELPARAM(1, 1));
  Drain();
  // The left button's release leaves the right one held, so the capture must stay; only the last
  // release, below, frees it.
  EXPECT_EQ(GetCapture(), handle);
  PostMessageW(handle, WM_RBUTTONUP, 0, MAKELPARAM(1, 1));
  Drain();
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Win32PlatformTest, SecondClickOfADoubleClickCountsTwo) {
  auto window = Make(200, 100);
  const HWND handle = HandleOf(window);
  Drain();
  PostMessageW(handle, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  PostMessageW(handle, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  // The system sends WM_LBUTTONDBLCLK in place of the second WM_LBUTTONDOWN, so the platform must
  // report that down as a second press.
  PostMessageW(handle, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
  PostMessageW(handle, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  std::vector<Event> buttons;
  for (const Event& event : Drain()) {
    if (event.type == Type::kMouseDown || event.type == Type::kMouseUp) buttons.push_back(event);
  }
  ASSERT_EQ(Types(buttons), (std::vector<Type>{Type::kMouseDown, Type::kMouseUp, Type::kMouseDown,
                                               Type::kMouseUp}));
  EXPECT_EQ(buttons[0].clicks, 1);
  EXPECT_EQ(buttons[1].clicks, 1);
  // Both the second down and its up carry clicks == 2, so the up takes its count from the press
  // that went before it.
  EXPECT_EQ(buttons[2].clicks, 2);
  EXPECT_EQ(buttons[3].clicks, 2);
}

TEST_F(Win32PlatformTest, WheelCountsNotchesAtThePointerInTheInnerArea) {
  auto window = Make(200, 100);
  window->Show();
  const HWND handle = HandleOf(window);
  Drain();
  // WM_MOUSEWHEEL carries the pointer in screen coordinates, so the test turns inner point (30,
  // 40) into screen space and expects the event to turn it back.
  POINT point{30, 40};
  ClientToScreen(handle, &point);
  const LPARAM at = MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
  // One notch is 120 units, so 240 gives wheel_y 2, -120 gives -1, and 60 gives no event at all.
  PostMessageW(handle, WM_MOUSEWHEEL, MAKEWPARAM(0, 240), at);
  PostMessageW(handle, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), at);
  PostMessageW(handle, WM_MOUSEWHEEL, MAKEWPARAM(0, 60), at);
  const std::vector<Event> events = OfType(Drain(), Type::kWheel);
  // Two events for three messages: the 60 left over is not reported.
  ASSERT_EQ(events.size(), 2u) << "half a notch is no notch yet";
  EXPECT_EQ(events[0].wheel_y, 2);
  EXPECT_EQ(events[1].wheel_y, -1);
  for (const Event& event : events) {
    EXPECT_EQ(event.window, window->Id());
    EXPECT_EQ(event.x, 30);
    EXPECT_EQ(event.y, 40);
  }
}

TEST_F(Win32PlatformTest, PointerMovesAndLeaves) {
  auto window = Make(200, 100);
  window->Show();
  const HWND handle = HandleOf(window);
  Drain();
  // The second move at the same point (5, 6) must be dropped, so four messages yield three events.
  PostMessageW(handle, WM_MOUSEMOVE, 0, MAKELPARAM(5, 6));
  PostMessageW(handle, WM_MOUSEMOVE, 0, MAKELPARAM(5, 6));  // the system repeating itself
  PostMessageW(handle, WM_MOUSEMOVE, 0, MAKELPARAM(7, 8));
  PostMessageW(handle, WM_MOUSELEAVE, 0, 0);
  const std::vector<Event> events = Drain();
  ASSERT_EQ(Types(events),
            (std::vector<Type>{Type::kMouseMove, Type::kMouseMove, Type::kMouseLeave}));
  EXPECT_EQ(events[0].x, 5);
  EXPECT_EQ(events[0].y, 6);
  EXPECT_EQ(events[1].x, 7);
  EXPECT_EQ(events[1].y, 8);
}

TEST_F(Win32PlatformTest, LeaveWhileAButtonIsHeldWaitsForTheRelease) {
  auto window = Make(200, 100);
  window->Show();
  // The window covers (100, 100) to (360, 260), so the cursor placed at (150, 150) just below is
  // inside it.
  window->SetBounds(100, 100, 260, 160);
  const HWND handle = HandleOf(window);
  SetCursorPos(150, 150);
  Drain();
  PostMessageW(handle, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
  PostMessageW(handle, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  // A leave that arrives while the left button is held must be held back rather than reported.
  PostMessageW(handle, WM_MOUSELEAVE, 0, 0);
  std::vector<Event> events = Drain();
  EXPECT_TRUE(OfType(events, Type::kMouseLeave).empty()) << "the drag still belongs here";
  // Released far outside the window.
  SetCursorPos(1000, 900);
  // The cursor is now at (1000, 900), far outside the window, so once the button goes up the
  // held-back leave is due.
  PostMessageW(handle, WM_LBUTTONUP, 0, MAKELPARAM(900, 800));
  events = Drain();
  std::vector<Type> types;
  for (const Event& event : events) {
    if (event.type == Type::kMouseUp || event.type == Type::kMouseLeave)
      types.push_back(event.type);
  }
  // The leave must come after the release, never before it.
  EXPECT_EQ(types, (std::vector<Type>{Type::kMouseUp, Type::kMouseLeave}));
}

TEST_F(Win32PlatformTest, FocusMovesBetweenWindows) {
  auto first = Make(200, 100);
  auto second = Make(200, 100);
  first->Show();
  second->Show();
  // Drained after this first focus change, so only the move to the second window is counted.
  SetFocus(HandleOf(first));
  Drain();
  SetFocus(HandleOf(second));
  std::vector<Event> events;
  for (const Event& event : Drain()) {
    if (event.type == Type::kFocusGained || event.type == Type::kFocusLost) events.push_back(event);
  }
  // The window that loses focus reports first, then the one that gains it.
  ASSERT_EQ(Types(events), (std::vector<Type>{Type::kFocusLost, Type::kFocusGained}));
  EXPECT_EQ(events[0].window, first->Id());
  EXPECT_EQ(events[1].window, second->Id());

  // Raise must give first both activation and keyboard focus, and exactly one kFocusGained for it.
  first->Raise();
  EXPECT_EQ(GetFocus(), HandleOf(first));
  const std::vector<Event> gained = OfType(Drain(), Type::kFocusGained);
  ASSERT_EQ(gained.size(), 1u);
  EXPECT_EQ(gained[0].window, first->Id());
}

// The colour of a pixel of the window as it is on the screen.
COLORREF ScreenPixel(HWND window, int x, int y) {
  // GetPixel on the window's DC reads what is really on the screen, so this checks the presented
  // result, not the platform's buffer.
  HDC dc = GetDC(window);
  const COLORREF color = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return color;
}

TEST_F(Win32PlatformTest, PixelsAreTheInnerAreaAndReachTheScreen) {
  auto window = Make(240, 120);
  window->Show();
  const HWND handle = HandleOf(window);
  // Lets the first WM_PAINT run before the buffer is written, so the later checks see only what
  // PresentPixels shows.
  UpdateWindow(handle);
  std::optional<PixelBuffer> pixels = window->Pixels();
  ASSERT_TRUE(pixels.has_value());
  EXPECT_EQ(pixels->width, 240);
  EXPECT_EQ(pixels->height, 120);
  // Rows may be padded, so each row starts pitch_bytes after the one before it, and at least 4
  // bytes per pixel must fit.
  ASSERT_GE(pixels->pitch_bytes, 240 * 4);
  for (int y = 0; y < pixels->height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(pixels->pixels) +
                                                 y * pixels->pitch_bytes);
    // Pixels are 32-bit with the top byte alpha, then red, green and blue; 0xFF336699 shows on
    // screen as RGB(0x33, 0x66, 0x99). Rows 0 to 59 get that colour and rows 60 to 119 the other.
    for (int x = 0; x < pixels->width; ++x) row[x] = y < 60 ? 0xFF336699 : 0xFFC08040;
  }
  window->PresentPixels();
  EXPECT_EQ(ScreenPixel(handle, 10, 10), RGB(0x33, 0x66, 0x99));
  EXPECT_EQ(ScreenPixel(handle, 239, 119), RGB(0xC0, 0x80, 0x40));

  // A frame of another size: the common part is copied, the rest stays.
  std::vector<std::uint32_t> frame(32 * 16, 0xFF00FF00);
  // A 32 by 16 frame goes into the top-left corner only; pixel (31, 15) is its last pixel, while
  // (40, 30) and (200, 100) keep the two colours written above.
  window->Present(frame.data(), 32, 16, 32 * 4);
  EXPECT_EQ(ScreenPixel(handle, 31, 15), RGB(0x00, 0xFF, 0x00));
  EXPECT_EQ(ScreenPixel(handle, 40, 30), RGB(0x33, 0x66, 0x99));
  EXPECT_EQ(ScreenPixel(handle, 200, 100), RGB(0xC0, 0x80, 0x40));

  // Uncovered again, the window repaints itself from its pixels without asking.
  Drain();
  // Invalidating and then updating forces a WM_PAINT, as uncovering the window would.
  InvalidateRect(handle, nullptr, FALSE);
  UpdateWindow(handle);
  // Since the window already has pixels, the repaint comes from them and asks the application for
  // nothing.
  EXPECT_TRUE(OfType(Drain(), Type::kExposed).empty());
  EXPECT_EQ(ScreenPixel(handle, 5, 5), RGB(0x00, 0xFF, 0x00));
}

TEST_F(Win32PlatformTest, PixelsFollowTheInnerAreaAfterAResize) {
  auto window = Make(240, 120);
  window->Show();
  std::optional<PixelBuffer> pixels = window->Pixels();
  ASSERT_TRUE(pixels.has_value());
  // Marks the first pixel so that it can be recognised in the buffer after the resize.
  pixels->pixels[0] = 0xFF123456;
  window->PresentPixels();
  Drain();
  // Growing from 240 by 120 to 300 by 150 must bring exactly one kResized and a buffer of the new
  // size.
  window->SetClientSize(300, 150);
  const std::vector<Event> resized = OfType(Drain(), Type::kResized);
  ASSERT_EQ(resized.size(), 1u);
  EXPECT_EQ(resized[0].width, 300);
  EXPECT_EQ(resized[0].height, 150);
  pixels = window->Pixels();
  ASSERT_TRUE(pixels.has_value());
  EXPECT_EQ(pixels->width, 300);
  EXPECT_EQ(pixels->height, 150);
  EXPECT_EQ(pixels->pixels[0], 0xFF123456u) << "what fits the new size is kept";
}

TEST_F(Win32PlatformTest, AsksForAFrameOnlyWhileItHasNoneToShow) {
  auto window = Make(240, 120);
  window->Show();
  // Forces the first paint; since nothing has been presented yet, it must ask for a frame with one
  // kExposed.
  UpdateWindow(HandleOf(window));
  const std::vector<Event> exposed = OfType(Drain(), Type::kExposed);
  ASSERT_EQ(exposed.size(), 1u);
  EXPECT_EQ(exposed[0].window, window->Id());
  std::vector<std::uint32_t> frame(240 * 120, 0xFFFFFFFF);
  // Once a frame has been presented, the window holds pixels of its own.
  window->Present(frame.data(), 240, 120, 240 * 4);
  // Hiding and showing again makes the window need a repaint, which must now come from the kept
  // pixels without a new kExposed.
  window->Hide();
  window->Show();
  UpdateWindow(HandleOf(window));
  EXPECT_TRUE(OfType(Drain(), Type::kExposed).empty());
}

TEST_F(Win32PlatformTest, PointerShapeFollowsTheWindowAndTheBusyState) {
  auto window = Make(200, 100);
  window->Show();
  const HWND handle = HandleOf(window);
  const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  const HCURSOR ibeam = LoadCursorW(nullptr, IDC_IBEAM);
  const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
  // WM_SETCURSOR takes the hit-test code in the low word and the mouse message in the high word;
  // the lambda returns whatever cursor the platform's handling set.
  auto shape_at = [&](WORD hit) {
    SendMessageW(handle, WM_SETCURSOR, reinterpret_cast<WPARAM>(handle),
                 MAKELPARAM(hit, WM_MOUSEMOVE));
    return GetCursor();
  };
  EXPECT_EQ(shape_at(HTCLIENT), arrow);
  window->SetCursor(Cursor::kIBeam);
  EXPECT_EQ(shape_at(HTCLIENT), ibeam);
  // While busy the wait cursor wins over the window's own shape.
  platform_.SetBusy(true);
  EXPECT_EQ(shape_at(HTCLIENT), wait);
  // HTCAPTION is the title bar, outside the inner area, and the wait cursor must show there as
  // well.
  EXPECT_EQ(shape_at(HTCAPTION), wait) << "over the whole window";
  platform_.SetBusy(false);
  // Leaving busy brings back the window's own shape, the I-beam, not the arrow.
  EXPECT_EQ(shape_at(HTCLIENT), ibeam);
}

TEST_F(Win32PlatformTest, BusyShapeShowsAtOnceUnderThePointer) {
  auto window = Make(200, 100);
  window->Show();
  // The window is moved to a known place so that the cursor can be put in its middle.
  window->SetBounds(300, 300, 260, 160);
  const HWND handle = HandleOf(window);
  RECT client{};
  GetClientRect(handle, &client);
  POINT centre{client.right / 2, client.bottom / 2};
  ClientToScreen(handle, &centre);
  SetCursorPos(centre.x, centre.y);
  // Precondition: the cursor really is over this window, otherwise the checks below would test a
  // different window.
  ASSERT_EQ(WindowFromPoint(centre), handle);
  platform_.SetBusy(true);
  // SetBusy must change the cursor at once; the test moves nothing and sends no WM_SETCURSOR.
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
  platform_.SetBusy(false);
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
}

// Every pixel of a size by size square gets the same colour, so any pixel read back, the middle
// one included, shows which image the system picked.
IconImage SolidIcon(int size, std::uint32_t color) {
  IconImage image;
  image.width = size;
  image.height = size;
  image.pixels.assign(static_cast<std::size_t>(size) * size, color);
  return image;
}

// A zero width means no icon could be read from the window.
struct IconLook {
  int width = 0;
  std::uint32_t centre = 0;
};

// The size and the middle pixel of one of the window's icons.
IconLook LookAtIcon(HWND window, WPARAM which) {
  // ICON_SMALL or ICON_BIG picks which of the window's two icons comes back; either may be null.
  const auto icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, which, 0));
  IconLook look;
  ICONINFO info{};
  // With no icon, the zero look is returned and no bitmap is touched.
  if (icon == nullptr || !GetIconInfo(icon, &info)) return look;
  BITMAP bitmap{};
  GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap);
  look.width = bitmap.bmWidth;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(bitmap.bmWidth) * bitmap.bmHeight);
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof(format.bmiHeader);
  format.bmiHeader.biWidth = bitmap.bmWidth;
  // A negative height asks GetDIBits for rows top-down, so the index below counts rows from the
  // top.
  format.bmiHeader.biHeight = -bitmap.bmHeight;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  HDC screen = GetDC(nullptr);
  GetDIBits(screen, info.hbmColor, 0, bitmap.bmHeight, pixels.data(), &format, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  // For an icon 32 pixels square this reads row 16, column 16, that is index 16 * 32 + 16.
  look.centre =
      pixels[static_cast<std::size_t>(bitmap.bmHeight / 2) * bitmap.bmWidth + bitmap.bmWidth / 2];
  // GetIconInfo hands the caller new colour and mask bitmaps, which the caller must delete.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return look;
}

// Given several images, the platform must pick those whose sizes match the system's small and big
// icon sizes, rather than the first image or the largest one.
TEST_F(Win32PlatformTest, IconsAreTheImagesThatFitTheSystemsSizes) {
  auto window = Make(200, 100);
  const HWND handle = HandleOf(window);
  const int small = GetSystemMetrics(SM_CXSMICON);
  const int big = GetSystemMetrics(SM_CXICON);
  ASSERT_LT(small, big);
  // The list holds twice the big size, the small size, the big size and a 3 by 3 image with no
  // pixels; the empty one must not break the choice.
  window->SetIcon({SolidIcon(big * 2, 0xFF00FF00), SolidIcon(small, 0xFFFF0000),
                   SolidIcon(big, 0xFF0000FF), IconImage{3, 3, {}}});
  const IconLook small_icon = LookAtIcon(handle, ICON_SMALL);
  const IconLook big_icon = LookAtIcon(handle, ICON_BIG);
  EXPECT_EQ(small_icon.width, small);
  EXPECT_EQ(small_icon.centre, 0xFFFF0000u);
  EXPECT_EQ(big_icon.width, big);
  EXPECT_EQ(big_icon.centre, 0xFF0000FFu);
  // New images replace the old ones.
  window->SetIcon({SolidIcon(big * 2, 0xFF00FF00)});
  // With only a double-size image left, it must become the big icon as it is, unscaled.
  EXPECT_EQ(LookAtIcon(handle, ICON_BIG).width, big * 2);
  EXPECT_EQ(LookAtIcon(handle, ICON_BIG).centre, 0xFF00FF00u);
}

// Text goes in as UTF-8 and must come back as given, apart from bare newlines, which are stored as
// CRLF; an existing CRLF must not become CR CR LF.
TEST_F(Win32PlatformTest, ClipboardTextRoundTrips) {
  const struct {
    std::string put;
    std::string got;
    const char* name;
  } cases[] = {
      {"12345", "12345", "plain"},
      {"Gr\xc3\xbc\xc3\x9f"
       "e \xf0\x9f\x98\x80",
       "Gr\xc3\xbc\xc3\x9f"
       "e \xf0\x9f\x98\x80",
       "beyond ASCII and the BMP"},
      {"a\nb", "a\r\nb", "lines end the Windows way"},
      {"a\r\nb", "a\r\nb", "already the Windows way"},
      {"", "", "empty"},
  };
  // The same platform writes and reads, so each case also replaces what the case before left on
  // the clipboard.
  for (const auto& c : cases) {
    platform_.SetClipboardText(c.put);
    EXPECT_EQ(platform_.GetClipboardText(), c.got) << c.name;
  }
}

TEST_F(Win32PlatformTest, ClipboardTextPutThereByOthersIsRead) {
  const wchar_t text[] = L"-42\u00e9";
  // The clipboard needs movable global memory; once SetClipboardData succeeds, the system owns it,
  // and the test never frees it.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof(text));
  ASSERT_NE(memory, nullptr);
  std::memcpy(GlobalLock(memory), text, sizeof(text));
  GlobalUnlock(memory);
  // Another window than the platform's own owns it, as another program's would.
  auto window = Make(10, 10);
  // The platform is the reader here, with the data owned by a window it did not put there.
  ASSERT_TRUE(OpenClipboard(HandleOf(window)));
  EmptyClipboard();
  ASSERT_NE(SetClipboardData(CF_UNICODETEXT, memory), nullptr);
  CloseClipboard();
  // The terminating zero copied with sizeof(text) ends the text, so the result has exactly four
  // characters.
  EXPECT_EQ(platform_.GetClipboardText(), "-42\xc3\xa9");
  ASSERT_TRUE(OpenClipboard(HandleOf(window)));
  EmptyClipboard();
  CloseClipboard();
  // An emptied clipboard must read as an empty string rather than an error.
  EXPECT_EQ(platform_.GetClipboardText(), "") << "no text on the clipboard";
}

TEST_F(Win32PlatformTest, EndRequestedSeesCloseAndQuitAndLeavesEveryEvent) {
  auto main = Make(200, 100);
  auto dialog = Make(100, 50, false, main->Id());
  Drain();
  PostMessageW(HandleOf(dialog), WM_CLOSE, 0, 0);
  // EndRequested only looks at the queue: a close for another window does not count, and the
  // dialog's close must still be there for Drain.
  EXPECT_FALSE(platform_.EndRequested(main->Id())) << "closing a dialog ends nothing";
  std::vector<Event> events = Drain();
  ASSERT_EQ(OfType(events, Type::kCloseRequested).size(), 1u);
  EXPECT_EQ(OfType(events, Type::kCloseRequested)[0].window, dialog->Id());

  PostMessageW(HandleOf(main), WM_KEYDOWN, VK_LEFT, 0x014B0001);
  PostMessageW(HandleOf(main), WM_CLOSE, 0, 0);
  // The key event in front of the close must not hide the close from EndRequested.
  EXPECT_TRUE(platform_.EndRequested(main->Id()));
  // A second look still sees the close, so looking removes nothing from the queue.
  EXPECT_TRUE(platform_.EndRequested(main->Id())) << "the request stays";
  events = Drain();
  ASSERT_EQ(Types(events), (std::vector<Type>{Type::kKeyDown, Type::kCloseRequested}));
  EXPECT_EQ(events[1].window, main->Id());

  // A thread quit message must count as a request to end whatever window is asked about.
  PostQuitMessage(0);
  EXPECT_TRUE(platform_.EndRequested(main->Id()));
  EXPECT_EQ(Types(Drain()), std::vector<Type>{Type::kQuit});

  // Once Drain has taken the quit, nothing is left to report.
  EXPECT_FALSE(platform_.EndRequested(main->Id()));
}

TEST_F(Win32PlatformTest, WaitBlocksUntilAMessageComesOrTheTimeIsUp) {
  auto window = Make(100, 50);
  Drain();
  // A timeout of 0 returns at once, and one of 1 millisecond also returns empty when nothing
  // arrives.
  EXPECT_FALSE(platform_.WaitEvent(0).has_value());
  EXPECT_FALSE(platform_.WaitEvent(1).has_value());
  PostMessageW(HandleOf(window), WM_CLOSE, 0, 0);
  // A timeout of -1 means no time limit; the close is already posted, so this returns without
  // blocking.
  std::optional<Event> event = platform_.WaitEvent(-1);
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->type, Type::kCloseRequested);
  // Posted from another thread while the wait blocks without a timeout.
  const HWND handle = HandleOf(window);
  // Posting from another thread while this thread waits shows that a message arriving during a
  // blocking wait ends it.
  std::thread poster([handle] { PostMessageW(handle, WM_CHAR, 'z', 1); });
  // Joined only after the wait returns, since the wait is what this test is about.
  event = platform_.WaitEvent(-1);
  poster.join();
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->type, Type::kTextInput);
  EXPECT_EQ(event->text, "z");
}

TEST_F(Win32PlatformTest, DestroyedWindowsLeaveNoEventsBehind) {
  auto keep = Make(100, 50);
  auto gone = Make(100, 50);
  Drain();
  // Sent, so both close requests are in the platform's queue before either window goes away.
  SendMessageW(HandleOf(gone), WM_CLOSE, 0, 0);
  SendMessageW(HandleOf(keep), WM_CLOSE, 0, 0);
  // Destroying gone must also remove its queued close request, leaving only keep's.
  gone.reset();
  const std::vector<Event> events = Drain();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].window, keep->Id());
}

TEST_F(Win32PlatformTest, DialogGoesWithItsOwner) {
  auto main = Make(200, 100);
  auto dialog = Make(100, 50, false, main->Id());
  const HWND dialog_handle = HandleOf(dialog);
  // The system destroys owned windows with their owner, so freeing main takes the dialog's system
  // window with it.
  main.reset();
  EXPECT_FALSE(IsWindow(dialog_handle));
  // The dialog object notices that its system window is gone and reports a null handle.
  EXPECT_EQ(HandleOf(dialog), nullptr);
  // Freeing the object after its window was already destroyed must not fail.
  dialog.reset();  // and its own end still works
}

TEST_F(Win32PlatformTest, DensityAndWorkAreaAreTheSystems) {
  auto window = Make(100, 50);
  HDC screen = GetDC(nullptr);
  const int system_density = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // The density here is the system's vertical pixels per inch; id 0 asks without a window.
  EXPECT_EQ(platform_.PixelsPerInch(0), system_density);
  EXPECT_EQ(platform_.PixelsPerInch(window->Id()), system_density);
  RECT work{};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  // WindowId 0 and a real window must both give the system's work area, the desktop without the
  // taskbar.
  for (const WindowId id : {WindowId{0}, window->Id()}) {
    const std::optional<ScreenRect> area = platform_.WorkArea(id);
    ASSERT_TRUE(area.has_value());
    EXPECT_EQ(area->x, work.left);
    EXPECT_EQ(area->y, work.top);
    EXPECT_EQ(area->width, work.right - work.left);
    EXPECT_EQ(area->height, work.bottom - work.top);
  }
}

TEST_F(Win32PlatformTest, ExecutablePathIsTheModulesFileName) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  ASSERT_GT(length, 0u);
  // The module path comes as UTF-16 and is converted as the platform must convert it, so the two
  // strings compare byte for byte.
  const std::string expected =
      base::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(path), length));
  EXPECT_EQ(platform_.ExecutablePath(), expected);
  EXPECT_NE(expected.find('\\'), std::string::npos);
  // The path must be the full path of this test executable, not only its name.
  EXPECT_NE(expected.find("platform_win32_tests"), std::string::npos);
}

// What the message box that a test let the system show said; the box is closed as soon
// as it is shown.
struct BoxSeen {
  bool shown = false;
  std::wstring title;
  std::wstring text;
  bool error_icon = false;
};
// Shared by CloseMessageBox and the test, since a hook procedure takes no user data; the test
// resets it before installing the hook.
BoxSeen box_seen;

// A WH_CALLWNDPROCRET hook runs after each message sent to a window of this thread has been
// handled, so it sees WM_INITDIALOG only once the box has set itself up.
LRESULT CALLBACK CloseMessageBox(int code, WPARAM wparam, LPARAM lparam) {
  const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lparam);
  // Once the box has set itself up, its title, text and icon are there to read.
  if (code == HC_ACTION && message->message == WM_INITDIALOG) {
    const HWND box = message->hwnd;
    wchar_t buffer[256] = {};
    GetWindowTextW(box, buffer, 256);
    box_seen.shown = true;
    box_seen.title = buffer;
    // The message's and the icon's controls, by the ids that message boxes give them:
    // the icon's is 20 on Windows and stc1 under Wine.
    GetDlgItemTextW(box, 0xFFFF, buffer, 256);
    box_seen.text = buffer;
    for (const int icon_id : {0x0014, stc1}) {
      const auto icon =
          reinterpret_cast<HICON>(SendDlgItemMessageW(box, icon_id, STM_GETICON, 0, 0));
      if (icon != nullptr && icon == LoadIconW(nullptr, IDI_ERROR)) box_seen.error_icon = true;
    }
    // Posting OK lets the box's own loop close it, so ShowFatalMessage returns and the test goes
    // on.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

TEST_F(Win32PlatformTest, FatalMessageIsASystemBoxWithTheErrorIcon) {
  box_seen = BoxSeen();
  // The hook watches only the current thread, which is where ShowFatalMessage shows its box.
  const HHOOK hook =
      SetWindowsHookExW(WH_CALLWNDPROCRET, &CloseMessageBox, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  platform_.ShowFatalMessage("Application Error",
                             "Gr\xc3\xbc\xc3\x9f"
                             "e: no memory");
  // Unhooked at once, so later message boxes on this thread are not closed by it.
  UnhookWindowsHookEx(hook);
  ASSERT_TRUE(box_seen.shown);
  EXPECT_EQ(box_seen.title, L"Application Error");
  EXPECT_EQ(box_seen.text, L"Gr\u00fc\u00dfe: no memory");
  EXPECT_TRUE(box_seen.error_icon);
}

// What a test saw of the system's failure box while it was open. The box is answered as
// soon as its loop takes a message posted to it when it was made: with OK, or with a
// console control event that asks the application to end.
struct FailureBoxSeen {
  // Chooses how WatchFailureBoxLoop answers the box: by pressing OK, or by a console control
  // event.
  bool quit_instead_of_ok = false;
  // Counts the boxes shown, so a test can require exactly one.
  int shown = 0;
  HWND box = nullptr;
  std::wstring window_class;
  std::wstring title;
  std::wstring text;
  bool stop_icon = false;
  std::vector<std::wstring> buttons;
  HWND owner = nullptr;
  // Counts the times the box was looked at in its loop; 1 means the first look closed it, and 2
  // means it stayed open until the timer closed it.
  int looks = 0;
  // Starts true, so it can only turn false when the look actually saw the owner disabled.
  bool owner_enabled_while_open = true;
  HWND active_while_open = nullptr;
};
FailureBoxSeen failure_box_seen;
// A private message number, also used as the id of the fallback timer.
constexpr UINT kLookAtTheBox = WM_APP + 77;

// Called by EnumChildWindows for every child of the box; returning TRUE keeps the walk going, and
// only visible controls of the Button class count.
BOOL CALLBACK CollectButton(HWND child, LPARAM) {
  wchar_t name[64] = {};
  GetClassNameW(child, name, 64);
  if (lstrcmpiW(name, L"Button") == 0 && IsWindowVisible(child)) {
    wchar_t text[64] = {};
    GetWindowTextW(child, text, 64);
    failure_box_seen.buttons.push_back(text);
  }
  return TRUE;
}

// After the box's WM_INITDIALOG has been handled, this records the box's class, title, text, stop
// icon and owner, then posts kLookAtTheBox so the rest is checked once the box's own loop is
// running.
LRESULT CALLBACK WatchFailureBoxMade(int code, WPARAM wparam, LPARAM lparam) {
  const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lparam);
  FailureBoxSeen& seen = failure_box_seen;
  if (code == HC_ACTION && message->message == WM_INITDIALOG) {
    seen.box = message->hwnd;
    ++seen.shown;
    wchar_t buffer[256] = {};
    GetClassNameW(seen.box, buffer, 256);
    seen.window_class = buffer;
    GetWindowTextW(seen.box, buffer, 256);
    seen.title = buffer;
    GetDlgItemTextW(seen.box, 0xFFFF, buffer, 256);
    seen.text = buffer;
    // The icon's control: 20 on Windows, stc1 under Wine.
    for (const int icon_id : {0x0014, stc1}) {
      const auto icon =
          reinterpret_cast<HICON>(SendDlgItemMessageW(seen.box, icon_id, STM_GETICON, 0, 0));
      if (icon != nullptr && icon == LoadIconW(nullptr, IDI_ERROR)) seen.stop_icon = true;
    }
    // Read at set-up time; the owner's enabled state is read later, in the loop.
    seen.owner = GetWindow(seen.box, GW_OWNER);
    // Posted, not handled here, because the box's modal loop takes messages only after the box has
    // been made and shown.
    PostMessageW(seen.box, kLookAtTheBox, 0, 0);
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

// A WH_GETMESSAGE hook sees each message the thread's loops take; only removals of kLookAtTheBox
// for the recorded box or of its timer lead to any action.
LRESULT CALLBACK WatchFailureBoxLoop(int code, WPARAM wparam, LPARAM lparam) {
  const auto* message = reinterpret_cast<const MSG*>(lparam);
  FailureBoxSeen& seen = failure_box_seen;
  // ++seen.looks == 1 means only the first look acts, so a second kLookAtTheBox would change
  // nothing.
  if (code == HC_ACTION && wparam == PM_REMOVE && message->message == kLookAtTheBox &&
      message->hwnd == seen.box && ++seen.looks == 1) {
    // The buttons that show, now that the box does.
    EnumChildWindows(seen.box, &CollectButton, 0);
    // Read in the loop, after the box is shown and active, so it shows whether the owner was
    // disabled while the box was open.
    seen.owner_enabled_while_open = IsWindowEnabled(seen.owner) != FALSE;
    seen.active_while_open = GetActiveWindow();
    if (seen.quit_instead_of_ok) {
      // Called on this thread, inside the box's loop, as the system would call it from its own;
      // the kQuit it queues has to close the box.
      Win32Platform::HandleConsoleControl(CTRL_C_EVENT);
      // Should the quit leave the box open, it is closed all the same, and the test fails.
      SetTimer(seen.box, kLookAtTheBox, 3000, nullptr);
    } else {
      // The ordinary answer: pressing OK closes the box.
      PostMessageW(seen.box, WM_COMMAND, IDOK, 0);
    }
  } else if (code == HC_ACTION && wparam == PM_REMOVE && message->message == WM_TIMER &&
             message->hwnd == seen.box && message->wParam == kLookAtTheBox) {
    // Here the timer fired, so the quit did not close the box; looks reaches 2 and the test's
    // check of looks == 1 fails.
    ++seen.looks;
    PostMessageW(seen.box, WM_COMMAND, IDOK, 0);
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

// Watches the failure boxes that the thread shows while it lives.
class FailureBoxWatch {
 public:
  // Resets the shared record and installs both hooks on the current thread; Watching reports
  // whether both hooks were installed.
  explicit FailureBoxWatch(bool quit_instead_of_ok) {
    failure_box_seen = FailureBoxSeen();
    failure_box_seen.quit_instead_of_ok = quit_instead_of_ok;
    // Sees the box's WM_INITDIALOG after it has been handled.
    made_ =
        SetWindowsHookExW(WH_CALLWNDPROCRET, &WatchFailureBoxMade, nullptr, GetCurrentThreadId());
    // Sees the messages the box's loop takes.
    loop_ = SetWindowsHookExW(WH_GETMESSAGE, &WatchFailureBoxLoop, nullptr, GetCurrentThreadId());
  }
  ~FailureBoxWatch() {
    if (made_ != nullptr) UnhookWindowsHookEx(made_);
    if (loop_ != nullptr) UnhookWindowsHookEx(loop_);
  }
  FailureBoxWatch(const FailureBoxWatch&) = delete;
  FailureBoxWatch& operator=(const FailureBoxWatch&) = delete;
  // Both hooks are needed, since one alone would either miss the box or never answer it.
  bool Watching() const { return made_ != nullptr && loop_ != nullptr; }

 private:
  HHOOK made_ = nullptr;
  HHOOK loop_ = nullptr;
};

// The failure box is the system's message box (the stop sound, Ctrl+C and screen readers
// come with it): the title and text as given, the stop icon and one OK button, owned by
// the window given, which takes no input while it is open and is active again after.
TEST_F(Win32PlatformTest, FailureBoxIsTheSystemsOwnBoxOverItsOwner) {
  auto main = Make(300, 200);
  main->Show();
  // Makes main the active window, so that the check after the box can tell activation came back to
  // it.
  main->Raise();
  Drain();
  ASSERT_EQ(GetActiveWindow(), HandleOf(main));
  bool shown = false;
  {
    // Scoped so both hooks are gone before the checks and before any later Drain.
    const FailureBoxWatch watch(false);
    ASSERT_TRUE(watch.Watching());
    shown = platform_.ShowFailureBox(main->Id(), "dashboard",
                                     "Cannot open file \"C:\\Stra\xc3\x9f"
                                     "e\\yellowcar.png\". Access is denied.");
  }
  // Read only after the box has closed and the hooks are removed, so nothing changes it any more.
  const FailureBoxSeen& seen = failure_box_seen;
  EXPECT_TRUE(shown);
  ASSERT_EQ(seen.shown, 1);
  EXPECT_EQ(seen.window_class, L"#32770");
  EXPECT_EQ(seen.title, L"dashboard");
  EXPECT_EQ(seen.text, L"Cannot open file \"C:\\Stra\u00dfe\\yellowcar.png\". Access is denied.");
  EXPECT_TRUE(seen.stop_icon);
  EXPECT_EQ(seen.buttons, std::vector<std::wstring>{L"OK"});
  EXPECT_EQ(seen.owner, HandleOf(main));
  // A single look means OK closed the box on its first pass through the loop.
  ASSERT_EQ(seen.looks, 1);
  EXPECT_FALSE(seen.owner_enabled_while_open);
  // While the box was open it was the active window, so keyboard input went to the box and not to
  // main.
  EXPECT_EQ(seen.active_while_open, seen.box);
  EXPECT_FALSE(IsWindow(seen.box));
  EXPECT_TRUE(IsWindowEnabled(HandleOf(main)));
  EXPECT_EQ(GetActiveWindow(), HandleOf(main));
  std::vector<Event> focus;
  for (const Event& event : Drain()) {
    EXPECT_NE(event.type, Type::kQuit);
    if (event.type == Type::kFocusGained || event.type == Type::kFocusLost) focus.push_back(event);
  }
  ASSERT_EQ(Types(focus), (std::vector<Type>{Type::kFocusLost, Type::kFocusGained}));
  EXPECT_EQ(focus[1].window, main->Id());
}

// A request to end the application does not wait for the user to answer the box: it
// closes the box and arrives as kQuit.
TEST_F(Win32PlatformTest, QuitWhileTheFailureBoxIsOpenClosesItAndArrives) {
  // The owner is shown and active, as a box over a working window would find it.
  auto main = Make(300, 200);
  main->Show();
  main->Raise();
  Drain();
  {
    // true makes the loop answer the box with CTRL_C_EVENT instead of OK.
    const FailureBoxWatch watch(true);
    ASSERT_TRUE(watch.Watching());
    EXPECT_TRUE(platform_.ShowFailureBox(main->Id(), "dashboard", "x."));
  }
  ASSERT_EQ(failure_box_seen.shown, 1);
  // A second look would come from the 3-second fallback timer, so a count of 1 shows the quit
  // itself closed the box.
  EXPECT_EQ(failure_box_seen.looks, 1) << "the box stayed open after the quit";
  EXPECT_FALSE(IsWindow(failure_box_seen.box));
  EXPECT_FALSE(OfType(Drain(), Type::kQuit).empty());
  EXPECT_TRUE(IsWindowEnabled(HandleOf(main)));
}

// Run only as the child of the test below, which reads the answer from the exit code:
// 1 for a window shown normally, 2 maximised, 3 minimised.
TEST(Win32StartupTest, DISABLED_ShowsTheFirstWindow) {
  // Stays 0 when the window is neither maximised, minimised nor visible.
  int state = 0;
  {
    // The platform and window live in this block so that their destructors run before std::exit,
    // which does not unwind automatic objects.
    Win32Platform platform;
    WindowOptions options;
    options.title = "First";
    options.width = 300;
    options.height = 200;
    auto window = platform.CreateWindow(options);
    window->Show();
    const HWND handle = static_cast<const Win32Window&>(*window).Handle();
    // IsZoomed is checked before IsIconic and IsWindowVisible, because a maximised window is
    // visible as well.
    state = IsZoomed(handle) ? 2 : IsIconic(handle) ? 3 : IsWindowVisible(handle) ? 1 : 0;
  }
  // Ends the child with the state as its exit code, which is how the parent reads the answer.
  std::exit(state);
}

// For each show state, this runs the disabled test in a new process of this executable, passes the
// state through STARTUPINFO, and checks the exit code that the child's first window reports.
TEST(Win32StartupTest, FirstWindowFollowsTheLaunchersShowState) {
  wchar_t executable[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, executable, MAX_PATH), 0u);
  const struct {
    bool given;
    WORD show;
    DWORD state;
    const char* name;
  } cases[] = {
      {true, SW_SHOWMAXIMIZED, 2, "maximised"},
      {true, SW_SHOWMINNOACTIVE, 3, "minimised without the focus"},
      {true, SW_SHOWNORMAL, 1, "normal"},
      {false, 0, 1, "nothing asked"},
  };
  for (const auto& c : cases) {
    // --gtest_also_run_disabled_tests is needed because the child test's name starts with
    // DISABLED_, and the filter makes it the only test the child runs.
    std::wstring command = std::wstring(L"\"") + executable +
                           L"\" --gtest_also_run_disabled_tests"
                           L" --gtest_filter=Win32StartupTest.DISABLED_ShowsTheFirstWindow";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // With no STARTF_USESHOWWINDOW flag, the launcher asks for nothing and the first window must
    // come up shown normally, state 1.
    if (c.given) {
      startup.dwFlags = STARTF_USESHOWWINDOW;
      startup.wShowWindow = c.show;
    }
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(executable, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process))
        << c.name;
    // A bound for a child that hangs, not a measure of anything.
    const DWORD waited = WaitForSingleObject(process.hProcess, 60000);
    DWORD exit_code = 0;
    // The exit code is read before any termination; a child that did not finish within the minute
    // is then ended with 99, and the ASSERT below reports that.
    GetExitCodeProcess(process.hProcess, &exit_code);
    if (waited != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 99);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Both handles are closed before this ASSERT, so a failing case does not leak them.
    ASSERT_EQ(waited, WAIT_OBJECT_0) << c.name;
    EXPECT_EQ(exit_code, c.state) << c.name;
  }
}

// CreateNativePlatform must return the Win32 platform when built for Windows.
TEST(Win32NativePlatformTest, IsTheWin32One) {
  std::unique_ptr<Platform> native = CreateNativePlatform();
  // dynamic_cast gives null for any Platform that is not a Win32Platform, so this checks the real
  // type of the object.
  EXPECT_NE(dynamic_cast<Win32Platform*>(native.get()), nullptr);
}

}  // namespace
}  // namespace platform
