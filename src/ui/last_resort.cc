#include "ui/last_resort.h"

#include <cstdio>
#include <string>

#include "base/exception.h"
#include "ui/text_rules.h"

namespace ui {

void ShowLastResortError(platform::Platform* platform, const std::exception& failure) {
  std::string report;
  try {
    // The outer message: a description fault says there where it lies.
    std::string message;
    if (const auto* own = dynamic_cast<const base::Exception*>(&failure)) {
      message = own->Message().empty() ? base::InnermostMessage(*own) : own->Message();
    } else {
      message = FailureMessage(failure);
    }
    report = FailureKind(failure) + ": " + message;
  } catch (...) {
    report = "Exception: the failure could not be described";
  }
  // C's stream rather than std::cerr: iostreams would be set up at every start for this
  // one line, at a cost in time and memory before the first frame.
  std::fwrite(report.data(), 1, report.size(), stderr);
  std::fputc('\n', stderr);
  if (platform == nullptr) return;
  try {
    platform->ShowFatalMessage("Application Error", WithFullStop(report));
  } catch (...) {
    // The standard error stream already has it.
  }
}

}  // namespace ui
