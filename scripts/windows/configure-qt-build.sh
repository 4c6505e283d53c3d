#!/bin/sh
# Configures a build of both programs (and the tests) for Windows with the
# cached Qt and libxlsxwriter for Windows:
#   scripts/windows/configure-qt-build.sh BUILD_DIR [CMAKE_ARGS...]
# Qt's host tools (moc, uic, rcc) are Debian's, of the same Qt version.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/windows/qt-cache.sh"
. "$root/scripts/windows/xlsxwriter-cache.sh"
build=$1
shift
[ -f "$qt_windows_prefix/.complete" ] || {
  echo "no Qt for Windows in $qt_windows_prefix: run sh scripts/windows/build-qt.sh" >&2
  exit 1
}
sh "$root/scripts/windows/build-xlsxwriter.sh" >&2
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_PREFIX_PATH="$qt_windows_prefix" -DCMAKE_FIND_ROOT_PATH="$qt_windows_prefix;$xlsxwriter_windows_prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake "$@"
