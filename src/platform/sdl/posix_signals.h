#pragma once

#include <csignal>
#include <iterator>

namespace platform {

// SDL turns SIGTERM into its quit event, which the platform reports as kQuit. This makes
// SIGHUP and SIGINT do the same, by raising SIGTERM: SIGINT even when the shell started the
// program with it ignored, SIGHUP unless it was ignored on purpose. Does nothing where SDL
// does not handle SIGTERM (it was ignored, or SDL was told to leave signals alone).
void ForwardEndingSignals();
// Puts back the handlers that ForwardEndingSignals replaced.
void StopForwardingEndingSignals();

// A descriptor that becomes readable when SIGTERM arrives (and so SIGINT and SIGHUP, which
// raise it), while ForwardEndingSignals is in force; -1 otherwise. A wait in poll() that
// watches it ends even when the signal lands after the last look at SDL's queue and
// before the poll, where SDL's note of the signal alone would wake nothing.
// TakeEndingSignals empties it; the quit itself is SDL's, read from its queue.
int EndingSignalDescriptor();
void TakeEndingSignals();

// SDL's message box runs a loop of its own that no quit ends. While it is open, the
// signals that end the application end the process directly, box and all, as they would
// a program that handles none of them.
class EndingSignalsDuringMessageBox {
 public:
  EndingSignalsDuringMessageBox();
  ~EndingSignalsDuringMessageBox();
  EndingSignalsDuringMessageBox(const EndingSignalsDuringMessageBox&) = delete;
  EndingSignalsDuringMessageBox& operator=(const EndingSignalsDuringMessageBox&) = delete;

 private:
  static constexpr int kNumbers[] = {SIGTERM, SIGINT, SIGHUP};
  struct sigaction previous_[std::size(kNumbers)] = {};
  bool changed_[std::size(kNumbers)] = {};
};

}  // namespace platform
