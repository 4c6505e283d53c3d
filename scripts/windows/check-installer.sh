#!/bin/sh
# Checks the Windows installer under Wine, for one user and for every user:
# a silent install puts exactly the program folder's files in place, the
# Start-menu entry and the uninstall entry; the installed kelvaro-convert.exe
# runs; the uninstaller then removes all of it.
#   scripts/windows/check-installer.sh SETUP_EXE PROGRAM_FOLDER
# It uses a Wine prefix of its own, kept in the cache beside the tests' one.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/windows/qt-cache.sh"
setup=$1
stage=$2
export KELVARO_WINEPREFIX="$kelvaro_cache/wine-installer"
wine_run() { sh "$root/scripts/windows/wine-run.sh" "$@"; }
fail() { echo "check-installer: $*" >&2; exit 1; }
version=$(sed -n 's/^project(Kelvaro VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvaro'

# unix_path WINDOWS_PATH_WITH_VARIABLES
unix_path() { wine_run winepath -u "$(wine_run cmd /c echo "$1" | tr -d '\r')" | tr -d '\r'; }

check_mode() {  # check_mode CurrentUser|AllUsers FOLDER MENU_FOLDER HIVE
  mode=$1 folder=$2 menu=$3 hive=$4
  rm -rf "$folder" "$menu/Kelvaro.lnk"
  wine_run reg delete "$hive\\$key" /f >/dev/null 2>&1 || true

  wine_run "$setup" /S "/$mode" || fail "$mode: the installer failed"
  wine_run wineserver -w 2>/dev/null || true
  [ -d "$folder" ] || fail "$mode: nothing installed in $folder"
  (cd "$stage" && find . -type f | LC_ALL=C sort) >"$work/expected"
  echo ./uninstall.exe >>"$work/expected"
  (cd "$folder" && find . -type f | LC_ALL=C sort) >"$work/installed"
  LC_ALL=C sort -o "$work/expected" "$work/expected"
  diff -u "$work/expected" "$work/installed" || fail "$mode: the installed files differ from the program folder"
  (cd "$stage" && find . -type f) | while read -r file; do
    cmp -s "$stage/$file" "$folder/$file" || fail "$mode: $file differs from the program folder's"
  done
  [ -f "$menu/Kelvaro.lnk" ] || fail "$mode: no Start-menu entry in $menu"
  wine_run reg query "$hive\\$key" /v DisplayVersion 2>/dev/null | grep -q "$version" ||
    fail "$mode: no uninstall entry for $version under $hive"
  reported=$(wine_run "$folder/kelvaro-convert.exe" --version | tr -d '\r')
  [ "$reported" = "kelvaro-convert ${version%.*}" ] || fail "$mode: the installed kelvaro-convert.exe says '$reported'"

  wine_run "$folder/uninstall.exe" /S "/$mode" || fail "$mode: the uninstaller failed"
  wine_run wineserver -w 2>/dev/null || true
  [ ! -e "$folder" ] || fail "$mode: left behind: $(cd "$folder" && find . | head -5 | tr '\n' ' ')"
  [ ! -e "$menu/Kelvaro.lnk" ] || fail "$mode: the Start-menu entry is left"
  ! wine_run reg query "$hive\\$key" >/dev/null 2>&1 || fail "$mode: the uninstall entry is left"
  echo "installer, $mode: installs $(wc -l <"$work/installed") files, a Start-menu entry and an uninstall entry; the uninstaller removes them all"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
check_mode CurrentUser "$(unix_path '%LOCALAPPDATA%\Programs\Kelvaro')" \
  "$(unix_path '%APPDATA%\Microsoft\Windows\Start Menu\Programs')" HKCU
check_mode AllUsers "$(unix_path '%ProgramW6432%\Kelvaro')" \
  "$(unix_path '%ProgramData%\Microsoft\Windows\Start Menu\Programs')" HKLM
