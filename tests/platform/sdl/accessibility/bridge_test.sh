#!/usr/bin/env bash
# The accessibility bridge plugin on a private session bus with Debian's at-spi2-core (the
# bus launcher and the registry, activated on demand), read and driven by a pyatspi client.
#   bridge_test.sh PROBE PLUGIN
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
probe=$1
plugin=$2
# A session of its own: nothing of the caller's desktop is seen or touched. The bus
# launcher keeps IsEnabled in the desktop's settings, which would outlive the test in the
# user's dconf database: here they live in memory, and any file goes to a scratch home.
unset DISPLAY WAYLAND_DISPLAY AT_SPI_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS NO_AT_BRIDGE
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/runtime" "$scratch/config" "$scratch/cache"
export XDG_RUNTIME_DIR=$scratch/runtime XDG_CONFIG_HOME=$scratch/config
export XDG_CACHE_HOME=$scratch/cache GSETTINGS_BACKEND=memory
dbus-run-session -- bash -c '
  set -euo pipefail
  # Assistive technology is on for this session, as a screen reader would have it.
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
    variant:boolean:true >/dev/null
  exec timeout 100 /usr/bin/python3 "$0" "$1" "$2"
' "$here/bridge_client.py" "$probe" "$plugin"
