# Cross build for 32-bit Windows. The machines that build this can't run 32-bit x86 code:
# built and linked, never run.
set(DASHBOARD_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
