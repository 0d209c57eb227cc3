#pragma once

// The Win32 API, for the Windows build's own source files only (never from a header that
// the rest of the code includes). <windows.h> defines macros for the wide and narrow
// variants of its functions; those whose names our classes use as method names are
// undefined here, so that Canvas::DrawText or Platform::CreateWindow keep their names.
#if !defined(_WIN32)
#error "windows_api.h belongs to the Windows build"
#endif

#include <windows.h>

#undef CreateWindow
#undef DrawText
#undef FindResource
#undef GetMessage
#undef LoadImage
#undef SendMessage
#undef SetWindowText
