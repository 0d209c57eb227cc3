# Cross build for 64-bit Windows.
set(DASHBOARD_MINGW_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
# Test programs run under Wine, with its prefix and server set up by the caller.
find_program(DASHBOARD_WINE64 wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(DASHBOARD_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${DASHBOARD_WINE64})
endif()
