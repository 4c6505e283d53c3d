#!/bin/sh
# kelvaro-convert.exe under Wine with its result or its source held open by
# another program as a spreadsheet holds it (hold_file.exe): the run says
# "FILE: the file is open in another program; close it and run again" and
# exits 1, the held file keeps its bytes, no temporary file is left; once the
# file is closed, the same run converts. For the CSV table, the workbook
# (--xlsx) and the source, in a folder with Cyrillic letters and a space.
#
# Usage: held_files.sh WINDOWS_CONVERT_EXE HOLD_FILE_EXE PROJECT_ROOT
set -eu
convert=$1
hold_file=$2
root=$3
wine_run="$root/scripts/windows/wine-run.sh"
export LC_ALL=C.UTF-8

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvaro-held.XXXXXX")
holder=
trap 'rm -f "$work/held"; [ -z "$holder" ] || wait "$holder"; rm -rf "$work"' EXIT
trap 'exit 1' HUP INT TERM
folder="$work/Съёмка 2026"
mkdir -p "$folder"
cp "$root/samples/station1.asc" "$folder/st1.asc"
cd "$folder"
sh "$wine_run" "$convert" --stdout st1.asc >expected.csv

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# hold FILE: holds FILE in a program of its own until release.
hold() {
  rm -f "$work/held"
  sh "$wine_run" "$hold_file" "$1" "$work/held" &
  holder=$!
  tries=0
  until [ -e "$work/held" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 600 ] || ! kill -0 "$holder" 2>/dev/null; then
      echo "hold_file did not hold $1" >&2
      exit 1
    fi
    sleep 0.1
  done
}

release() {
  rm -f "$work/held"
  wait "$holder"
  holder=
}

# refused CASE HELD_FILE ARGS...: the run with HELD_FILE held fails as it should.
refused() {
  case_name=$1 held_file=$2
  shift 2
  status=0
  sh "$wine_run" "$convert" "$@" >/dev/null 2>stderr.raw || status=$?
  tr -d '\r' <stderr.raw >stderr
  [ "$status" = 1 ] || fail "$case_name: exit status $status, not 1"
  printf '%s: the file is open in another program; close it and run again\n' "$held_file" >stderr.expected
  cmp -s stderr stderr.expected || fail "$case_name: the message was: $(cat stderr)"
  if ls -A | grep -q '^\.kelvaro-'; then fail "$case_name: a temporary file was left: $(ls -A)"; fi
}

echo "== The CSV table held"
printf 'an earlier table' >st1.asc.csv
hold st1.asc.csv
refused "csv" st1.asc.csv st1.asc
[ "$(cat st1.asc.csv)" = "an earlier table" ] || fail "csv: the held table was changed"
release
sh "$wine_run" "$convert" st1.asc || fail "csv: the run after the table was closed failed"
cmp -s st1.asc.csv expected.csv || fail "csv: the table after the file was closed is not the conversion's"

echo "== The workbook held"
printf 'an earlier workbook' >st1.asc.xlsx
hold st1.asc.xlsx
refused "xlsx" st1.asc.xlsx --xlsx st1.asc
[ "$(cat st1.asc.xlsx)" = "an earlier workbook" ] || fail "xlsx: the held workbook was changed"
release
sh "$wine_run" "$convert" --xlsx st1.asc || fail "xlsx: the run after the workbook was closed failed"
[ "$(head -c 2 st1.asc.xlsx)" = PK ] || fail "xlsx: no workbook after the file was closed"

echo "== The source held"
rm st1.asc.csv
hold st1.asc
refused "source" st1.asc st1.asc
[ ! -e st1.asc.csv ] || fail "source: a table was written"
release
sh "$wine_run" "$convert" st1.asc || fail "source: the run after the source was closed failed"
cmp -s st1.asc.csv expected.csv || fail "source: the table after the file was closed is not the conversion's"

if [ "$failures" -gt 0 ]; then
  echo "$failures checks failed"
  exit 1
fi
echo "held files: all checks passed"
