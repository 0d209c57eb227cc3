#pragma once

#include <exception>

#include "platform/platform.h"

namespace ui {

// The report of a failure that leaves the program before its main window runs: writes
// "<kind>: <message>" on the standard error stream in any case, and shows it in the
// platform's plain box titled "Application Error" when there is a platform to show it.
// Never throws.
void ShowLastResortError(platform::Platform* platform, const std::exception& failure);

}  // namespace ui
