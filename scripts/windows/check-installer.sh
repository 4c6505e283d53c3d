#!/bin/sh
# Checks the Windows installer under Wine, for one user and for every user:
# a silent install puts exactly the program folder's files in place, the
# Start-menu entry, the uninstall entry, the three entries of Explorer's
# context menu of *.asc files and of *.gsi files and the "Send to" entry;
# the installed kelvaro-convert.exe runs; each conversion entry's command, run
# as Explorer runs it (one process per selected file, at once) on two files
# in a folder with Cyrillic letters, converts both in one run with one
# message, and the tables are kelvaro-convert.exe's (which tests/windows holds
# to the Linux build's), and so is a GSI file's through its own entry; the
# open entry's command hands the file to kelvaro.exe (the window started with
# a file is driven in drive-window.sh). Wine's Explorer
# draws no context menu, so the entries are checked in the registry and
# their commands run as Explorer would run them. The uninstaller then removes
# all of it, but a file the user added and another program's value beside the
# entries.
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
associations='Software\Classes\SystemFileAssociations\.asc'
gsi_associations='Software\Classes\SystemFileAssociations\.gsi'
send_to_link='Microsoft/Windows/SendTo/Kelvaro (таблица csv).lnk'
export LC_ALL=C.UTF-8  # Wine reads the Cyrillic paths of the commands in this encoding

# folder_of VARIABLE: the Unix path of the folder a Windows environment variable names.
folder_of() { wine_run winepath -u "$(wine_run cmd /c echo "%$1%" | tr -d '\r')" | tr -d '\r' | sed 's|/$||'; }

# verb_command HIVE VERB [ASSOCIATIONS]: the command line Explorer runs for
# VERB of *.asc files, or of the files ASSOCIATIONS holds the entries of.
verb_command() {
  wine_run reg query "$1\\${3:-$associations}\\shell\\$2\\command" /ve 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *(Default) *REG_SZ *//p'
}

# run_verb HIVE VERB FILE...: runs VERB's command as Explorer runs it for a
# selection, one process per file (%1 the file's Windows path), all at once,
# and waits for them; the batch message goes to $work/report.txt. The entry
# is the one of the first file's extension, as Explorer takes it.
run_verb() {
  hive=$1 verb=$2
  shift 2
  case "$1" in
    *.gsi) command=$(verb_command "$hive" "$verb" "$gsi_associations") ;;
    *) command=$(verb_command "$hive" "$verb") ;;
  esac
  [ -n "$command" ] || fail "no command for $verb under $hive"
  rm -f "$work/report.txt"
  pids=""
  for file in "$@"; do
    windows_file=$(wine_run winepath -w "$file" | tr -d '\r')
    # The command's words as CreateProcess splits them: double quotes only.
    eval "set -- ${command%%"%1"*}$windows_file${command#*"%1"}"
    KELVARO_BATCH_REPORT=$(wine_run winepath -w "$work/report.txt" | tr -d '\r') wine_run "$@" &
    pids="$pids $!"
  done
  for pid in $pids; do wait "$pid" || true; done
}

# check_type_entries MODE HIVE ASSOCIATIONS EXTENSION: the three context-menu
# entries of *.EXTENSION files under ASSOCIATIONS, their registry export left
# in $work/EXTENSION.txt.
check_type_entries() {
  mode=$1 hive=$2 entries=$3 extension=$4
  wine_run reg export "$hive\\$entries" "$(wine_run winepath -w "$work/$extension.reg" | tr -d '\r')" /y >/dev/null ||
    fail "$mode: no entries for *.$extension files under $hive"
  iconv -f UTF-16 -t UTF-8 "$work/$extension.reg" | tr -d '\r' >"$work/$extension.txt"
  for text in "Открыть в Kelvaro" "Преобразовать в таблицу *.$extension.csv" \
    "Преобразовать в книгу Excel *.$extension.xlsx"; do
    grep -qxF "@=\"$text\"" "$work/$extension.txt" ||
      fail "$mode: no context-menu entry \"$text\" for *.$extension files"
  done
}

