#include "platform/sdl/posix_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>

namespace platform {
namespace {

// Signals that end the application the way SIGTERM does, besides SIGTERM itself.
struct ForwardedSignal {
  int number;
  // A shell without job control starts background programs with SIGINT ignored. A window
  // on the screen is no background job, so an interrupt ends it all the same. A hang-up
  // that was ignored on purpose (nohup) stays ignored.
  bool even_when_ignored;
  struct sigaction previous;
  bool installed;
};
ForwardedSignal forwarded_signals[] = {{SIGHUP, false, {}, false}, {SIGINT, true, {}, false}};

// SDL's handler of SIGTERM only notes the signal, and the wait that the signal interrupts
// then delivers SDL_QUIT. raise() is safe in a signal handler; SDL_PushEvent is not.
void ForwardAsTerminate(int) { raise(SIGTERM); }

// SIGTERM's handler before ours (SDL's), which ours calls first, and the pipe through which
// ours wakes a wait.
struct sigaction sdl_terminate {};
bool terminate_wrapped = false;
int wake_pipe[2] = {-1, -1};

void NoteTerminate(int signal_number) {
  const int saved_errno = errno;
  sdl_terminate.sa_handler(signal_number);
  // SDL's handler puts itself back in place with signal(), for systems that reset a
  // handler when it runs; this one must stay in front of it.
  struct sigaction action {};
  action.sa_handler = &NoteTerminate;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  // A full pipe already wakes the wait.
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(wake_pipe[1], &byte, 1);
  errno = saved_errno;
}

// Puts NoteTerminate in front of SDL's handler of SIGTERM.
void WrapTerminate() {
  if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    wake_pipe[0] = wake_pipe[1] = -1;
    return;
  }
  struct sigaction action {};
  action.sa_handler = &NoteTerminate;
  sigemptyset(&action.sa_mask);
  terminate_wrapped = sigaction(SIGTERM, &action, &sdl_terminate) == 0;
  if (!terminate_wrapped) {
    close(wake_pipe[0]);
    close(wake_pipe[1]);
    wake_pipe[0] = wake_pipe[1] = -1;
  }
}

bool SdlHandlesTerminate() {
  // SDL leaves SIGTERM alone when it was ignored or SDL_HINT_NO_SIGNAL_HANDLERS is set.
  struct sigaction term {};
  return sigaction(SIGTERM, nullptr, &term) == 0 && (term.sa_flags & SA_SIGINFO) == 0 &&
         term.sa_handler != SIG_DFL && term.sa_handler != SIG_IGN;
}

}  // namespace

void ForwardEndingSignals() {
  if (!SdlHandlesTerminate()) return;
  WrapTerminate();
  for (ForwardedSignal& signal : forwarded_signals) {
    struct sigaction current {};
    if (sigaction(signal.number, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0) {
      continue;
    }
    // Anything but the default, or an ignore that is overruled, is a handler already,
    // SDL's for SIGINT among them.
    const bool takes_over = current.sa_handler == SIG_DFL ||
                            (current.sa_handler == SIG_IGN && signal.even_when_ignored);
    if (!takes_over) continue;
    struct sigaction action {};
    action.sa_handler = &ForwardAsTerminate;
    sigemptyset(&action.sa_mask);
    signal.installed = sigaction(signal.number, &action, &signal.previous) == 0;
  }
}

void StopForwardingEndingSignals() {
  for (ForwardedSignal& signal : forwarded_signals) {
    if (signal.installed) sigaction(signal.number, &signal.previous, nullptr);
    signal.installed = false;
  }
  if (terminate_wrapped) {
    sigaction(SIGTERM, &sdl_terminate, nullptr);
    terminate_wrapped = false;
    close(wake_pipe[0]);
    close(wake_pipe[1]);
    wake_pipe[0] = wake_pipe[1] = -1;
  }
}

int EndingSignalDescriptor() { return wake_pipe[0]; }

void TakeEndingSignals() {
  if (wake_pipe[0] < 0) return;
  char bytes[64];
  while (read(wake_pipe[0], bytes, sizeof(bytes)) > 0) {
  }
}

namespace {

// Parses the decimal process ids of `text` and sends `signal_number` to each. Safe in a
// signal handler: it uses no allocation and no library state.
void SignalEachProcess(const char* text, ssize_t length, int signal_number) {
  pid_t pid = 0;
  for (ssize_t i = 0; i <= length; ++i) {
    if (i < length && text[i] >= '0' && text[i] <= '9') {
      pid = pid * 10 + (text[i] - '0');
    } else {
      if (pid > 0) kill(pid, signal_number);
      pid = 0;
    }
  }
}

// Ends the process with the signal's default action, and first the message box that SDL
// shows from a child process of the thread that asked for it, so that no box outlives
// the program that showed it.
void EndWithTheMessageBox(int signal_number) {
#if defined(__linux__)
  char path[64] = "/proc/self/task/";
  // The main thread's id is the process's; the box is always asked for on it.
  char digits[24];
  int count = 0;
  for (pid_t pid = getpid(); pid > 0 && count < 23; pid /= 10) digits[count++] = '0' + pid % 10;
  std::size_t end = std::strlen(path);
  while (count > 0) path[end++] = digits[--count];
  std::memcpy(path + end, "/children", sizeof("/children"));
  const int fd = open(path, O_RDONLY);
  if (fd >= 0) {
    char children[512];
    const ssize_t length = read(fd, children, sizeof(children));
    close(fd);
    if (length > 0) SignalEachProcess(children, length, signal_number);
  }
#endif
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
  raise(signal_number);
}

}  // namespace

EndingSignalsDuringMessageBox::EndingSignalsDuringMessageBox() {
  for (std::size_t i = 0; i < std::size(kNumbers); ++i) {
    struct sigaction current {};
    if (sigaction(kNumbers[i], nullptr, &current) != 0) continue;
    if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = &EndWithTheMessageBox;
    sigemptyset(&action.sa_mask);
    changed_[i] = sigaction(kNumbers[i], &action, &previous_[i]) == 0;
  }
}
EndingSignalsDuringMessageBox::~EndingSignalsDuringMessageBox() {
  for (std::size_t i = 0; i < std::size(kNumbers); ++i) {
    if (changed_[i]) sigaction(kNumbers[i], &previous_[i], nullptr);
  }
}
}  // namespace platform
