#!/bin/sh
# Configures and builds Kelvaro out of source: scripts/build.sh [BUILD_DIR] [CMAKE_ARGS...]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
[ $# -gt 0 ] && shift

sh "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja "$@"
cmake --build "$build" --parallel "$(nproc 2>/dev/null || echo 2)"
