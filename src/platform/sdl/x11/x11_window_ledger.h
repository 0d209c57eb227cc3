#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

// An X resource id (Xlib's XID), named without Xlib's headers.
using XResourceId = unsigned long;

// What an X protocol error says about what went wrong with what.
struct XErrorFacts {
  int error_code = 0;    // the core protocol's errors are 1 to 17; extensions' come after
  int request_code = 0;  // the request's major opcode; extensions have 128 and above
  int minor_code = 0;    // the request within an extension
  XResourceId resource_id = 0;
};

// What the application knows of its own X windows, so that an X protocol error can be
// judged without calling Xlib: Xlib reports errors through a callback that may come from
// inside any Xlib call and must make none itself. The storage is fixed, so that noting
// an error allocates nothing.
//
// A window of ours is live from AddOwn until we destroy it (Release) or it is found gone:
// its DestroyNotify arrives, or an error names it as a window or drawable that does not
// exist, which for a window we made and have not destroyed can only mean that another
// program destroyed it. An error about a window that has ended either way is late news
// of that end, since requests already on their way still name it; any other error is a
// fault worth reporting.
//
// Used on the thread that makes the Xlib calls, which is where Xlib calls back.
class X11WindowLedger {
 public:
  // More windows than the application ever has at once, with room for the recently
  // ended ones whose late errors may still come.
  static constexpr std::size_t kCapacity = 64;

  enum class Verdict : std::uint8_t {
    kExpected,    // about a window of ours that has ended: nothing to report
    kWindowGone,  // the first news that a live window of ours no longer exists
    kFault,       // anything else
  };

  // A window of ours now exists. An id that ended before is live again: the server may
  // hand out a released id anew.
  void AddOwn(XResourceId window);
  // We are about to destroy `window` ourselves.
  void Release(XResourceId window);
  // The server reports `window` destroyed. True when it was a live window of ours, which
  // someone else destroyed then.
  bool NoteDestroyNotify(XResourceId window);
  Verdict NoteError(const XErrorFacts& error);

  // Whether `window` is ours and was found gone before we released it.
  bool IsGone(XResourceId window) const;
  // The windows found gone, each once, in the order they were found; 0 when none is left.
  XResourceId TakeNewlyGone();
  // Forgets every window, for a new connection whose ids may repeat the old ones.
  void Clear();

 private:
  enum class State : std::uint8_t { kFree, kLive, kGone, kReleased };
  struct Entry {
    XResourceId id = 0;
    State state = State::kFree;
    bool unannounced = false;  // gone, and not yet taken by TakeNewlyGone
    std::uint64_t since = 0;   // when it entered its state, to find the oldest
  };

  Entry* Find(XResourceId id);
  const Entry* Find(XResourceId id) const;
  // A slot for a new id: a free one, else the one that ended longest ago and has nothing
  // left to announce; null when every slot holds a window that still matters.
  Entry* Slot();
  void Set(Entry& entry, XResourceId id, State state);
  void MarkGone(Entry& entry);

  std::array<Entry, kCapacity> entries_{};
  std::uint64_t clock_ = 0;
};

// Writes the line that reports `error` for `program` into `buffer`, ending with a newline
// and cut to fit `size` bytes with a NUL after it; returns its length without the NUL.
// Names the core protocol's errors; makes no Xlib call and allocates nothing.
std::size_t FormatXErrorLine(const char* program, const XErrorFacts& error, char* buffer,
                             std::size_t size);

}  // namespace platform
