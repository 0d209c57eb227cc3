#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "base/progress.h"
#include "platform/platform.h"
#include "ui/control.h"
#include "ui/form.h"

namespace ui {

class TDialog;

// The application object: it owns the platform, the forms and the timers, runs the
// event loop and reports the failures that escape the handling of an event.
//
// The main program is four calls:
//
//   Application->Initialize();
//   Application->MainFormOnTaskBar = true;
//   Application->CreateForm(Form2);  // TForm2* Form2, filled before TForm2's constructor
//   Application->Run();
class TApplication : private base::ProgressObserver {
 public:
  // Without a platform: Initialize makes one with the factory that the main program
  // gives (SetPlatformFactory).
  TApplication();
  // With the given platform (tests pass a headless one).
  explicit TApplication(std::unique_ptr<platform::Platform> platform);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Makes the platform when none was given, with the factory (which throws
  // platform::EPlatformError when there is no display, as Initialize does when there is no
  // factory), and takes the title from the executable's name. Nothing shows.
  void Initialize();
  // How Initialize makes the platform: the main program names the real one, so that this
  // module knows the seam only.
  using PlatformFactory = std::unique_ptr<platform::Platform> (*)();
  void SetPlatformFactory(PlatformFactory factory) { platform_factory_ = factory; }

  // On this desktop every top-level window has its own taskbar entry and the
  // application has no hidden window of its own, so the main window's entry is the
  // application's either way; kept so that the main program states its intent.
  bool MainFormOnTaskBar = false;
  // Whether Run shows the main form.
  bool ShowMainForm = true;

  // Builds a form of class `Form`: `reference` points at the new form before its
  // constructor runs, so code reached during construction finds it there; the form then
  // reads its class's description (`Form::ClassInfo()`) and comes out hidden and scaled
  // to the desktop's density. The first form built becomes the main form. When anything
  // fails, `reference` is set back to null, nothing is left behind and the failure passes
  // on. `Form` must be constructible from a TApplication&.
  template <typename Form>
  void CreateForm(Form*& reference);

  // Shows the main form and runs the event loop until Terminate. Returns at once when
  // there is no main form.
  void Run();
  // Ends the event loop (and any modal one) at its next pass.
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }

  // One pass of the loop: runs the timers that are due, paints what is marked, then
  // blocks until an event arrives or the next timer is due and handles every event that
  // is waiting. Each piece runs under the guard that reports failures.
  void HandleMessage();
  // Handles what is due now (timers, waiting events, painting) without blocking.
  void ProcessMessages();

  const std::string& Title() const { return title_; }
  TForm* MainForm() const { return main_form_; }
  const std::vector<std::unique_ptr<TForm>>& Forms() const { return forms_; }

  // The report of failures. HandleException ends any mouse capture and shows the
  // failure unless it is a silent abort (base::EAbort). ShowException shows the
  // failure's innermost message, with the full-stop rule, in a modal box titled with
  // `Title`, owned by the active form: the system's own message box where the platform
  // has one (Windows), else the toolkit's (MessageBox). It returns when the box is
  // closed; meanwhile the other windows take no input.
  void HandleException(const std::exception& failure);
  void ShowException(const std::exception& failure);
  // Keeps a failure of work done for an accessibility tool's call, to be reported as
  // HandleException does from the loop's next pass, after the call has its answer: a box
  // opened inside the call would hold the tool, and the screen reader with it, until the
  // box is closed. The first failure is kept until then; later ones go where a failure
  // that comes while a box is open goes.
  void KeepFailure(std::exception_ptr failure);
  // Runs `action`, handing a failure that escapes it to HandleException. Long work in it
  // that reports its progress (base::ReportProgress) is watched: after kBusyDelayMs the
  // pointer shows that the application is busy, and a request to end the application
  // (a close of the main form, a signal, the session's end) ends the work early, without
  // a report, and then the loop, as it would when idle.
  void Guarded(const std::function<void()>& action);
  static constexpr int kBusyDelayMs = 250;
  // How often long work looks for a request to end the application.
  static constexpr int kEndPollIntervalMs = 40;

