#!/usr/bin/env bash
# The conversion benchmark: kelvaro-convert against the awk baseline, with cat
# as the floor.
#
#   bash bench/run.sh [RECORDS]        RECORDS defaults to 1000000
#
# Builds kelvaro-convert and the generator in Release if needed (in
# ../build-bench beside the checkout, or $KELVARO_BENCH_BUILD), generates a
# deterministic export, checks that both converters write the same table, then
# times the three alternating ($ROUNDS rounds, default 5) and prints the
# medians (wall clock, and CPU time as user plus system) and their ratios, the
# peak memory of kelvaro-convert on RECORDS and on four times RECORDS, and its
# instruction count under callgrind on 100,000 records.
# Installs mawk, time and valgrind with apt-get when they are missing.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${KELVARO_BENCH_BUILD:-$(dirname "$root")/build-bench}
records=${1:-1000000}
rounds=${ROUNDS:-5}

need=()
command -v mawk >/dev/null || need+=(mawk)
[ -x /usr/bin/time ] || need+=(time)
command -v valgrind >/dev/null || need+=(valgrind)
command -v cmake >/dev/null || need+=(cmake)
command -v c++ >/dev/null || need+=(g++)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}" >/dev/null
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DKELVARO_BUILD_APP=OFF >/dev/null
fi
cmake --build "$build" -j2 --target kelvaro-convert generate-export >/dev/null
convert=$(find "$build" -name kelvaro-convert -type f -perm -u+x | head -n 1)
generate=$(find "$build" -name generate-export -type f -perm -u+x | head -n 1)

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvaro-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
export=$work/export.asc
"$generate" "$records" "$export"

# Same table from both, byte for byte.
"$convert" "$export"
mawk -f "$root/bench/convert.awk" "$export" >"$work/awk.csv"
if ! cmp -s "$export.csv" "$work/awk.csv"; then
  echo "kelvaro-convert and bench/convert.awk disagree:" >&2
  cmp "$export.csv" "$work/awk.csv" >&2 || true
  exit 1
fi

# One run of "$@", its standard output into file $1: prints the wall-clock
# seconds and the CPU seconds (user plus system), which a busy machine
# inflates less.
measure() {
  local output=$1
  shift
  local start=$EPOCHREALTIME
  /usr/bin/time -f '%U %S' -o "$work/time.txt" "$@" >"$output"
  local end=$EPOCHREALTIME
  awk -v wall="$(awk "BEGIN { print $end - $start }")" '{ printf "%.4f %.2f\n", wall, $1 + $2 }' "$work/time.txt"
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk "BEGIN { printf \"%.2f\", $1 / $2 }"; }
mb() { awk "BEGIN { printf \"%.1f MB\", $1 / 1024 }"; }

names=(cat convert awk)
declare -A wall cpu
for ((round = 1; round <= rounds; round++)); do
  for name in "${names[@]}"; do
    case $name in
      cat) result=$(measure /dev/null cat "$export") ;;
      convert) result=$(measure /dev/null "$convert" "$export") ;;
      awk) result=$(measure "$work/awk.csv" mawk -f "$root/bench/convert.awk" "$export") ;;
    esac
    wall[$name]+="${result% *} "
    cpu[$name]+="${result#* } "
  done
done
for name in "${names[@]}"; do
  # shellcheck disable=SC2086
  wall[$name]=$(median ${wall[$name]})
  # shellcheck disable=SC2086
  cpu[$name]=$(median ${cpu[$name]})
done

peak_kib() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }'; }
convert_peak=$(peak_kib "$convert" "$export")
awk_peak=$(peak_kib mawk -f "$root/bench/convert.awk" "$export")
large=$work/large.asc
"$generate" $((records * 4)) "$large"
large_peak=$(peak_kib "$convert" "$large")
rm -f "$large" "$large.csv"

small=$work/small.asc
"$generate" 100000 "$small"
instructions=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$convert" "$small" 2>&1 |
  awk '/Collected :/ { print $NF }')

echo "kelvaro conversion benchmark, $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)"
echo "export: $records records, $(stat -c %s "$export") bytes; medians of $rounds alternating rounds"
printf '  %-28s %10s %10s\n' "" "wall" "CPU"
printf '  %-28s %8.3f s %8.3f s\n' "cat (floor)" "${wall[cat]}" "${cpu[cat]}" \
  "kelvaro-convert" "${wall[convert]}" "${cpu[convert]}" \
  "mawk -f bench/convert.awk" "${wall[awk]}" "${cpu[awk]}"
printf '  %-28s %10s %10s\n' "kelvaro-convert / awk" "$(ratio "${wall[convert]}" "${wall[awk]}")" \
  "$(ratio "${cpu[convert]}" "${cpu[awk]}")"
echo "    (target: at most 0.33)"
printf '  %-28s %10s\n' "kelvaro-convert / cat" "$(ratio "${wall[convert]}" "${wall[cat]}")" \
  "awk / cat" "$(ratio "${wall[awk]}" "${wall[cat]}")"
echo "peak memory (maximum resident set size)"
echo "  kelvaro-convert, $records records:  $(mb "$convert_peak")"
echo "  kelvaro-convert, $((records * 4)) records:  $(mb "$large_peak")  (target below 64 MB)"
echo "  mawk, $records records:             $(mb "$awk_peak")"
echo "instructions of kelvaro-convert on 100000 records (callgrind): $instructions"
