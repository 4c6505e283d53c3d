#!/bin/sh
# Builds the fuzz targets with clang and runs one of them:
#   sh fuzz/run.sh TARGET [SECONDS] [BUILD_DIR]
# TARGET is text_record_file, conversion or fixed_format; SECONDS defaults to 600.
# New inputs go to BUILD_DIR/corpus/TARGET, crashes to BUILD_DIR/artifacts/TARGET,
# the fuzzer's log to BUILD_DIR/artifacts/TARGET/fuzz-0.log.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
target=$1
seconds=${2:-600}
build=${3:-"$root/build-fuzz"}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DKELVARO_FUZZ=ON -DKELVARO_BUILD_APP=OFF
cmake --build "$build" --parallel 2 --target "fuzz_$target"

# Every run writes a few small files; a memory file system keeps that off the disk.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

mkdir -p "$build/corpus/$target" "$build/artifacts/$target"
cd "$build/artifacts/$target"
# One job in a worker process (its output in fuzz-0.log), at low priority:
# the machines are shared. Every step opens files with 64 KiB buffers; a
# smaller quarantine lets freed buffers be reused instead of faulting in fresh
# pages, which halves the time per run and still catches a recent use after free.
ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16} nice "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -jobs=1 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$build/artifacts/$target/" "$build/corpus/$target" "$root/fuzz/corpus/$target"
tail -n 5 fuzz-0.log
found=$(find "$build/artifacts/$target" -type f ! -name 'fuzz-*.log')
if [ -n "$found" ]; then
  printf 'Inputs that failed:\n%s\n' "$found"
  exit 1
fi
