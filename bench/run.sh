#!/usr/bin/env bash
# The conversion benchmark: kelvaro-convert against the awk baseline, with cat
# as the floor, and each of the converter's fast paths against the plain path
# it stands for.
#
#   bash bench/run.sh [RECORDS]        RECORDS defaults to 1000000
#   BEFORE=REV bash bench/run.sh       also the converter of commit REV, in the same rounds
#
# Builds kelvaro-convert and the generator in Release if needed (in
# ../build-bench beside the checkout, or $KELVARO_BENCH_BUILD; each variant in
# a folder beside it), generates a deterministic export, checks that every
# converter writes the same table as awk, then times them alternating
# ($ROUNDS rounds, default 5) and prints the medians (wall clock, and CPU time
# as user plus system) and their ratios, the peak memory of kelvaro-convert on
# RECORDS and on four times RECORDS, and its instruction count under
# callgrind on 100,000 records; and the workbook (--xlsx) against the least a
# program must do to write the same cells with libxlsxwriter
# (bench/workbook_floor.cpp), with its peak memory.
# Installs mawk, time, valgrind and unzip with apt-get when they are missing.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${KELVARO_BENCH_BUILD:-$(dirname "$root")/build-bench}
records=${1:-1000000}
rounds=${ROUNDS:-5}

need=()
command -v mawk >/dev/null || need+=(mawk)
[ -x /usr/bin/time ] || need+=(time)
command -v valgrind >/dev/null || need+=(valgrind)
command -v unzip >/dev/null || need+=(unzip)
dpkg-query -W -f='${Status}' libxlsxwriter-dev 2>/dev/null | grep -q "install ok installed" || need+=(libxlsxwriter-dev)
command -v cmake >/dev/null || need+=(cmake)
command -v c++ >/dev/null || need+=(g++)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}" >/dev/null
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvaro-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# build_converter FOLDER SOURCE_TREE [DEFINE]: kelvaro-convert in Release,
# with -DDEFINE when given; prints the program's path.
build_converter() {
  local folder=$1 tree=$2 define=${3:-}
  local flags=()
  [ -n "$define" ] && flags=(-DCMAKE_CXX_FLAGS="-D$define")
  if [ ! -f "$folder/CMakeCache.txt" ]; then
    local generator=()
    command -v ninja >/dev/null && generator=(-G Ninja)
    cmake -S "$tree" -B "$folder" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DKELVARO_BUILD_APP=OFF \
      "${flags[@]}" >/dev/null
  fi
  cmake --build "$folder" -j2 --target kelvaro-convert >/dev/null
  find "$folder" -name kelvaro-convert -type f -perm -u+x | head -n 1
}

convert=$(build_converter "$build" "$root")
cmake --build "$build" -j2 --target generate-export >/dev/null
generate=$(find "$build" -name generate-export -type f -perm -u+x | head -n 1)

export=$work/export.asc
"$generate" "$records" "$export"
mawk -f "$root/bench/convert.awk" "$export" >"$work/awk.csv"

# same_table CONVERTER FILE EXPECTED: the converter writes EXPECTED for FILE.
same_table() {
  "$1" --stdout "$2" >"$work/table.csv"
  if ! cmp -s "$work/table.csv" "$3"; then
    echo "$1 writes another table for $2 than $3:" >&2
    cmp "$work/table.csv" "$3" >&2 || true
    exit 1
  fi
}
same_table "$convert" "$export" "$work/awk.csv"

# Every timed program runs on the same processor: the cores of a virtual
# machine can differ in speed by half for minutes at a time, and a program
# that lands on the slow one would swamp the ratios.
pin=()
command -v taskset >/dev/null && pin=(taskset -c 0)

# One run of "$@": prints the wall-clock seconds and the CPU seconds (user plus
# system), which a busy machine inflates less.
measure() {
  local start=$EPOCHREALTIME
  /usr/bin/time -f '%U %S' -o "$work/time.txt" "${pin[@]}" "$@" >/dev/null
  local end=$EPOCHREALTIME
  awk -v wall="$(awk "BEGIN { print $end - $start }")" '{ printf "%.4f %.2f\n", wall, $1 + $2 }' "$work/time.txt"
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk "BEGIN { printf \"%.3f\", $1 / $2 }"; }
gain() { awk "BEGIN { printf \"%.0f%%\", 100 * ($2 - $1) / $2 }"; }
mb() { awk "BEGIN { printf \"%.1f MB\", $1 / 1024 }"; }

