#!/bin/sh
# Builds libxlsxwriter for Windows with Debian's MinGW-w64 from Debian's own
# source of the version the Linux build uses, and installs it into the cache
# folder of xlsxwriter-cache.sh, with its licence. Does nothing when that
# folder already holds a finished build. About a minute.
#
# The source comes from 'apt-get source' through a private apt configuration
# (fetch-debian-source.sh), as Qt's does: the system's apt sources are neither
# read nor changed.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/windows/xlsxwriter-cache.sh"

if [ -f "$xlsxwriter_windows_prefix/.complete" ]; then
  echo "libxlsxwriter $xlsxwriter_version for Windows: cached in $xlsxwriter_windows_prefix"
  exit 0
fi
sh "$root/scripts/windows/install-deps.sh"

# The Linux build's library must be of the same source, or the two builds'
# workbooks would differ.
host_version=$(dpkg-query -W -f='${source:Version}' libxlsxwriter-dev 2>/dev/null || true)
if [ "$host_version" != "$xlsxwriter_version" ]; then
  echo "libxlsxwriter-dev is built from ${host_version:-nothing installed}, expected $xlsxwriter_version" >&2
  exit 1
fi

mkdir -p "$kelvaro_cache"
work=$(mktemp -d "$kelvaro_cache/xlsxwriter-build.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 1' HUP INT TERM

sh "$root/scripts/windows/fetch-debian-source.sh" "$work" libxlsxwriter "$xlsxwriter_version"

echo "Building libxlsxwriter $xlsxwriter_version for Windows (log: $work/build.log)"
# shellcheck disable=SC2086 # the options are words by design
{
  cmake -S "$work/source" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_INSTALL_PREFIX="$xlsxwriter_windows_prefix" $xlsxwriter_options &&
    cmake --build "$work/build" --parallel "$(nproc 2>/dev/null || echo 2)" &&
    rm -rf "$xlsxwriter_windows_prefix" &&
    cmake --install "$work/build"
} >"$work/build.log" 2>&1 || { tail -40 "$work/build.log" >&2; exit 1; }
# The licence that ships beside the programs: libxlsxwriter's, with those of
# the minizip, tmpfileplus and BSD queue and tree code it bundles.
mkdir -p "$xlsxwriter_windows_prefix/licenses"
cp "$work/source/License.txt" "$xlsxwriter_windows_prefix/licenses/libxlsxwriter-License.txt"
touch "$xlsxwriter_windows_prefix/.complete"
echo "libxlsxwriter $xlsxwriter_version for Windows: $xlsxwriter_windows_prefix"
