#!/bin/sh
# Makes packaging/windows/kelvaro.ico from packaging/kelvaro.svg: the sizes
# Windows shows (16 to 48 pixels in lists and menus, 256 on large tiles), the
# largest stored as PNG. The .ico is kept in the repository, so that building
# needs neither tool; run this again after changing the SVG.
# Needs Debian's librsvg2-bin (rsvg-convert) and icoutils (icotool).
set -eu
packaging=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 16 24 32 48 64 256; do
  rsvg-convert -w "$size" -h "$size" -o "$work/$size.png" "$packaging/kelvaro.svg"
done
icotool -c -o "$packaging/windows/kelvaro.ico" \
  "$work/16.png" "$work/24.png" "$work/32.png" "$work/48.png" "$work/64.png" --raw="$work/256.png"
