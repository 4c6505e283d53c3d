#!/bin/sh
# Runs a Qt Test program under Wine and shows its log. Under Wine, Qt Test's
# log reaches no pipe, so the test writes it to a file, shown afterwards.
#   run_qt_test.sh WINE_RUN TEST_PROGRAM [ARGS...]
set -eu
wine_run=$1
program=$2
shift 2
log=$(mktemp "${TMPDIR:-/tmp}/kelvaro-qt-test.XXXXXX")
trap 'rm -f "$log"' EXIT
status=0
sh "$wine_run" "$program" -o "$(sh "$wine_run" winepath -w "$log" | tr -d '\r'),txt" "$@" || status=$?
cat "$log"
exit "$status"
