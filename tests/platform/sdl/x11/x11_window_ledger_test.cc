#include "platform/sdl/x11/x11_window_ledger.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace platform {
namespace {

using Verdict = X11WindowLedger::Verdict;

// The X protocol's numbers, as the server sends them.
constexpr int kBadWindow = 3;
constexpr int kBadMatch = 8;
constexpr int kBadDrawable = 9;
constexpr int kXSendEvent = 25;
constexpr int kXPutImage = 72;
constexpr int kXInputOpcode = 131;

constexpr XResourceId kOurs = 0x200006;
constexpr XResourceId kOther = 0x200002;

XErrorFacts Error(int code, XResourceId resource, int request = kXSendEvent, int minor = 0) {
  XErrorFacts error;
  error.error_code = code;
  error.request_code = request;
  error.minor_code = minor;
  error.resource_id = resource;
  return error;
}

struct ErrorCase {
  const char* name;
  std::function<void(X11WindowLedger&)> before;
  XErrorFacts error;
  Verdict verdict;
  bool gone_after;  // whether kOurs counts as gone afterwards
};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

class X11WindowLedgerErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(X11WindowLedgerErrorTest, JudgesTheError) {
  const ErrorCase& c = GetParam();
  X11WindowLedger ledger;
  c.before(ledger);
  EXPECT_EQ(ledger.NoteError(c.error), c.verdict);
  EXPECT_EQ(ledger.IsGone(kOurs), c.gone_after);
}

const auto kOursLive = [](X11WindowLedger& l) { l.AddOwn(kOurs); };

INSTANTIATE_TEST_SUITE_P(
    Cases, X11WindowLedgerErrorTest,
    testing::Values(
        // A window that is not ours, or no resource at all: a fault of its own.
        ErrorCase{"NotOurs", kOursLive, Error(kBadWindow, kOther), Verdict::kFault, false},
        ErrorCase{"NoResource", kOursLive, Error(kBadMatch, 0), Verdict::kFault, false},
        // A live window of ours named as nonexistent: someone else destroyed it.
        ErrorCase{"BadWindowOfALiveOne", kOursLive, Error(kBadWindow, kOurs, kXInputOpcode, 55),
                  Verdict::kWindowGone, true},
        ErrorCase{"BadDrawableOfALiveOne", kOursLive, Error(kBadDrawable, kOurs, kXPutImage),
                  Verdict::kWindowGone, true},
        // Another error about a live window says nothing about its existence.
        ErrorCase{"BadMatchOfALiveOne", kOursLive, Error(kBadMatch, kOurs), Verdict::kFault, false},
        // Late news of a window that ended.
        ErrorCase{"AboutOneWeDestroyed",
                  [](X11WindowLedger& l) {
                    l.AddOwn(kOurs);
                    l.Release(kOurs);
                  },
                  Error(kBadWindow, kOurs), Verdict::kExpected, false},
        ErrorCase{"AboutOneFoundGoneByAnError",
                  [](X11WindowLedger& l) {
                    l.AddOwn(kOurs);
                    l.NoteError(Error(kBadWindow, kOurs));
                  },
                  Error(kBadDrawable, kOurs, kXPutImage), Verdict::kExpected, true},
        ErrorCase{"AboutOneFoundGoneByItsDestroyNotify",
                  [](X11WindowLedger& l) {
                    l.AddOwn(kOurs);
                    l.NoteDestroyNotify(kOurs);
                  },
                  Error(kBadMatch, kOurs), Verdict::kExpected, true},
        // The server hands out a released id anew; the new window is live.
        ErrorCase{"AboutAReusedId",
                  [](X11WindowLedger& l) {
                    l.AddOwn(kOurs);
                    l.Release(kOurs);
                    l.AddOwn(kOurs);
                  },
                  Error(kBadWindow, kOurs), Verdict::kWindowGone, true}));

TEST(X11WindowLedgerTest, OnlyALiveWindowOfOursIsDestroyedBySomeoneElse) {
  X11WindowLedger ledger;
  ledger.AddOwn(kOurs);
  ledger.AddOwn(kOther);
  ledger.Release(kOther);
  // Our own destroy is reported back to us, and a stranger's window is none of ours.
  EXPECT_FALSE(ledger.NoteDestroyNotify(kOther));
  EXPECT_FALSE(ledger.NoteDestroyNotify(0x300001));
  EXPECT_FALSE(ledger.IsGone(kOther));
  EXPECT_TRUE(ledger.NoteDestroyNotify(kOurs));
  EXPECT_TRUE(ledger.IsGone(kOurs));
  // News that is no longer new.
  EXPECT_FALSE(ledger.NoteDestroyNotify(kOurs));
  // Once we have let the window go it is no longer gone but released.
  ledger.Release(kOurs);
  EXPECT_FALSE(ledger.IsGone(kOurs));
}

TEST(X11WindowLedgerTest, EachGoneWindowIsTakenOnceInTheOrderFound) {
  X11WindowLedger ledger;
  ledger.AddOwn(kOurs);
  ledger.AddOwn(kOther);
  EXPECT_EQ(ledger.TakeNewlyGone(), 0u);
  EXPECT_EQ(ledger.NoteError(Error(kBadWindow, kOther)), Verdict::kWindowGone);
  EXPECT_TRUE(ledger.NoteDestroyNotify(kOurs));
  // Its DestroyNotify after the error is no second piece of news.
  EXPECT_FALSE(ledger.NoteDestroyNotify(kOther));
  EXPECT_EQ(ledger.TakeNewlyGone(), kOther);
  EXPECT_EQ(ledger.TakeNewlyGone(), kOurs);
  EXPECT_EQ(ledger.TakeNewlyGone(), 0u);
  EXPECT_TRUE(ledger.IsGone(kOurs));
  EXPECT_TRUE(ledger.IsGone(kOther));
}

TEST(X11WindowLedgerTest, ManyEndedWindowsCrowdOutOnlyTheOldestEnded) {
  X11WindowLedger ledger;
  ledger.AddOwn(kOurs);
  // A gone window whose news nobody has taken yet must not be forgotten either.
  ledger.AddOwn(kOther);
  ledger.NoteDestroyNotify(kOther);
  constexpr XResourceId kFirst = 0x400000;
  constexpr std::size_t kCount = 3 * X11WindowLedger::kCapacity;
  for (XResourceId id = kFirst; id < kFirst + kCount; ++id) {
    ledger.AddOwn(id);
    ledger.Release(id);
  }
  EXPECT_EQ(ledger.NoteError(Error(kBadWindow, kFirst + kCount - 1)), Verdict::kExpected);
  EXPECT_EQ(ledger.NoteError(Error(kBadWindow, kFirst + kCount - 20)), Verdict::kExpected);
  EXPECT_EQ(ledger.NoteError(Error(kBadWindow, kFirst)), Verdict::kFault);
  EXPECT_EQ(ledger.TakeNewlyGone(), kOther);
  EXPECT_EQ(ledger.NoteError(Error(kBadWindow, kOurs)), Verdict::kWindowGone);
}

TEST(X11WindowLedgerTest, ClearForgetsEveryWindow) {
  X11WindowLedger ledger;
  ledger.AddOwn(kOurs);
  ledger.NoteDestroyNotify(kOurs);
  ledger.AddOwn(kOther);
  ledger.Release(kOther);
  ledger.Clear();
  EXPECT_FALSE(ledger.IsGone(kOurs));
  EXPECT_EQ(ledger.TakeNewlyGone(), 0u);
  EXPECT_EQ(ledger.NoteError(Error(kBadWindow, kOther)), Verdict::kFault);
}

TEST(FormatXErrorLineTest, SaysWhatWasRefusedForWhat) {
  const struct {
    const char* name;
    XErrorFacts error;
    const char* line;
  } cases[] = {
      {"core error of an extension's request", Error(kBadWindow, 0x200006, kXInputOpcode, 55),
       "dashboard: the X server refused request 131.55 with BadWindow for resource 0x200006; "
       "going on\n"},
      {"last core error", Error(17, 0, 1),
       "dashboard: the X server refused request 1.0 with "
       "BadImplementation for resource 0x0; going on\n"},
      {"extension's error", Error(160, 0x1a, 140, 3),
       "dashboard: the X server refused request 140.3 with error 160 for resource 0x1a; going "
       "on\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    char buffer[256];
    const std::size_t length = FormatXErrorLine("dashboard", c.error, buffer, sizeof(buffer));
    EXPECT_EQ(std::string(buffer), c.line);
    EXPECT_EQ(length, std::strlen(c.line));
  }
}

TEST(FormatXErrorLineTest, ALineCutShortStillEndsTheLine) {
  char buffer[24];
  std::memset(buffer, 'x', sizeof(buffer));
  const std::size_t length =
      FormatXErrorLine("dashboard", Error(kBadWindow, kOurs), buffer, sizeof(buffer));
  EXPECT_EQ(length, sizeof(buffer) - 1);
  EXPECT_EQ(std::string(buffer), "dashboard: the X serve\n");
}

}  // namespace
}  // namespace platform
