#!/bin/sh
# The program as a file manager's entry starts it: `kelvaro --convert FILE...`
# converts without a window and gives its one message (here to a file), and
# its exit status tells whether every file was converted.
#   batch_program.sh KELVARO KELVARO_CONVERT SAMPLE
set -eu
kelvaro=$1
convert=$2
sample=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvaro-batch.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/Съёмка 2026"
cp "$sample" "$work/Съёмка 2026/st1.asc"
export QT_QPA_PLATFORM=offscreen KELVARO_BATCH_REPORT="$work/report.txt"

"$kelvaro" --convert "$work/Съёмка 2026/st1.asc"
"$convert" --stdout "$work/Съёмка 2026/st1.asc" >"$work/expected.csv"
cmp "$work/Съёмка 2026/st1.asc.csv" "$work/expected.csv"
printf 'Преобразовано файлов: 1 из 1. Таблицы сохранены рядом с исходными файлами, к имени добавлено .csv.\n---\n' >"$work/expected.txt"
cmp "$work/report.txt" "$work/expected.txt"

status=0
"$kelvaro" --convert --xlsx "$work/Съёмка 2026/st1.asc" "$work/missing.asc" || status=$?
[ "$status" = 1 ] || { echo "exit status $status for a missing file, not 1"; exit 1; }
[ "$(head -c 2 "$work/Съёмка 2026/st1.asc.xlsx")" = PK ]
grep -q '^Преобразовано файлов: 1 из 2\. Книги' "$work/report.txt"
echo "kelvaro --convert: converted and reported as a file manager starts it"