# time_alternating NAME=COMMAND...: ROUNDS rounds of every command in turn;
# sets wall[NAME] and cpu[NAME] to the medians.
declare -A wall cpu
time_alternating() {
  local -A walls cpus
  local entry name result round
  for ((round = 1; round <= rounds; round++)); do
    for entry in "$@"; do
      name=${entry%%=*}
      # shellcheck disable=SC2086 # a command line of words
      result=$(measure ${entry#*=})
      walls[$name]+="${result% *} "
      cpus[$name]+="${result#* } "
    done
  done
  for entry in "$@"; do
    name=${entry%%=*}
    # shellcheck disable=SC2086
    wall[$name]=$(median ${walls[$name]})
    # shellcheck disable=SC2086
    cpu[$name]=$(median ${cpus[$name]})
  done
}

# The converter writes its table next to the export, through a temporary file
# renamed over the last one; awk's table goes to /dev/null. Each is also timed
# doing what the other does, so that the same work is compared: the table to
# /dev/null (kelvaro-convert --stdout), and the table written over the last
# one in a file (awk's output redirected by the shell, which truncates it).
echo 'exec mawk -f "$1" "$2" >"$2.awk.csv"' >"$work/awk-to-file.sh"
commands=("cat=cat $export" "convert=$convert $export" "awk=mawk -f $root/bench/convert.awk $export"
  "convert_null=$convert --stdout $export" "awk_file=sh $work/awk-to-file.sh $root/bench/convert.awk $export")
if [ -n "${BEFORE:-}" ]; then
  before_tree=$(dirname "$build")/build-bench-$BEFORE-source
  if [ ! -d "$before_tree" ]; then
    mkdir -p "$before_tree"
    git -C "$root" archive "$BEFORE" | tar -x -C "$before_tree"
  fi
  before=$(build_converter "$(dirname "$build")/build-bench-$BEFORE" "$before_tree")
  same_table "$before" "$export" "$work/awk.csv"
  commands+=("before=$before $export")
fi
time_alternating "${commands[@]}"

peak_kib() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }'; }
convert_peak=$(peak_kib "$convert" "$export")
awk_peak=$(peak_kib mawk -f "$root/bench/convert.awk" "$export")
large=$work/large.asc
"$generate" $((records * 4)) "$large"
large_peak=$(peak_kib "$convert" "$large")
rm -f "$large" "$large.csv"

small=$work/small.asc
"$generate" 100000 "$small"
instructions() { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" "$small" 2>&1 | awk '/Collected :/ { print $NF }'; }

echo "kelvaro conversion benchmark, $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)"
echo "export: $records records, $(stat -c %s "$export") bytes; medians of $rounds alternating rounds${pin[*]:+, all on processor 0}"
printf '  %-28s %10s %10s\n' "" "wall" "CPU"
printf '  %-28s %8.3f s %8.3f s\n' "cat (floor)" "${wall[cat]}" "${cpu[cat]}" \
  "kelvaro-convert" "${wall[convert]}" "${cpu[convert]}" \
  "mawk -f bench/convert.awk" "${wall[awk]}" "${cpu[awk]}"
echo "  the same work on both sides:"
printf '  %-28s %8.3f s %8.3f s\n' "  kelvaro-convert --stdout" "${wall[convert_null]}" "${cpu[convert_null]}" \
  "  mawk >FILE.awk.csv" "${wall[awk_file]}" "${cpu[awk_file]}"
[ -n "${BEFORE:-}" ] && printf '  %-28s %8.3f s %8.3f s\n' "kelvaro-convert at $BEFORE" "${wall[before]}" "${cpu[before]}"
printf '  %-28s %10s %10s\n' "kelvaro-convert / awk" "$(ratio "${wall[convert]}" "${wall[awk]}")" \
  "$(ratio "${cpu[convert]}" "${cpu[awk]}")"
echo "    (target: at most 0.10)"
printf '  %-28s %10s %10s\n' "  both tables to /dev/null" "$(ratio "${wall[convert_null]}" "${wall[awk]}")" \
  "$(ratio "${cpu[convert_null]}" "${cpu[awk]}")" \
  "  both tables to a file" "$(ratio "${wall[convert]}" "${wall[awk_file]}")" \
  "$(ratio "${cpu[convert]}" "${cpu[awk_file]}")"
[ -n "${BEFORE:-}" ] && printf '  %-28s %10s %10s\n' "at $BEFORE / awk" "$(ratio "${wall[before]}" "${wall[awk]}")" \
  "$(ratio "${cpu[before]}" "${cpu[awk]}")"
printf '  %-28s %10s\n' "kelvaro-convert / cat" "$(ratio "${wall[convert]}" "${wall[cat]}")" \
  "awk / cat" "$(ratio "${wall[awk]}" "${wall[cat]}")"
echo "peak memory (maximum resident set size)"
echo "  kelvaro-convert, $records records:  $(mb "$convert_peak")"
echo "  kelvaro-convert, $((records * 4)) records:  $(mb "$large_peak")  (target below 16 MB)"
echo "  mawk, $records records:             $(mb "$awk_peak")"
echo "instructions of kelvaro-convert on 100000 records (callgrind): $(instructions "$convert")"
[ -n "${BEFORE:-}" ] && echo "  at $BEFORE: $(instructions "$before")"

# The workbook against its floor: the same cells, taken apart from the table
# beforehand (untimed), written by libxlsxwriter alone in the same mode.
cmake --build "$build" -j2 --target workbook-floor >/dev/null
floor=$(find "$build" -name workbook-floor -type f -perm -u+x | head -n 1)
"$floor" --prepare "$work/awk.csv" "$work/cells.bin"
"$convert" --xlsx "$export"
"$floor" "$work/cells.bin" "$work/floor.xlsx"
# Both hold the same rows (their column widths aside).
sheet_rows() { unzip -p "$1" xl/worksheets/sheet1.xml | sed 's/.*<sheetData>//; s/<\/sheetData>.*//' | sha256sum; }
if [ "$(sheet_rows "$export.xlsx")" != "$(sheet_rows "$work/floor.xlsx")" ]; then
  echo "kelvaro-convert --xlsx writes other cells than workbook-floor" >&2
  exit 1
fi
time_alternating "floor=$floor $work/cells.bin $work/floor.xlsx" "xlsx=$convert --xlsx $export"
xlsx_peak=$(peak_kib "$convert" --xlsx "$export")
echo "workbook, $records records (medians of $rounds alternating rounds), $(stat -c %s "$export.xlsx") bytes"
printf '  %-28s %8.3f s %8.3f s\n' "workbook-floor (the floor)" "${wall[floor]}" "${cpu[floor]}" \
  "kelvaro-convert --xlsx" "${wall[xlsx]}" "${cpu[xlsx]}"
printf '  %-28s %10s %10s\n' "kelvaro-convert --xlsx / floor" "$(ratio "${wall[xlsx]}" "${wall[floor]}")" \
  "$(ratio "${cpu[xlsx]}" "${cpu[floor]}")"
echo "    (target: at most 1.2)"
echo "  peak memory of kelvaro-convert --xlsx:  $(mb "$xlsx_peak")  (target below 64 MB)"
rm -f "$export.xlsx" "$work/floor.xlsx" "$work/cells.bin"

# The instrument's own GSI-16 blocks of the same records: the same table, in
# the same class of time as the export.
gsi=$work/export.gsi
"$generate" --gsi "$records" "$gsi"
same_table "$convert" "$gsi" "$work/awk.csv"
time_alternating "asc=$convert $export" "gsi=$convert $gsi"
gsi_peak=$(peak_kib "$convert" "$gsi")
echo "GSI-16, the same $records records as blocks (medians of $rounds alternating rounds), $(stat -c %s "$gsi") bytes"
printf '  %-28s %8.3f s %8.3f s\n' "kelvaro-convert FILE.asc" "${wall[asc]}" "${cpu[asc]}" \
  "kelvaro-convert FILE.gsi" "${wall[gsi]}" "${cpu[gsi]}"
printf '  %-28s %10s %10s\n' "GSI / export" "$(ratio "${wall[gsi]}" "${wall[asc]}")" "$(ratio "${cpu[gsi]}" "${cpu[asc]}")"
echo "  peak memory of kelvaro-convert FILE.gsi:  $(mb "$gsi_peak")"
rm -f "$gsi" "$gsi.csv"

# Each fast path against the plain path it stands for: the same converter
# built with the define that switches the fast path off.
declare -A variant
for define in KELVARO_PLAIN_TABLE_LINES KELVARO_PLAIN_NUMBER_FIELDS KELVARO_PLAIN_FIELD_MOVES KELVARO_PLAIN_BYTE_SCAN; do
  variant[$define]=$(build_converter "$build-$define" "$root" "$define")
  same_table "${variant[$define]}" "$export" "$work/awk.csv"
done
echo "fast paths, each against its plain path (medians of $rounds alternating rounds, CPU time)"
printf '  %-44s %9s %9s %6s\n' "" "with" "without" "gain"
# row TITLE WITH WITHOUT FILE
row() {
  time_alternating "with=$2 $4" "without=$3 $4"
  printf '  %-44s %7.3f s %7.3f s %6s\n' "$1" "${cpu[with]}" "${cpu[without]}" "$(gain "${cpu[with]}" "${cpu[without]}")"
}
row "copied table lines (record.cpp)" "$convert" "${variant[KELVARO_PLAIN_TABLE_LINES]}" "$export"
row "copied number fields (fixed_format.h)" "${variant[KELVARO_PLAIN_TABLE_LINES]}" \
  "${variant[KELVARO_PLAIN_NUMBER_FIELDS]}" "$export"
row "fields moved as blocks (record.cpp)" "$convert" "${variant[KELVARO_PLAIN_FIELD_MOVES]}" "$export"
row "line stops eight bytes at a time (byte_scan.h)" "$convert" "${variant[KELVARO_PLAIN_BYTE_SCAN]}" "$export"
