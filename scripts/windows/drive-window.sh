#!/bin/sh
# Starts kelvaro.exe under Wine on an Xvfb display and drives it as a user
# would, twice: pastes the path of a copy of SOURCE, first in a plain folder,
# then in one with Cyrillic letters, a space and characters outside
# Windows-1251; presses the normalize, convert and save buttons and confirms
# the message. Then it closes the window with its exit button, and starts it
# once more with a copy of SOURCE in a Cyrillic folder on its command line,
# as Explorer's "Open in Kelvaro" does, and converts and saves that. Each saved
# table must equal EXPECTED_TABLE byte for byte, the window must be 724 x 637,
# and the program's work folder must be gone once it has ended.
#   scripts/windows/drive-window.sh KELVARO_EXE SOURCE EXPECTED_TABLE [SCREENSHOT.png]
# SCREENSHOT, when given, gets the window after the first conversion.
# KELVARO_WINDOW_ARGS adds arguments for the program, such as
# "-platform windows:fontengine=freetype" (Wine's own text drawing leaves the
# path fields blank; Windows's does not).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
exe=$1
source=$2
expected=$3
screenshot=${4:-}
wine_run() { sh "$root/scripts/windows/wine-run.sh" "$@"; }
export LC_ALL=C.UTF-8  # Wine passes paths and typed text on in this encoding

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvaro-window.XXXXXX")
xvfb=""
window_program=""
cleanup() {
  [ -z "$window_program" ] || kill "$window_program" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM
fail() {
  echo "drive-window: $*" >&2
  if [ -n "${DISPLAY:-}" ] && import -window root "${TMPDIR:-/tmp}/kelvaro-window-failure.png" 2>/dev/null; then
    echo "drive-window: the screen then: ${TMPDIR:-/tmp}/kelvaro-window-failure.png" >&2
  fi
  exit 1
}

temporary=$(wine_run winepath -u "$(wine_run cmd /c echo %TEMP% | tr -d '\r')" | tr -d '\r')
work_folders_before=$(ls "$temporary" | grep -c '^kelvaro-' || true)

# A display of its own; Xvfb names a free number.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")"

# start_window [FILE]: starts the program (with FILE, as Explorer's "Open in
# Kelvaro" does) and waits for its window.
start_window() {
  # Wine's desktop process serves the display of the program that started it:
  # earlier programs in the prefix end first, so that ours starts a new one here.
  wine_run --wait
  # Not through the function: $! is then the program itself (wine-run.sh execs it).
  # shellcheck disable=SC2086 # the arguments are words by design
  sh "$root/scripts/windows/wine-run.sh" "$exe" ${KELVARO_WINDOW_ARGS:-} "$@" >"$work/window.log" 2>&1 &
  window_program=$!
  # Any version: the window tests check the one it shows.
  title='Kelvaro, v [0-9.]* -- Обработка файла \*.asc в файл \*.asc.csv'
  window=""
  for _ in $(seq 120); do
    window=$(xdotool search --name "^$title\$" 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.5
  done
  [ -n "$window" ] || fail "no window titled '$title' within a minute: $(cat "$work/window.log")"
  sleep 2  # the first paint
}

# close_window: the exit button, and the program must end.
close_window() {
  click 677 14 0                              # Выход
  for _ in $(seq 60); do kill -0 "$window_program" 2>/dev/null || break; sleep 0.5; done
  ! kill -0 "$window_program" 2>/dev/null || fail "the window did not close with its exit button"
  window_program=""
  wine_run --wait
}

start_window
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p')
[ "$geometry" = 724x637 ] || fail "the window is $geometry, not 724x637"

# click X Y: a click at the client point (X, Y), then time to handle it.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep "${3:-1}"; }

# convert_in FOLDER: a copy of the source there, its path pasted into the
# source field (xdotool's typing loses letters beyond Latin-1 under Wine: ъ,
# ё, 测; the clipboard keeps them), normalize, convert, save, and the message
# that names the saved file confirmed; the saved table must be the Linux one.
convert_in() {
  mkdir -p "$1"
  cp "$source" "$1/st1.asc"
  click 100 26                                # the source path field
  xdotool key ctrl+a
  wine_run winepath -w "$1/st1.asc" | tr -d '\r\n' | xclip -selection clipboard -i
  xdotool key ctrl+v
  sleep 1
  click 166 561 2                             # Упорядочить файл 00.asc
  click 540 49 2                              # Копировать для *.asc.csv
  [ -z "$screenshot" ] || import -window "$window" "$screenshot"
  screenshot=""
  save_and_check "$1"
}

# save_and_check FOLDER: save, confirm the message, and the saved table must
# be the Linux one.
save_and_check() {
  click 540 561 2                             # Сохранить в *.asc.csv
  xdotool key Return                          # the message
  sleep 1
  [ -f "$1/st1.asc.csv" ] || fail "no table saved as $1/st1.asc.csv"
  cmp -s "$1/st1.asc.csv" "$expected" || fail "the table saved in $1 differs from $expected"
}
convert_in "$work/plain"
convert_in "$work/Съёмка 2026/Ω 测量"
close_window

# kelvaro.exe FILE, as Explorer's "Open in Kelvaro" starts it: the file is
# read at once, so that normalize, convert and save give its table.
given="$work/Открыть в Kelvaro"
mkdir -p "$given"
cp "$source" "$given/st1.asc"
start_window "$(wine_run winepath -w "$given/st1.asc" | tr -d '\r')"
click 166 561 2                               # Упорядочить файл 00.asc
click 540 49 2                                # Копировать для *.asc.csv
save_and_check "$given"
close_window
work_folders_after=$(ls "$temporary" | grep -c '^kelvaro-' || true)
[ "$work_folders_after" -le "$work_folders_before" ] || fail "the program left a work folder in $temporary"
echo "window under Wine: 724x637; normalized, converted and saved the Linux table from a plain path and from one in Cyrillic, Greek and Chinese, and from a file in a Cyrillic folder given on its command line; closed, leaving no work folder"
