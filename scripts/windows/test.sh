#!/bin/sh
# The Windows build's checks, run from Linux: MinGW-w64 builds, Wine runs.
#
# Always (a few minutes, no Qt needed): the conversion core, kelvaro-convert
# and the core's tests cross-built for Windows, with libxlsxwriter for Windows
# (built into the cache when missing, about a minute:
# scripts/windows/build-xlsxwriter.sh); the tests run under Wine, and
# kelvaro-convert.exe under Wine must give the Linux kelvaro-convert's tables
# and errors byte for byte, and workbooks of the same cells
# (tests/windows/compare_with_linux.sh).
#
# When the cached Qt for Windows exists (scripts/windows/build-qt.sh makes it):
# also the window's Qt Test suite built for Windows and run under Wine, and the
# real window under Wine on an Xvfb display, driven through a conversion
# (scripts/windows/drive-window.sh). Without that cache this part is skipped,
# and one line says so.
#
# Usage: scripts/windows/test.sh
# Build folders: build-windows/ and build-windows-qt/; the Linux program to
# compare with comes from build/ (scripts/test.sh's), built when missing.
# KELVARO_BUILD_PREFIX=DIR puts all three in DIR, DIR-windows, DIR-windows-qt.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/windows/qt-cache.sh"
. "$root/scripts/windows/xlsxwriter-cache.sh"
prefix=${KELVARO_BUILD_PREFIX:-"$root/build"}
linux_build=$prefix
windows_build=$prefix-windows
windows_qt_build=$prefix-windows-qt
jobs=$(nproc 2>/dev/null || echo 2)

sh "$root/scripts/install-deps.sh"
sh "$root/scripts/windows/install-deps.sh"
sh "$root/scripts/windows/build-xlsxwriter.sh"
started=$(date +%s)

echo "== The Linux kelvaro-convert to compare with ($linux_build)"
cmake -S "$root" -B "$linux_build" -G Ninja >/dev/null
cmake --build "$linux_build" --target kelvaro-convert

echo "== Core, kelvaro-convert and the core's tests for Windows ($windows_build)"
cmake -S "$root" -B "$windows_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DKELVARO_BUILD_APP=OFF \
  -DCMAKE_FIND_ROOT_PATH="$xlsxwriter_windows_prefix" \
  -DKELVARO_LINUX_CONVERT="$linux_build/cli/kelvaro-convert" >/dev/null
cmake --build "$windows_build" --parallel "$jobs"
built=$(date +%s)
# One boot of the Wine prefix before the tests start side by side.
sh "$root/scripts/windows/wine-run.sh" cmd /c exit
# A failure here still lets the window's checks run; the script fails at the end.
status=0
ctest --test-dir "$windows_build" --output-on-failure --parallel "$jobs" || status=1
echo "Windows build without Qt: built in $((built - started)) s, tested under Wine in $(($(date +%s) - built)) s"

if [ ! -f "$qt_windows_prefix/.complete" ]; then
  echo "SKIPPED: the window's checks under Wine, since no Qt for Windows is cached in $qt_windows_prefix (sh scripts/windows/build-qt.sh builds it, about an hour)"
  exit "$status"
fi

echo "== The window and its tests for Windows ($windows_qt_build)"
started=$(date +%s)
sh "$root/scripts/windows/configure-qt-build.sh" "$windows_qt_build" \
  -DKELVARO_LINUX_CONVERT="$linux_build/cli/kelvaro-convert" >/dev/null
cmake --build "$windows_qt_build" --parallel "$jobs"
built=$(date +%s)
# The window's tests only (their label, tests/app): the rest ran above.
KELVARO_WINEPATH="$qt_windows_prefix/bin" ctest --test-dir "$windows_qt_build" --output-on-failure \
  --parallel "$jobs" -L '^window$' || status=1


echo "== The window under Wine on Xvfb, driven through a conversion"
# As a user gets it: the program folder of the packages, not the build's.
sh "$root/scripts/windows/deploy.sh" "$windows_qt_build" "$windows_qt_build/program"
"$linux_build/cli/kelvaro-convert" --stdout "$root/samples/station1.asc" >"$windows_qt_build/station1-linux.csv"
sh "$root/scripts/windows/drive-window.sh" "$windows_qt_build/program/kelvaro.exe" \
  "$root/samples/station1.asc" "$windows_qt_build/station1-linux.csv" || status=1
echo "Windows build with Qt: built in $((built - started)) s, tested under Wine in $(($(date +%s) - built)) s"
exit "$status"
