#!/bin/sh
# Checks the Windows resources a program was linked with: the subsystem (the
# window program has no console, the converter has one), the icon Explorer and
# Qt show, the version information of the project's version, and the manifest
# that makes paths UTF-8.
#   check_resources.sh PROGRAM.exe gui|console VERSION
set -eu
program=$1
subsystem=$2
version=$3
fail() { echo "$(basename "$program"): $*" >&2; exit 1; }

case "$subsystem" in
  gui) expected="Windows GUI" ;;
  console) expected="Windows CUI" ;;
  *) fail "unknown subsystem '$subsystem'" ;;
esac
x86_64-w64-mingw32-objdump -p "$program" | grep -q "^Subsystem.*($expected)" ||
  fail "not a $expected program: $(x86_64-w64-mingw32-objdump -p "$program" | grep '^Subsystem')"
# Resource names (after their length) and version strings are UTF-16; the
# manifest is UTF-8 text.
resources=$(mktemp)
trap 'rm -f "$resources"' EXIT
strings -el "$program" >"$resources"
grep -q "IDI_ICON1$" "$resources" || fail "no icon IDI_ICON1"
for key in FileVersion ProductVersion; do
  grep -A1 -x "$key" "$resources" | grep -qx "$version" || fail "$key is not $version"
done
strings -a "$program" | grep -q '<activeCodePage[^>]*>UTF-8</activeCodePage>' || fail "no manifest with the UTF-8 code page"
echo "$(basename "$program"): $expected, icon, version $version, UTF-8 manifest"
