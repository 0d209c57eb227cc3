#include "ui/last_resort.h"

#include <cstdio>
#include <string>

#include "base/exception.h"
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
  // C's stream rather than std::cerr: iostreams would be set up at every start for this
  // one line, at a cost in time and memory before the first frame. It comes first, so
  // that the report is kept even when no box can be shown or the box never returns.
  std::fwrite(report.data(), 1, report.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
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
