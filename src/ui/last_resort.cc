#include "ui/last_resort.h"

#include <string>

#include "base/exception.h"
#include "base/standard_error.h"
#include "ui/application.h"
#include "ui/full_stop_rule.h"
#include "ui/message_box.h"

namespace ui {

namespace {

constexpr const char* kTitle = "Application Error";

// The main window, when the failure came after it was shown; the box stands over it.
TForm* ShownMainForm(const TApplication& application) {
  TForm* form = application.MainForm();
  return form != nullptr && form->Window() != nullptr && form->Visible() ? form : nullptr;
}

}  // namespace

void ShowLastResortError(TApplication& application, const std::exception& failure) {
  std::string report;
  try {
    // The outer message: a description fault says there where it lies.
    std::string message;
    if (const auto* own = dynamic_cast<const base::Exception*>(&failure)) {
      message = own->Message().empty() ? base::InnermostMessage(*own) : own->Message();
    } else {
      message = base::FailureMessage(failure);
    }
    report = base::FailureKind(failure) + ": " + message;
  } catch (...) {
    report = "Exception: the failure could not be described";
  }
  // The report comes first, so that it is kept even when no box can be shown or the box
  // never returns.
  base::WriteToStandardError({report, "\n"});
  platform::Platform* const platform = application.PlatformOrNull();
  if (platform == nullptr) return;

  std::string text;
  try {
    text = WithFullStop(report);
    if (platform->FatalMessageAlwaysShows()) {
      // Windows' own box, as every program there shows its last words.
      platform->ShowFatalMessage(kTitle, text);
      return;
    }
    // Our own box needs nothing of the desktop but a window: the platform's plain box
    // may depend on programs or fonts that a minimal system lacks, and show nothing.
    MessageBox box(application, kTitle, text, ShownMainForm(application));
    box.ShowModal();
    return;
  } catch (...) {
    // The box couldn't be made or shown; the platform's own is tried next.
  }
  try {
    platform->ShowFatalMessage(kTitle, text.empty() ? report : text);
  } catch (...) {
    // The standard error stream already has it.
  }
}

}  // namespace ui