# check_entries MODE HIVE FOLDER SEND_TO: Explorer's entries after an install.
check_entries() {
  mode=$1 hive=$2 folder=$3 send_to=$4
  check_type_entries "$mode" "$hive" "$associations" asc
  [ "$(grep -c '"MultiSelectModel"="Player"' "$work/asc.txt")" = 2 ] ||
    fail "$mode: the conversions do not take a selection of files"
  [ -f "$send_to/$send_to_link" ] || fail "$mode: no Send to entry in $send_to"
  # The instrument's own GSI files get the same three entries.
  check_type_entries "$mode" "$hive" "$gsi_associations" gsi

  installed_exe=$(wine_run winepath -w "$folder/kelvaro.exe" | tr -d '\r')
  eval "set -- $(verb_command "$hive" Kelvaro.Open)"
  [ "$#" = 2 ] && [ "$1" = "$installed_exe" ] && [ "$2" = %1 ] ||
    fail "$mode: the open entry runs '$(verb_command "$hive" Kelvaro.Open)', not the installed kelvaro.exe with the file"

  sources="$work/Съёмка 2026"
  rm -rf "$sources"
  mkdir -p "$sources"
  cp "$root/samples/station1.asc" "$sources/st1.asc"
  printf 'P1 123 45 30 105.234 1.5 90 12 10\r\nP2 200 0 5 12 0 89 59 59\r\n' >"$sources/Иван 2.asc"
  run_verb "$hive" Kelvaro.Table "$sources/st1.asc" "$sources/Иван 2.asc"
  for name in st1.asc "Иван 2.asc"; do
    wine_run "$folder/kelvaro-convert.exe" --stdout "$sources/$name" >"$work/expected.csv"
    cmp -s "$sources/$name.csv" "$work/expected.csv" || fail "$mode: the table entry did not make $name.csv as kelvaro-convert.exe does"
  done
  [ "$(grep -c '^Преобразовано файлов: 2 из 2\. Таблицы' "$work/report.txt")" = 1 ] &&
    [ "$(grep -c '^---$' "$work/report.txt")" = 1 ] ||
    fail "$mode: the table entry gave not one message for both files: $(cat "$work/report.txt")"
  run_verb "$hive" Kelvaro.Workbook "$sources/st1.asc" "$sources/Иван 2.asc"
  for name in st1.asc "Иван 2.asc"; do
    [ "$(head -c 2 "$sources/$name.xlsx")" = PK ] || fail "$mode: the workbook entry did not make $name.xlsx"
  done
  [ "$(grep -c '^Преобразовано файлов: 2 из 2\. Книги' "$work/report.txt")" = 1 ] ||
    fail "$mode: the workbook entry gave not one message for both files: $(cat "$work/report.txt")"

  # A GSI file through its own entry: the table kelvaro-convert.exe makes of it.
  printf '110001+00000D19 21.322+10000000 22.322+10000000 31..00+00012345\r\n' >"$sources/st3.gsi"
  run_verb "$hive" Kelvaro.Table "$sources/st3.gsi"
  wine_run "$folder/kelvaro-convert.exe" --stdout "$sources/st3.gsi" >"$work/expected.csv"
  [ -s "$work/expected.csv" ] && cmp -s "$sources/st3.gsi.csv" "$work/expected.csv" ||
    fail "$mode: the *.gsi table entry did not make st3.gsi.csv as kelvaro-convert.exe does"
  grep -q '^Преобразовано файлов: 1 из 1\. Таблицы' "$work/report.txt" ||
    fail "$mode: the *.gsi table entry's message: $(cat "$work/report.txt")"
}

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
  check_entries "$mode" "$hive" "$folder" "$(folder_of APPDATA)"
  # Another program's value beside the entries, which the uninstaller leaves.
  wine_run reg add "$hive\\$associations" /v PerceivedType /d text /f >/dev/null

  # A file of the user's in the folder stays, and so does the folder with it.
  echo "mine" >"$folder/my notes.txt"
  wine_run "$folder/uninstall.exe" /S "/$mode" || fail "$mode: the uninstaller failed"
  wine_run --wait
  [ "$(ls -A "$folder")" = "my notes.txt" ] ||
    fail "$mode: after uninstalling, the folder holds: $(ls -A "$folder" | head -5 | tr '\n' ' ')"
  rm -rf "$folder"
  [ ! -e "$menu/Kelvaro.lnk" ] || fail "$mode: the Start-menu entry is left"
  ! wine_run reg query "$hive\\$key" >/dev/null 2>&1 || fail "$mode: the uninstall entry is left"
  [ ! -e "$(folder_of APPDATA)/$send_to_link" ] || fail "$mode: the Send to entry is left"
  ! wine_run reg query "$hive\\$associations\\shell" >/dev/null 2>&1 || fail "$mode: context-menu entries are left"
  ! wine_run reg query "$hive\\$gsi_associations" >/dev/null 2>&1 || fail "$mode: entries for *.gsi files are left"
  wine_run reg query "$hive\\$associations" /v PerceivedType >/dev/null 2>&1 ||
    fail "$mode: the uninstaller removed another program's value"
  wine_run reg delete "$hive\\$associations" /f >/dev/null
  echo "installer, $mode: installs $(wc -l <"$work/installed") files, a Start-menu entry, an uninstall entry, three context-menu entries for *.asc files and three for *.gsi files whose conversions convert a selection in one run, and a Send to entry; the uninstaller removes them and keeps the user's own file and another program's value"
}

work=$(mktemp -d)
xvfb=""
trap '[ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
trap 'exit 1' HUP INT TERM
# kelvaro.exe starts Qt's Windows platform, which needs a display even when
# the message goes to a file: a display of its own, where none is given.
if [ -z "${DISPLAY:-}" ]; then
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(cat "$work/display")"
fi
# Programs of the prefix still running serve another display: they end first.
wine_run --wait
start_menu="Microsoft/Windows/Start Menu/Programs"
check_mode CurrentUser "$(folder_of LOCALAPPDATA)/Programs/Kelvaro" "$(folder_of APPDATA)/$start_menu" HKCU
check_mode AllUsers "$(folder_of ProgramW6432)/Kelvaro" "$(folder_of ProgramData)/$start_menu" HKLM
