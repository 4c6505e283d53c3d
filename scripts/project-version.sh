#!/bin/sh
# The version CMake gave a configured build folder, from its cache: the
# project's (5.2.0), or with --shown the one the programs show (5.2).
#   sh scripts/project-version.sh BUILD_DIR [--shown]
set -eu
variable=CMAKE_PROJECT_VERSION
[ "${2:-}" = --shown ] && variable=KELVARO_SHOWN_VERSION
version=$(sed -n "s/^$variable:[A-Z]*=//p" "$1/CMakeCache.txt")
[ -n "$version" ] || { echo "project-version.sh: no $variable in $1/CMakeCache.txt" >&2; exit 1; }
echo "$version"
