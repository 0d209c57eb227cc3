#pragma once

#include <exception>

namespace ui {

class TApplication;

// The report of a failure that leaves the program before its main window runs. It writes
// "<kind>: <message>" on the standard error stream in any case, then shows it in a box
// titled "Application Error" when the application has a platform: the failure box of
// our own toolkit with the stop icon, standing alone unless the main window is on the
// screen, or the platform's plain box when ours can't be shown. The box stays until the
// user closes it or the application is asked to end (a signal, the end of the session).
// Never throws.
void ShowLastResortError(TApplication& application, const std::exception& failure);

}  // namespace ui
