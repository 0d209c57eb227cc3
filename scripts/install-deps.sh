#!/usr/bin/env bash
# Installs the Debian packages a purpose needs, only those that are missing.
#   install-deps.sh run     build and run the application
#   install-deps.sh test    build and run every test (unit, end to end, fuzzing)
#   install-deps.sh bench   build and run the benchmarks
#   install-deps.sh package build the Debian package
#   install-deps.sh windows build the Windows programs and test them under Wine
set -euo pipefail

run_pkgs=(cmake make g++ pkg-config zlib1g-dev libdeflate-dev libsdl2-dev libx11-dev libfreetype-dev
          libfontconfig-dev libdbus-1-dev libatk1.0-dev libatk-bridge2.0-dev libglib2.0-dev
          fonts-dejavu-core fonts-dejavu-extra fonts-wine)
test_pkgs=(libgtest-dev libgmock-dev libpng-dev clang clang-format libclang-rt-14-dev llvm xvfb xdotool
           imagemagick x11-utils x11-xserver-utils xclip locales openbox
           desktop-file-utils appstream man-db libxml2-utils dpkg-dev lintian
           dbus dbus-bin at-spi2-core python3-pyatspi)
package_pkgs=(dpkg-dev file)
windows_pkgs=(g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix libz-mingw-w64-dev
              googletest wine64 fonts-wine xvfb xdotool imagemagick x11-utils)
bench_pkgs=(libbenchmark-dev libpng-dev libspng-dev libpixman-1-dev time)

wanted=("${run_pkgs[@]}")
for purpose in "$@"; do
  case "$purpose" in
    run) ;;
    virtual-display) wanted+=(xvfb imagemagick) ;;
    test) wanted+=("${test_pkgs[@]}") ;;
    bench) wanted+=("${test_pkgs[@]}" "${bench_pkgs[@]}") ;;
    package) wanted+=("${package_pkgs[@]}") ;;
    windows) wanted+=("${windows_pkgs[@]}") ;;
    *) echo "usage: install-deps.sh run|test|bench|package|windows|virtual-display" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
