#!/bin/sh
# Builds the Windows packages of Kelvaro from this Linux checkout, into dist/:
#   kelvaro-VERSION-win64.zip        the portable program folder
#   kelvaro-VERSION-win64-setup.exe  its installer (per user or per machine)
# Installs what it needs with apt-get, builds Qt for Windows once into the
# cache (about an hour; scripts/windows/build-qt.sh) and reuses it after,
# cross-builds kelvaro.exe and kelvaro-convert.exe, and checks the installer
# under Wine: a silent install, the programs, the Start-menu entry, and an
# uninstall that leaves nothing behind.
#   sh scripts/windows/package.sh
# Build folder: build-windows-qt/ (KELVARO_BUILD_PREFIX=DIR makes it DIR-windows-qt).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/windows/qt-cache.sh"
build=${KELVARO_BUILD_PREFIX:-"$root/build"}-windows-qt
dist="$root/dist"

sh "$root/scripts/windows/install-deps.sh"
sh "$root/scripts/windows/build-qt.sh"
sh "$root/scripts/windows/build-xlsxwriter.sh"

started=$(date +%s)
sh "$root/scripts/windows/configure-qt-build.sh" "$build" >/dev/null
cmake --build "$build" --target kelvaro kelvaro-convert --parallel "$(nproc 2>/dev/null || echo 2)"
version=$(sh "$root/scripts/project-version.sh" "$build")
name="kelvaro-$version-win64"

mkdir -p "$dist"
stage="$dist/$name"
sh "$root/scripts/windows/deploy.sh" "$build" "$stage"

rm -f "$dist/$name.zip"
(cd "$dist" && zip -q -r -9 -X "$name.zip" "$name")

# The installer's file lists, from the program folder: folders first to make,
# files to add; on removal the files, then the folders deepest first.
lists="$build/nsis"
mkdir -p "$lists"
(
  cd "$stage"
  for folder in . $(find . -mindepth 1 -type d | LC_ALL=C sort); do
    win=$(echo "$folder" | sed 's|^\./||; s|^\.$||; s|/|\\|g')
    # printf, not echo: dash's echo would read "\t" in "\translations" as a tab.
    printf 'SetOutPath "$INSTDIR%s"\n' "${win:+\\$win}"
    find "$folder" -maxdepth 1 -type f | LC_ALL=C sort | while read -r file; do
      printf 'File "%s"\n' "$stage/${file#./}"
    done
  done
) >"$lists/install-files.nsh"
(
  cd "$stage"
  find . -type f | LC_ALL=C sort | sed 's|^\./||; s|/|\\|g; s|.*|Delete "$INSTDIR\\&"|'
  find . -mindepth 1 -type d | LC_ALL=C sort -r | sed 's|^\./||; s|/|\\|g; s|.*|RMDir "$INSTDIR\\&"|'
) >"$lists/uninstall-files.nsh"
size_kb=$(du -sk "$stage" | cut -f1)
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DLISTS="$lists" -DICON="$root/packaging/windows/kelvaro.ico" \
  -DSIZE_KB="$size_kb" -DOUTFILE="$dist/$name-setup.exe" "$root/packaging/windows/kelvaro.nsi"

sh "$root/scripts/windows/check-installer.sh" "$dist/$name-setup.exe" "$stage" \
  "$version" "$(sh "$root/scripts/project-version.sh" "$build" --shown)"
echo "Built in $(($(date +%s) - started)) s:"
ls -l "$dist/$name.zip" "$dist/$name-setup.exe"
