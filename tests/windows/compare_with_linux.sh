#!/bin/sh
# Runs kelvaro-convert.exe under Wine and the Linux build's kelvaro-convert on
# the same sources, and requires the same results byte for byte: the exit
# status, each table (written beside the source or to standard output) and
# each error line (file, line number and message); and of each workbook
# (--xlsx) every part but the one that holds the time it was written
# (docProps/core.xml): the sheet's cells (xl/worksheets/sheet1.xml), its name
# (xl/workbook.xml), the number formats (xl/styles.xml), and the rest. The sources are the sample
# export, the conversion's fuzz seeds, and a few cases made here (GSI blocks among them): the command
# line tests' good export, a missing source, a folder, an empty file, and a
# path with Cyrillic letters, spaces and characters outside Windows-1251.
#
# Usage: compare_with_linux.sh LINUX_CONVERT WINDOWS_CONVERT_EXE PROJECT_ROOT
#
# Standard error is compared without the CR that Windows's text mode puts
# before each LF; standard output and the tables are taken as they stand.
set -eu
linux_convert=$1
windows_convert=$2
root=$3
wine_run="$root/scripts/windows/wine-run.sh"

if [ ! -x "$linux_convert" ]; then
  echo "no Linux kelvaro-convert at '$linux_convert' to compare with" >&2
  exit 77
fi
# Wine reads the Unix command line in the locale's encoding: a UTF-8 one.
export LC_ALL=C.UTF-8

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvaro-wine-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 1' HUP INT TERM

