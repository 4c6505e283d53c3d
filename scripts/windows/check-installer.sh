#!/bin/sh
# Checks the Windows installer under Wine, for one user and for every user:
# a silent install puts exactly the program folder's files in place, the
# Start-menu entry and the uninstall entry; the installed kelvaro-convert.exe
# runs; the uninstaller then removes all of it, but a file the user added.
#   scripts/windows/check-installer.sh SETUP_EXE PROGRAM_FOLDER VERSION SHOWN_VERSION
# VERSION is the installer's (5.2.0), SHOWN_VERSION what the programs say (5.2):
# scripts/project-version.sh gives both.
# It uses a Wine prefix of its own, kept in the cache beside the tests' one.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/windows/qt-cache.sh"
setup=$1
stage=$2
version=$3
shown_version=$4
export KELVARO_WINEPREFIX="$kelvaro_cache/wine-installer"
wine_run() { sh "$root/scripts/windows/wine-run.sh" "$@"; }
fail() { echo "check-installer: $*" >&2; exit 1; }
key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvaro'

# folder_of VARIABLE: the Unix path of the folder a Windows environment variable names.
folder_of() { wine_run winepath -u "$(wine_run cmd /c echo "%$1%" | tr -d '\r')" | tr -d '\r' | sed 's|/$||'; }

check_mode() {  # check_mode CurrentUser|AllUsers FOLDER MENU_FOLDER HIVE
  mode=$1 folder=$2 menu=$3 hive=$4
  rm -rf "$folder" "$menu/Kelvaro.lnk"
  wine_run reg delete "$hive\\$key" /f >/dev/null 2>&1 || true

  wine_run "$setup" /S "/$mode" || fail "$mode: the installer failed"
  wine_run --wait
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
  [ "$reported" = "kelvaro-convert $shown_version" ] || fail "$mode: the installed kelvaro-convert.exe says '$reported'"

  # A file of the user's in the folder stays, and so does the folder with it.
  echo "mine" >"$folder/my notes.txt"
  wine_run "$folder/uninstall.exe" /S "/$mode" || fail "$mode: the uninstaller failed"
  wine_run --wait
  [ "$(ls -A "$folder")" = "my notes.txt" ] ||
    fail "$mode: after uninstalling, the folder holds: $(ls -A "$folder" | head -5 | tr '\n' ' ')"
  rm -rf "$folder"
  [ ! -e "$menu/Kelvaro.lnk" ] || fail "$mode: the Start-menu entry is left"
  ! wine_run reg query "$hive\\$key" >/dev/null 2>&1 || fail "$mode: the uninstall entry is left"
  echo "installer, $mode: installs $(wc -l <"$work/installed") files, a Start-menu entry and an uninstall entry; the uninstaller removes them and keeps the user's own file"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
start_menu="Microsoft/Windows/Start Menu/Programs"
check_mode CurrentUser "$(folder_of LOCALAPPDATA)/Programs/Kelvaro" "$(folder_of APPDATA)/$start_menu" HKCU
check_mode AllUsers "$(folder_of ProgramW6432)/Kelvaro" "$(folder_of ProgramData)/$start_menu" HKLM
