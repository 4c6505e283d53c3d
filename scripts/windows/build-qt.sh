#!/bin/sh
# Builds Qt for Windows (Core, Gui, Widgets, Test and the Windows platform
# plugin) with Debian's MinGW-w64 from Debian's own source of the Qt the Linux
# build uses, and installs it into the cache folder of qt-cache.sh. Does
# nothing when that folder already holds a finished build.
#
# The source comes from 'apt-get source' through a private apt configuration
# (fetch-debian-source.sh): the system's apt sources are neither read nor changed.
#
# The first build takes about an hour on two cores; installed, about 90 MB.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/windows/qt-cache.sh"

if [ -f "$qt_windows_prefix/.complete" ]; then
  echo "Qt $qt_version for Windows: cached in $qt_windows_prefix"
  exit 0
fi
sh "$root/scripts/windows/install-deps.sh"

mkdir -p "$kelvaro_cache"
work=$(mktemp -d "$kelvaro_cache/qt-build.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 1' HUP INT TERM

# The host tools (moc, rcc, uic, ...) are Debian's; the source must be theirs.
host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
case "$host_version" in
  "$qt_version"+*) ;;
  *) echo "qt6-base-dev-tools is $host_version, expected Qt $qt_version" >&2; exit 1 ;;
esac

sh "$root/scripts/windows/fetch-debian-source.sh" "$work" qt6-base "$host_version"

echo "Configuring Qt $qt_version for Windows (log: $work/configure.log)"
# shellcheck disable=SC2086 # the options are words by design
cmake -S "$work/source" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_INSTALL_PREFIX="$qt_windows_prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  $qt_configure_options >"$work/configure.log" 2>&1 ||
  { tail -40 "$work/configure.log" >&2; exit 1; }

started=$(date +%s)
echo "Building Qt $qt_version for Windows: about an hour on two cores"
cmake --build "$work/build" --parallel "$(nproc 2>/dev/null || echo 2)" >"$work/build.log" 2>&1 ||
  { tail -60 "$work/build.log" >&2; exit 1; }
rm -rf "$qt_windows_prefix"
cmake --install "$work/build" >/dev/null
# The licence texts that ship beside the libraries in the Windows packages.
mkdir -p "$qt_windows_prefix/licenses"
cp "$work/source/LICENSES/LGPL-3.0-only.txt" "$work/source/LICENSES/GPL-3.0-only.txt" \
  "$qt_windows_prefix/licenses/" 2>/dev/null || cp -r "$work/source/LICENSES" "$qt_windows_prefix/licenses/"
touch "$qt_windows_prefix/.complete"
echo "Qt $qt_version for Windows built in $(( ($(date +%s) - started) / 60 )) min: $qt_windows_prefix"
