/*
 * Keeps a fixed table of X window ids, each with a state and an age, so that Xlib's error callback
 * can judge an error without allocating. Find looks up an id among the occupied slots. Slot picks
 * a free slot, or reuses the one that ended longest ago with nothing left to announce. Set and
 * MarkGone stamp each change with the rising clock_, which orders both reuse and TakeNewlyGone.
 * FormatXErrorLine builds the report line in the caller's buffer.
 */
#include "platform/sdl/x11/x11_window_ledger.h"

#include <cstdio>
#include <iterator>

namespace platform {
namespace {

// The core protocol's error codes (X11/X.h), by number from 1.
constexpr const char* kCoreErrorNames[] = {
    "BadRequest", "BadValue",    "BadWindow",   "BadPixmap", "BadAtom",           "BadCursor",
    "BadFont",    "BadMatch",    "BadDrawable", "BadAccess", "BadAlloc",          "BadColor",
    "BadGC",      "BadIDChoice", "BadName",     "BadLength", "BadImplementation",
};
constexpr int kBadWindow = 3;
constexpr int kBadDrawable = 9;

}  // namespace

X11WindowLedger::Entry* X11WindowLedger::Find(XResourceId id) {
  // AddOwn and Release never store id 0, so an error that names no resource matches no entry.
  if (id == 0) return nullptr;
  for (Entry& entry : entries_) {
    if (entry.state != State::kFree && entry.id == id) return &entry;
  }
  return nullptr;
}

const X11WindowLedger::Entry* X11WindowLedger::Find(XResourceId id) const {
  // The non-const Find only reads, so a single search serves both.
  return const_cast<X11WindowLedger*>(this)->Find(id);
}

X11WindowLedger::Entry* X11WindowLedger::Slot() {
  Entry* oldest = nullptr;
  for (Entry& entry : entries_) {
    if (entry.state == State::kFree) return &entry;
    // Live windows, and gone windows not yet announced, are never reused. With one slot released
    // at stamp 5 and another gone and announced at stamp 3, the slot at 3 is taken.
    const bool ended =
        entry.state == State::kReleased || (entry.state == State::kGone && !entry.unannounced);
    if (ended && (oldest == nullptr || entry.since < oldest->since)) oldest = &entry;
  }
  return oldest;
}

void X11WindowLedger::Set(Entry& entry, XResourceId id, State state) {
  entry.id = id;
  entry.state = state;
  entry.unannounced = false;
  // Each stamp is unique and rising, so comparing since gives a strict order.
  entry.since = ++clock_;
}

void X11WindowLedger::MarkGone(Entry& entry) {
  entry.state = State::kGone;
  entry.unannounced = true;
  entry.since = ++clock_;
}

void X11WindowLedger::AddOwn(XResourceId window) {
  if (window == 0) return;
  Entry* entry = Find(window);
  // A known id keeps its slot, so an id the server hands out again revives its entry instead of
  // taking a second one.
  if (entry == nullptr) entry = Slot();
  // With every slot taken by windows that matter, this one goes unwatched: its errors are
  // then reported as faults, which ends nothing.
  if (entry != nullptr) Set(*entry, window, State::kLive);
}

void X11WindowLedger::Release(XResourceId window) {
  if (window == 0) return;
  Entry* entry = Find(window);
  if (entry == nullptr) entry = Slot();
  // An unknown id is still recorded, so that its late errors count as expected.
  if (entry != nullptr) Set(*entry, window, State::kReleased);
}

bool X11WindowLedger::NoteDestroyNotify(XResourceId window) {
  Entry* entry = Find(window);
  // A DestroyNotify for a released or already-gone window changes nothing, so each loss is
  // reported once.
  if (entry == nullptr || entry->state != State::kLive) return false;
  MarkGone(*entry);
  return true;
}

X11WindowLedger::Verdict X11WindowLedger::NoteError(const XErrorFacts& error) {
  Entry* entry = Find(error.resource_id);
  if (entry == nullptr) return Verdict::kFault;
  // Any error about an ended window is late news of that end.
  if (entry->state == State::kReleased || entry->state == State::kGone) return Verdict::kExpected;
  // Only these two errors say that the id names nothing; the others carry no resource or
  // say something else about it.
  if (error.error_code == kBadWindow || error.error_code == kBadDrawable) {
    MarkGone(*entry);
    return Verdict::kWindowGone;
  }
  return Verdict::kFault;
}

bool X11WindowLedger::IsGone(XResourceId window) const {
  const Entry* entry = Find(window);
  return entry != nullptr && entry->state == State::kGone;
}

XResourceId X11WindowLedger::TakeNewlyGone() {
  Entry* first = nullptr;
  for (Entry& entry : entries_) {
    if (entry.state == State::kGone && entry.unannounced &&
        (first == nullptr || entry.since < first->since)) {
      first = &entry;
    }
  }
  if (first == nullptr) return 0;
  // The entry stays gone, so IsGone still holds, and the slot becomes reusable.
  first->unannounced = false;
  return first->id;
}

void X11WindowLedger::Clear() {
  // The clock restarts as well, since no old stamp remains.
  entries_ = {};
  clock_ = 0;
}

std::size_t FormatXErrorLine(const char* program, const XErrorFacts& error, char* buffer,
                             std::size_t size) {
  // With no room even for the NUL, nothing is written.
  if (size == 0) return 0;
  char unnamed[24];
  const char* name = unnamed;
  // Codes 1 to 17 index the table from 0, so 3 gives "BadWindow". An extension's code such as 150
  // gives "error 150".
  if (error.error_code >= 1 && error.error_code <= static_cast<int>(std::size(kCoreErrorNames))) {
    name = kCoreErrorNames[error.error_code - 1];
  } else {
    std::snprintf(unnamed, sizeof(unnamed), "error %d", error.error_code);
  }
  int length =
      std::snprintf(buffer, size,
                    "%s: the X server refused request %d.%d with %s for resource "
                    "0x%lx; going on\n",
                    program, error.request_code, error.minor_code, name, error.resource_id);
  // A failed snprintf is treated as an empty line.
  if (length < 0) length = 0;
  // A line cut short still ends as a line.
  if (static_cast<std::size_t>(length) >= size) {
    length = static_cast<int>(size - 1);
    if (length > 0) buffer[length - 1] = '\n';
    buffer[length] = '\0';
  }
  return static_cast<std::size_t>(length);
}

}  // namespace platform
