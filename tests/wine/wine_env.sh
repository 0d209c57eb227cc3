# The Wine the Windows build is tested under: a prefix of its own, made once per build
# directory, and one Wine server kept running for the whole run (a cold start of the
# server costs seconds for every program). Sourced with WINEPREFIX set.
WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
export WINEDEBUG=-all
# No Mono, no Gecko: the prefix needs neither, and asking for them would wait on a
# download that can't happen.
export WINEDLLOVERRIDES="mscoree,mshtml="

wine_reg() {
  "$WINE64" reg add "$1" /v "$2" /t "$3" /d "$4" /f >/dev/null
}

# Makes the prefix unless it is there: a crash ends the program instead of opening a
# dialog that would wait for a click; without a window manager Wine draws the frames
# itself and closes windows at once; the fonts Windows has (Tahoma among them).
# Starts the prefix's server for the whole run.
wine_prepare_prefix() {
  if [ ! -f "$WINEPREFIX/.dashboard-ready" ]; then
    wine_stop_server
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wine_start_server
    "$WINE64" wineboot --init </dev/null >/dev/null 2>&1
    wine_reg 'HKCU\Software\Wine\WineDbg' ShowCrashDialog REG_DWORD 0
    wine_reg 'HKCU\Software\Wine\X11 Driver' Managed REG_SZ N
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
    touch "$WINEPREFIX/.dashboard-ready"
  else
    wine_start_server
  fi
  wine_set_density 96
}

# The desktop's density, taken by each program at its start.
wine_set_density() {
  wine_reg 'HKCU\Control Panel\Desktop' LogPixels REG_DWORD "$1"
}

# A server left from an earlier run (or started by a program on its own, which ends a few
# seconds after its last program) makes way for one that stays until wine_stop_server.
# Wine's own services start with the first program and live as long as the server: they
# are started here with nothing to hold on to, so that no pipe of the caller's stays open
# behind them.
wine_start_server() {
  wine_stop_server
  "$WINESERVER" -p </dev/null >/dev/null 2>&1
  if [ -f "$WINEPREFIX/system.reg" ]; then
    "$WINE64" wineboot </dev/null >/dev/null 2>&1
  fi
}
wine_stop_server() {
  "$WINESERVER" -k 2>/dev/null || true
  "$WINESERVER" -w 2>/dev/null || true
}
