#!/usr/bin/env bash
# Installs what building needs, builds the application and makes its Debian package,
# dashboard_<version>_<arch>.deb, in the current directory's build-deb/ folder. Install it
# with `apt-get install ./build-deb/dashboard_*.deb`; remove it with `apt-get purge dashboard`.
# The compiler and linker flags are Debian's own (dpkg-buildflags), hardening included.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run package

export CFLAGS CXXFLAGS CPPFLAGS LDFLAGS
CFLAGS=$(dpkg-buildflags --get CFLAGS)
CXXFLAGS=$(dpkg-buildflags --get CXXFLAGS)
CPPFLAGS=$(dpkg-buildflags --get CPPFLAGS)
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
CXXFLAGS="$CXXFLAGS $CPPFLAGS"
CFLAGS="$CFLAGS $CPPFLAGS"
cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DDASHBOARD_TESTS=OFF
cmake --build build-deb -j"$(nproc)"
(cd build-deb && cpack -G DEB)
ls build-deb/dashboard_*.deb