  // The icon of every window of the application.
  void SetIcon(std::vector<platform::IconImage> images);
  const std::vector<platform::IconImage>& Icon() const { return icon_; }

  // Timers are deadlines in the loop on the platform's clock: `callback` runs on the
  // loop's thread `delay_ms` from now, then every `interval_ms` (0: once) until stopped.
  // A timer that falls behind skips the ticks it missed rather than bunching them.
  TimerId StartTimer(int delay_ms, int interval_ms, std::function<void()> callback);
  void StopTimer(TimerId id);
  // Milliseconds until the next timer is due (0 when one is due now), or -1 when there
  // is no timer.
  int TimeoutToNextTimer();

  // The platform; throws platform::EPlatformError before Initialize made one.
  platform::Platform& Platform();
  platform::Platform* PlatformOrNull() const { return platform_.get(); }

  // Forms register here while they have a window, to receive its events.
  void AddWindow(TCustomForm* window);
  void RemoveWindow(TCustomForm* window);

  // Runs the loop until `dialog`, shown modally, is closed or the application
  // terminates. Meanwhile the other windows repaint and follow changes of size and
  // density but take no input. TDialog::ShowModal calls it.
  void RunModal(TDialog& dialog);
  // The dialog shown modally that is open, or null.
  TDialog* ModalForm() const { return modal_form_; }

 private:
  struct Timer {
    TimerId id = 0;
    std::uint64_t deadline_ms = 0;
    int interval_ms = 0;
    std::function<void()> callback;
  };

  // base::ProgressObserver: long work inside Guarded reports here.
  void OnProgress() override;
  // Marks the end of a wait: what follows is work, timed from now.
  void WorkStarts();
  // The work is done (the loop is about to wait again): the pointer is itself again.
  void WorkEnds();

  void AdoptForm(std::unique_ptr<TForm> form);
  void Dispatch(const platform::Event& event);
  // Tells assistive technology what changed in every window's tree.
  void AnnounceAccessibleChanges();
  void RunDueTimers();
  void PaintWindows();
  TCustomForm* FindWindow(platform::WindowId id) const;
  TForm* ActiveForm() const;
  // Shows the failure in the platform's own box, owned by `owner` where it is shown;
  // false when the platform has none.
  bool ShowSystemFailureBox(const std::string& text, TCustomForm* owner);

  // Declared first so that it is destroyed last: windows need it to the end.
  PlatformFactory platform_factory_ = nullptr;
  std::unique_ptr<platform::Platform> platform_;
  std::string title_;
  std::vector<platform::IconImage> icon_;
  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* main_form_ = nullptr;
  std::vector<TCustomForm*> windows_;
  std::vector<Timer> timers_;
  TimerId next_timer_id_ = 1;
  bool terminated_ = false;
  TDialog* modal_form_ = nullptr;
  // When the work since the last wait began, when it last looked for a request to end,
  // and whether it shows the busy pointer.
  std::uint64_t work_started_ms_ = 0;
  std::uint64_t last_end_poll_ms_ = 0;
  bool busy_shown_ = false;
  int guard_depth_ = 0;
  // A failure box is open; another failure meanwhile goes to the standard error stream
  // rather than stacking boxes.
  bool reporting_ = false;
  std::exception_ptr kept_failure_;
  // Reports the failure that KeepFailure kept, if any.
  void ReportKeptFailure();
};

// The one application object of the process.
extern TApplication* const Application;

template <typename Form>
void TApplication::CreateForm(Form*& reference) {
  static_assert(std::is_base_of_v<TForm, Form>, "CreateForm builds forms");
  static_assert(alignof(Form) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  // The storage is had first and published, then the form is constructed in it.
  void* storage = ::operator new(sizeof(Form));
  reference = static_cast<Form*>(storage);
  Form* form = nullptr;
  try {
    form = ::new (storage) Form(*this);
  } catch (...) {
    reference = nullptr;
    ::operator delete(storage);
    throw;
  }
  std::unique_ptr<TForm> owned(form);
  try {
    form->ReadDescription(Form::ClassInfo());
  } catch (...) {
    reference = nullptr;
    throw;
  }
  AdoptForm(std::move(owned));
}

}  // namespace ui
