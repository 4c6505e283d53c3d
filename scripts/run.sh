#!/bin/sh
# Builds Kelvaro and starts the window program.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
sh "$root/scripts/build.sh" "$root/build"
exec "$root/build/app/kelvaro"