# The sources, the same in a folder for each side.
sources="$work/sources"
mkdir -p "$sources/samples" "$sources/conversion" "$sources/made" "$sources/made/Съёмка 2026" "$sources/made/folder.asc"
cp "$root"/samples/*.asc "$sources/samples/"
cp "$root"/fuzz/corpus/conversion/*.asc "$sources/conversion/"
printf 'P1 123 45 30 105.234 1.5 90 12 10\r\nP2 200 0 5 12 0 89 59 59\r\n' >"$sources/made/good.asc"
: >"$sources/made/empty.asc"
cp "$root/samples/station1.asc" "$sources/made/Съёмка 2026/Ω 测量.asc"
printf 'ST1 15 40 14 464.438 1.55 89 11 21\r\nBS2 248 17 39\r\n' >"$sources/made/Съёмка 2026/Иван 2.asc"
# The instrument's own GSI blocks: GSI-16 and GSI-8, a block told and given no
# row, and a distance in feet, refused.
printf '*110001+0000000000000ST1 21.324+0000000001540140 22.324+0000000008911210 31..00+0000000000464438 87..00+0000000000001550 \r\n110002+00001001 21.322+00213085 22.322+00090139 31..00+00111913 \r\n110003+000000K5 21.324+21350000 \r\n' >"$sources/made/st1.gsi"
printf '110001+00000001 21.324+01540140 22.324+08911210 31..01+00464438 \r\n' >"$sources/made/feet.gsi"
cp -R "$sources" "$work/linux"
cp -R "$sources" "$work/windows"

# The source names, relative to the sources folder, one a line.
names=$(cd "$sources" && find samples conversion made \( -name '*.asc' -o -name '*.gsi' \) ! -type d | LC_ALL=C sort)

failures=0
compared=0

# run SIDE CASE ARGS...: runs one side's converter in its folder, keeping its
# standard output, standard error and exit status under results/SIDE/CASE.
run() {
  side=$1 case_name=$2
  shift 2
  out="$work/results/$side/$case_name"
  mkdir -p "$out"
  status=0
  if [ "$side" = linux ]; then
    (cd "$work/linux" && "$linux_convert" "$@") >"$out/stdout" 2>"$out/stderr.raw" || status=$?
  else
    (cd "$work/windows" && sh "$wine_run" "$windows_convert" "$@") >"$out/stdout" 2>"$out/stderr.raw" || status=$?
  fi
  tr -d '\r' <"$out/stderr.raw" >"$out/stderr"
  echo "$status" >"$out/status"
}

# same WHAT LINUX_FILE WINDOWS_FILE: counts one comparison, and tells a difference.
same() {
  compared=$((compared + 1))
  if [ -e "$2" ] || [ -e "$3" ]; then
    if [ -e "$2" ] && [ -e "$3" ] && cmp -s "$2" "$3"; then return 0; fi
  else
    return 0
  fi
  failures=$((failures + 1))
  echo "DIFFERS: $1"
  case "$1" in
    *": stderr" | *": status")  # text: the lines that differ, Linux's first
      diff "$2" "$3" | sed -n '/^[<>]/s/^/  /p' | head -20
      return 0 ;;
  esac
  for file in "$2" "$3"; do
    if [ -e "$file" ]; then
      printf '  %s (%s bytes): ' "${file#"$work"/}" "$(wc -c <"$file")"
      head -c 300 "$file" | od -An -c | head -4 | tr -s ' ' | tr '\n' ' '
      echo
    else
      echo "  ${file#"$work"/}: missing"
    fi
  done
}

# compare_run CASE: the two sides' status, standard output and standard error.
compare_run() {
  for part in status stdout stderr; do
    same "$1: $part" "$work/results/linux/$1/$part" "$work/results/windows/$1/$part"
  done
}

# same_workbook WHAT LINUX_BOOK WINDOWS_BOOK: counts one comparison, and tells
# a difference: both books missing, or both holding the same parts, each the
# same to the byte, but for the time of writing in docProps/core.xml.
same_workbook() {
  compared=$((compared + 1))
  if [ ! -e "$2" ] && [ ! -e "$3" ]; then return 0; fi
  rm -rf "$work/books"
  mkdir -p "$work/books/linux" "$work/books/windows"
  if [ -e "$2" ] && [ -e "$3" ] && unzip -qq "$2" -d "$work/books/linux" && unzip -qq "$3" -d "$work/books/windows"; then
    rm -f "$work/books/linux/docProps/core.xml" "$work/books/windows/docProps/core.xml"
    diff -r "$work/books/linux" "$work/books/windows" >"$work/books/diff" && return 0
  fi
  failures=$((failures + 1))
  echo "DIFFERS: $1"
  if [ -e "$work/books/diff" ]; then head -c 600 "$work/books/diff" | sed 's/^/  /'; echo; fi
  for file in "$2" "$3"; do [ -e "$file" ] || echo "  ${file#"$work"/}: missing"; done
}

# compare_workbooks CASE: every workbook beside the sources, then removes them.
compare_workbooks() {
  for name in $names; do
    same_workbook "$1: $name.xlsx" "$work/linux/$name.xlsx" "$work/windows/$name.xlsx"
  done
  find "$work/linux" "$work/windows" -name '*.asc.xlsx' -exec rm -f {} +
}

# compare_tables: every result table beside the sources, then removes them.
compare_tables() {
  for name in $names; do
    same "$1: $name.csv" "$work/linux/$name.csv" "$work/windows/$name.csv"
  done
  find "$work/linux" "$work/windows" -name '*.asc.csv' -exec rm -f {} +
}

# Every source in one call, as a batch: tables and error lines in order.
# shellcheck disable=SC2086 # the names hold no blank but inside made/Съёмка 2026, given below
set -- $(echo "$names" | grep -v '^made/Съёмка')
for side in linux windows; do
  run "$side" batch "$@" "made/Съёмка 2026/Ω 测量.asc" "made/Съёмка 2026/Иван 2.asc" made/missing.asc made/folder.asc
done
compare_run batch
compare_tables batch

for side in linux windows; do
  run "$side" batch-decimal-comma --decimal-comma "$@" "made/Съёмка 2026/Ω 测量.asc"
done
compare_run batch-decimal-comma
compare_tables batch-decimal-comma

# The workbooks, in one batch as the tables: the same errors, the same cells.
for side in linux windows; do
  run "$side" batch-xlsx --xlsx "$@" "made/Съёмка 2026/Ω 测量.asc" "made/Съёмка 2026/Иван 2.asc" made/missing.asc
done
compare_run batch-xlsx
compare_workbooks batch-xlsx

# A workbook on standard output (binary: no CR before an LF), and a usage error.
for side in linux windows; do
  run "$side" stdout-xlsx --xlsx --stdout samples/station1.asc
  run "$side" xlsx-decimal-comma --xlsx --decimal-comma samples/station1.asc
done
for part in status stderr; do
  same "stdout-xlsx: $part" "$work/results/linux/stdout-xlsx/$part" "$work/results/windows/stdout-xlsx/$part"
done
same_workbook "stdout-xlsx: stdout" "$work/results/linux/stdout-xlsx/stdout" "$work/results/windows/stdout-xlsx/stdout"
compare_run xlsx-decimal-comma

# The table on standard output, one source at a time.
echo "$names" | while IFS= read -r name; do
  case_name="stdout-$(echo "$name" | tr '/ ' '__')"
  for side in linux windows; do run "$side" "$case_name" --stdout "$name"; done
  # Counted inside this subshell; a difference is told there and left in a file.
  for part in status stdout stderr; do
    if ! cmp -s "$work/results/linux/$case_name/$part" "$work/results/windows/$case_name/$part"; then
      echo "DIFFERS: $case_name: $part"
      [ "$part" = stdout ] ||
        diff "$work/results/linux/$case_name/$part" "$work/results/windows/$case_name/$part" | sed -n '/^[<>]/s/^/  /p'
      echo x >>"$work/stdout-failures"
    fi
  done
done
stdout_cases=$(echo "$names" | wc -l)
compared=$((compared + 3 * stdout_cases))
if [ -f "$work/stdout-failures" ]; then failures=$((failures + $(wc -l <"$work/stdout-failures"))); fi

# A usage error.
for side in linux windows; do run "$side" usage --no-such-option; done
compare_run usage

echo "kelvaro-convert.exe under Wine against Linux: $((compared - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
