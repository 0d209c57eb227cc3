#include "ui/application.h"

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "base/exception.h"
#include "base/scope_guard.h"
#include "base/standard_error.h"
#include "graphics/png_image.h"
#include "ui/dialog.h"
#include "ui/full_stop_rule.h"
#include "ui/message_box.h"
#include "ui/title_rule.h"

namespace ui {

using platform::Event;

namespace {

TApplication global_application;

// What still reaches the other windows while a modal form is open: they keep painting
// and following their size and density, and take no input. A window that another
// program destroyed is gone whatever is open.
bool PassesModalForm(Event::Type type) {
  return type == Event::Type::kExposed || type == Event::Type::kResized ||
         type == Event::Type::kDensityChanged || type == Event::Type::kDestroyed;
}

// Disables the windows of `forms` but that of `except` for as long as it lives; then
// enables again the window that each form still has. A form's window may go meanwhile
// (another program destroyed it), and its new one was never disabled.
class DisabledWindows {
 public:
  DisabledWindows(const std::vector<TCustomForm*>& forms, const TCustomForm* except) {
    for (TCustomForm* form : forms) {
      if (form == except || form->Window() == nullptr) continue;
      form->Window()->SetEnabled(false);
      disabled_.push_back({form, form->Window()});
    }
  }
  ~DisabledWindows() {
    for (const Disabled& entry : disabled_) {
      if (entry.form->Window() == entry.window) entry.window->SetEnabled(true);
    }
  }
  DisabledWindows(const DisabledWindows&) = delete;
  DisabledWindows& operator=(const DisabledWindows&) = delete;

