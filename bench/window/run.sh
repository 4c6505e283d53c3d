#!/usr/bin/env bash
# The window benchmark: one click on Button3 (read, normalize, convert, both
# panes painted) against the awk baseline of bench/run.sh and kelvaro-convert
# on the same file.
#
#   bash bench/window/run.sh [RECORDS]        RECORDS defaults to 1000000
#
# Builds kelvaro-window-bench, kelvaro-convert and generate-export in Release
# if needed (in ../build-window-bench beside the checkout, or
# $KELVARO_WINDOW_BENCH_BUILD), generates the deterministic export, then runs
# awk, the converter and the window alternating ($ROUNDS rounds, default 3; every
# window run is a fresh process on the offscreen platform) and prints the
# medians, their ratio and the window's peak memory against the file's size.
# $KELVARO_WINDOW_BENCH_BEFORE may name another kelvaro-window-bench, such as
# one built before a change; it then runs in the same rounds.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${KELVARO_WINDOW_BENCH_BUILD:-$(dirname "$root")/build-window-bench}
records=${1:-1000000}
rounds=${ROUNDS:-3}
before=${KELVARO_WINDOW_BENCH_BEFORE:-}

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j2 --target kelvaro-window-bench kelvaro-convert generate-export >/dev/null
window=$build/bench/window/kelvaro-window-bench
convert=$build/cli/kelvaro-convert
generate=$build/bench/generate-export

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvaro-window-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
export=$work/export.asc
"$generate" "$records" "$export"
bytes=$(stat -c %s "$export")

# Wall-clock seconds of one run of "$@".
seconds() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null
  local end=$EPOCHREALTIME
  awk "BEGIN { print $end - $start }"
}
# One window run: "click_seconds peak_kib base_kib".
click() {
  QT_QPA_PLATFORM=offscreen "$1" "$export" 2>/dev/null |
    awk '{ v[$1] = $2 } END { print v["click_seconds"], v["peak_kib"], v["base_kib"] }'
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk "BEGIN { printf \"%.2f\", $1 / $2 }"; }
mb() { awk "BEGIN { printf \"%.1f MiB\", $1 / 1024 }"; }

command -v mawk >/dev/null || { echo "mawk is missing: bash bench/run.sh installs it" >&2; exit 1; }
awk_times=() convert_times=() click_times=() peaks=() bases=() before_times=() before_peaks=()
for ((round = 1; round <= rounds; round++)); do
  awk_times+=("$(seconds mawk -f "$root/bench/convert.awk" "$export")")
  convert_times+=("$(seconds "$convert" "$export")")
  read -r time peak base < <(click "$window")
  click_times+=("$time") peaks+=("$peak") bases+=("$base")
  if [ -n "$before" ]; then
    read -r time peak base < <(click "$before")
    before_times+=("$time") before_peaks+=("$peak")
  fi
done
awk_median=$(median "${awk_times[@]}")
convert_median=$(median "${convert_times[@]}")
click_median=$(median "${click_times[@]}")
peak=$(median "${peaks[@]}")
base=$(median "${bases[@]}")

echo "kelvaro window benchmark, $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)"
echo "export: $records records, $bytes bytes; medians of $rounds alternating rounds"
printf '  %-44s %8.3f s\n' "mawk -f bench/convert.awk" "$awk_median" "kelvaro-convert" "$convert_median" \
  "window: Button3 click, both panes painted" "$click_median"
echo "  window / awk:  $(ratio "$click_median" "$awk_median")  (target at most 0.5)"
echo "  window / kelvaro-convert:  $(ratio "$click_median" "$convert_median")"
echo "peak memory of the window process (maximum resident set size)"
echo "  $(mb "$peak"), $(ratio "$((peak * 1024))" "$bytes") times the file  (target below 5); $(mb "$base") before the click"
if [ -n "$before" ]; then
  before_median=$(median "${before_times[@]}")
  before_peak=$(median "${before_peaks[@]}")
  echo "$before (same rounds):"
  printf '  %-44s %8.3f s\n' "window: Button3 click, both panes painted" "$before_median"
  echo "  window / awk:  $(ratio "$before_median" "$awk_median")"
  echo "  peak memory $(mb "$before_peak"), $(ratio "$((before_peak * 1024))" "$bytes") times the file"
fi

# The window's fast paths against their plain paths, in rounds of their own:
# pane texts on huge pages (the benchmark program leaves them to operator new
# when KELVARO_PLAIN_PANE_STORAGE is set), and the word-at-a-time search of
# byte_scan.h (a build with KELVARO_PLAIN_BYTE_SCAN).
plain_scan_build=$build-KELVARO_PLAIN_BYTE_SCAN
if [ ! -f "$plain_scan_build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$plain_scan_build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS=-DKELVARO_PLAIN_BYTE_SCAN >/dev/null
fi
cmake --build "$plain_scan_build" -j2 --target kelvaro-window-bench >/dev/null
plain_scan=$plain_scan_build/bench/window/kelvaro-window-bench
with=() without_storage=() without_scan=()
for ((round = 1; round <= rounds; round++)); do
  read -r time _ _ < <(click "$window")
  with+=("$time")
  read -r time _ _ < <(KELVARO_PLAIN_PANE_STORAGE=1 click "$window")
  without_storage+=("$time")
  read -r time _ _ < <(click "$plain_scan")
  without_scan+=("$time")
done
gain() { awk "BEGIN { printf \"%.0f%%\", 100 * ($2 - $1) / $2 }"; }
with_median=$(median "${with[@]}")
echo "fast paths of the window, each against its plain path (Button3 click, medians of $rounds alternating rounds)"
printf '  %-44s %9s %9s %6s\n' "" "with" "without" "gain"
printf '  %-44s %7.3f s %7.3f s %6s\n' \
  "pane texts on huge pages (app/pane_storage)" "$with_median" "$(median "${without_storage[@]}")" \
  "$(gain "$with_median" "$(median "${without_storage[@]}")")" \
  "word-at-a-time search (byte_scan.h)" "$with_median" "$(median "${without_scan[@]}")" \
  "$(gain "$with_median" "$(median "${without_scan[@]}")")"
