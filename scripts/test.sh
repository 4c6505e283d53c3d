#!/bin/sh
# Builds Kelvaro and runs every test through CTest, then again under the
# sanitizers, then on the fast paths' plain twins, then the Windows build's
# checks under Wine.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
started=$(date +%s)
# took WHAT: one line with the seconds since the last one (or the start).
took() {
  now=$(date +%s)
  echo "== $1 took $((now - started)) s"
  started=$now
}
sh "$root/scripts/install-deps.sh" --tests
took "Installing the dependencies"
sh "$root/scripts/build.sh" "$root/build"
ctest --test-dir "$root/build" --output-on-failure --parallel "$(nproc 2>/dev/null || echo 2)"
took "The build and its tests"

# Every test once more, built with AddressSanitizer and UndefinedBehaviorSanitizer:
# any memory error, leak or undefined behaviour fails the test it happens in.
sh "$root/scripts/build.sh" "$root/build-sanitize" -DKELVARO_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-sanitize" --output-on-failure --parallel "$(nproc 2>/dev/null || echo 2)"
took "The sanitizers' build and its tests"

# Every test once more on the plain twins of the fast paths (every
# KELVARO_PLAIN_* switch on), so that each fast path and its plain twin keep
# giving the same tables. The fast paths are the core's (convert/), which the
# core's, the command line's and the workbook's tests drive without the
# window; the window's own tests add nothing there, and are not built again.
sh "$root/scripts/build.sh" "$root/build-plain" -DCMAKE_BUILD_TYPE=Release -DKELVARO_PLAIN_FAST_PATHS=ON \
  -DKELVARO_BUILD_APP=OFF
ctest --test-dir "$root/build-plain" --output-on-failure --parallel "$(nproc 2>/dev/null || echo 2)"
took "The plain twins' build and its tests"

# The Windows build: cross-built with MinGW-w64 and tested under Wine; the
# window's part only where the Qt for Windows is cached (one line says so
# otherwise).
sh "$root/scripts/windows/test.sh"
took "The Windows checks"