 private:
  struct Disabled {
    TCustomForm* form;
    platform::Window* window;
  };
  std::vector<Disabled> disabled_;
};

}  // namespace

TApplication* const Application = &global_application;

// The picture kinds are known from the start, as the stored descriptions of forms name
// the kinds of their pictures.
TApplication::TApplication() { graphics::RegisterPngFormat(); }

TApplication::TApplication(std::unique_ptr<platform::Platform> platform)
    : platform_(std::move(platform)) {
  graphics::RegisterPngFormat();
  if (platform_ != nullptr) {
    title_ = TitleFromExecutablePath(platform_->ExecutablePath());
    platform_->SetApplicationName(title_);
  }
}

TApplication::~TApplication() {
  // The forms go while the timers, the window list and the platform they use still exist,
  // the last made first.
  main_form_ = nullptr;
  while (!forms_.empty()) forms_.pop_back();
}

void TApplication::Initialize() {
  if (platform_ == nullptr) {
    if (platform_factory_ == nullptr) {
      throw platform::EPlatformError("The application has no window system to start");
    }
    platform_ = platform_factory_();
  }
  title_ = TitleFromExecutablePath(platform_->ExecutablePath());
  platform_->SetApplicationName(title_);
}

platform::Platform& TApplication::Platform() {
  if (platform_ == nullptr) {
    throw platform::EPlatformError("The application has no window system: Initialize first");
  }
  return *platform_;
}

void TApplication::AdoptForm(std::unique_ptr<TForm> form) {
  TForm* adopted = form.get();
  forms_.push_back(std::move(form));
  if (main_form_ == nullptr) main_form_ = adopted;
}

void TApplication::SetIcon(std::vector<platform::IconImage> images) {
  icon_ = std::move(images);
  for (const auto& form : forms_) {
    if (form->Window() != nullptr) form->Window()->SetIcon(icon_);
  }
}

void TApplication::Run() {
  if (main_form_ == nullptr) return;
  if (ShowMainForm) main_form_->Show();
  while (!terminated_) HandleMessage();
}

void TApplication::HandleMessage() {
  ReportKeptFailure();
  RunDueTimers();
  if (terminated_) return;
  PaintWindows();
  if (terminated_) return;
  const TDialog* const modal = modal_form_;
  WorkEnds();
  std::optional<Event> event = Platform().WaitEvent(TimeoutToNextTimer());
  WorkStarts();
  // A tool's call served in the wait may have failed: said before what follows it.
  ReportKeptFailure();
  // Everything waiting is handled before the next paint, so that a burst of events
  // costs one paint.
  while (event.has_value()) {
    Dispatch(*event);
    // A modal loop hands control back as soon as its form has closed, so that what
    // follows reaches the parent as input again.
    if (terminated_ || (modal != nullptr && !modal->ShowingModal())) break;
    event = platform_->WaitEvent(0);
  }
}

void TApplication::ProcessMessages() {
  ReportKeptFailure();
  RunDueTimers();
  const TDialog* const modal = modal_form_;
  while (!terminated_ && !(modal != nullptr && !modal->ShowingModal())) {
    std::optional<Event> event = Platform().WaitEvent(0);
    ReportKeptFailure();
    if (!event.has_value()) break;
    Dispatch(*event);
  }
  if (!terminated_) PaintWindows();
}

void TApplication::Dispatch(const Event& event) {
  if (event.type == Event::Type::kQuit) {
    Terminate();
    return;
  }
  TCustomForm* target = FindWindow(event.window);
  if (target == nullptr) return;
  if (modal_form_ != nullptr && target != modal_form_ && !PassesModalForm(event.type)) {
    // A click on a window behind the modal form brings it forward, so that the user sees
    // what waits for an answer.
    if (event.type == Event::Type::kMouseDown && modal_form_->Window() != nullptr) {
      modal_form_->Window()->Raise();
    }
    return;
  }
  Guarded([&] { target->HandleEvent(event); });
  // Each event's consequences are told before the next event's, so that a burst of input
  // (keys typed ahead) is heard step by step.
  AnnounceAccessibleChanges();
}

void TApplication::AnnounceAccessibleChanges() {
  // By index: announcing never makes or ends windows, but a tool reading the tree might.
  for (std::size_t i = 0; i < windows_.size(); ++i) windows_[i]->AnnounceAccessibleChanges();
}

void TApplication::PaintWindows() {
  // What changed since the last announcement (timers' work, say) is told to assistive
  // technology first, as the screen shows it next.
  AnnounceAccessibleChanges();
  // By index: a window may come or go while another paints.
  for (std::size_t i = 0; i < windows_.size(); ++i) {
    TCustomForm* window = windows_[i];
    Guarded([&] { window->PaintIfDirty(); });
  }
}

TCustomForm* TApplication::FindWindow(platform::WindowId id) const {
  if (id == 0) return nullptr;
  for (TCustomForm* window : windows_) {
    if (window->TargetWindowId() == id) return window;
  }
  return nullptr;
}

void TApplication::AddWindow(TCustomForm* window) {
  if (std::find(windows_.begin(), windows_.end(), window) == windows_.end()) {
    windows_.push_back(window);
  }
}

void TApplication::RemoveWindow(TCustomForm* window) {
  windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
}

TForm* TApplication::ActiveForm() const {
  for (const auto& form : forms_) {
    if (form->Active()) return form.get();
  }
  return main_form_;
}

void TApplication::RunModal(TDialog& dialog) {
  TDialog* const outer = modal_form_;
  modal_form_ = &dialog;
  const base::ScopeGuard restore([this, outer] { modal_form_ = outer; });
  // The other windows are disabled where the system knows of it, as its own dialogs do,
  // and enabled again before the modal form's window goes, so that the system gives the
  // activation back to one of them.
  const DisabledWindows disabled(windows_, &dialog);
  while (dialog.ShowingModal() && !terminated_) HandleMessage();
}

void TApplication::Guarded(const std::function<void()>& action) {
  const base::ProgressScope watching(*this);
  // Work is timed from the outermost guard; a modal loop inside one times its own pieces
  // from its waits.
  const bool outermost = guard_depth_ == 0;
  if (outermost) WorkStarts();
  ++guard_depth_;
  const base::ScopeGuard depth([this, outermost] {
    --guard_depth_;
    if (outermost) WorkEnds();
  });
  try {
    action();
  } catch (const std::exception& failure) {
    HandleException(failure);
  }
}

void TApplication::WorkStarts() {
  if (platform_ == nullptr) return;
  work_started_ms_ = platform_->NowMs();
  last_end_poll_ms_ = work_started_ms_;
}

void TApplication::WorkEnds() {
  if (!busy_shown_) return;
  busy_shown_ = false;
  platform_->SetBusy(false);
}

void TApplication::OnProgress() {
  if (platform_ == nullptr) return;
  const std::uint64_t now = platform_->NowMs();
  if (now - last_end_poll_ms_ < static_cast<std::uint64_t>(kEndPollIntervalMs)) return;
  last_end_poll_ms_ = now;
  if (!busy_shown_ && now - work_started_ms_ >= static_cast<std::uint64_t>(kBusyDelayMs)) {
    busy_shown_ = true;
    platform_->SetBusy(true);
  }
  const TForm* main = main_form_;
  const platform::WindowId main_window =
      main != nullptr && main->Window() != nullptr ? main->Window()->Id() : 0;
  if (platform_->EndRequested(main_window)) {
    // The work unwinds like any failure and leaves everything as it was; nothing is
    // written anywhere, so ending now loses nothing. The request itself stays queued.
    Terminate();
    throw base::EAbort("The application is ending");
  }
}

void TApplication::KeepFailure(std::exception_ptr failure) {
  if (kept_failure_ == nullptr) {
    kept_failure_ = std::move(failure);
    return;
  }
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& later) {
    base::WriteToStandardError({title_, ": ", WithFullStop(base::FailureMessage(later)), "\n"});
  }
}

void TApplication::ReportKeptFailure() {
  if (kept_failure_ == nullptr) return;
  const std::exception_ptr failure = std::exchange(kept_failure_, nullptr);
  Guarded([&] { std::rethrow_exception(failure); });
}

void TApplication::HandleException(const std::exception& failure) {
  for (const auto& form : forms_) form->CancelMouseCapture();
  if (dynamic_cast<const base::EAbort*>(&failure) != nullptr) return;
  ShowException(failure);
}

void TApplication::ShowException(const std::exception& failure) {
  const std::string text = WithFullStop(base::FailureMessage(failure));
  if (reporting_ || platform_ == nullptr) {
    // One box at a time: a failure while a box is open would otherwise stack boxes, each
    // possibly failing again.
    base::WriteToStandardError({title_, ": ", text, "\n"});
    return;
  }
  reporting_ = true;
  const base::ScopeGuard reset([this] { reporting_ = false; });
  try {
    TForm* const owner = ActiveForm();
    if (ShowSystemFailureBox(text, owner)) return;
    MessageBox box(*this, title_, text, owner);
    box.ShowModal();
  } catch (const std::exception& box_failure) {
    // The report itself must not fail: the text goes where it can still be read.
    base::WriteToStandardError(
        {title_, ": ", text, " (the message box failed: ", box_failure.what(), ")\n"});
  }
}

bool TApplication::ShowSystemFailureBox(const std::string& text, TCustomForm* owner) {
  const bool owner_shown = owner != nullptr && owner->Window() != nullptr && owner->Visible();
  // The system's box disables its owner itself, and gives it its input and the activation
  // back when it closes only when it found it enabled; the other windows are disabled
  // here for as long as the box is open.
  const DisabledWindows disabled(windows_, owner_shown ? owner : nullptr);
  // The busy pointer has no place over windows that wait for the user, and the time the
  // box is open is no work.
  WorkEnds();
  const bool shown =
      platform_->ShowFailureBox(owner_shown ? owner->Window()->Id() : 0, title_, text);
  WorkStarts();
  return shown;
}

TimerId TApplication::StartTimer(int delay_ms, int interval_ms, std::function<void()> callback) {
  Timer timer;
  timer.id = next_timer_id_++;
  timer.deadline_ms = Platform().NowMs() + static_cast<std::uint64_t>(std::max(delay_ms, 0));
  timer.interval_ms = std::max(interval_ms, 0);
  timer.callback = std::move(callback);
  timers_.push_back(std::move(timer));
  return timers_.back().id;
}

void TApplication::StopTimer(TimerId id) {
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                               [id](const Timer& timer) { return timer.id == id; }),
                timers_.end());
}

int TApplication::TimeoutToNextTimer() {
  if (timers_.empty()) return -1;
  const std::uint64_t now = Platform().NowMs();
  std::uint64_t next = UINT64_MAX;
  for (const Timer& timer : timers_) next = std::min(next, timer.deadline_ms);
  if (next <= now) return 0;
  return static_cast<int>(std::min<std::uint64_t>(next - now, INT_MAX));
}

void TApplication::RunDueTimers() {
  if (timers_.empty()) return;
  const std::uint64_t now = Platform().NowMs();
  // Timers started by a callback wait for the next pass, so that a timer restarting
  // itself with no delay can't hold the loop.
  const TimerId first_new = next_timer_id_;
  while (!terminated_) {
    auto due = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (it->id >= first_new || it->deadline_ms > now) continue;
      if (due == timers_.end() || it->deadline_ms < due->deadline_ms) due = it;
    }
    if (due == timers_.end()) break;
    // The callback may stop its own timer; it runs from a copy.
    const std::function<void()> callback = due->callback;
    if (due->interval_ms > 0) {
      const auto interval = static_cast<std::uint64_t>(due->interval_ms);
      due->deadline_ms += interval * ((now - due->deadline_ms) / interval + 1);
    } else {
      timers_.erase(due);
    }
    Guarded(callback);
  }
}

}  // namespace ui
