#!/bin/sh
# Runs a Windows program under Wine: the emulator of the Windows build's tests
# (CMAKE_CROSSCOMPILING_EMULATOR) and of the Windows scripts.
#
# Kelvaro keeps a Wine prefix of its own in its cache folder, made on first use
# (wineboot, about 20 s), so that no user's ~/.wine is touched. The MinGW
# runtime DLLs are found where Debian installs them; KELVARO_WINEPATH adds
# folders, such as a Qt's bin/.
#   scripts/windows/wine-run.sh PROGRAM [ARGS...]
#   scripts/windows/wine-run.sh --wait
set -eu
. "$(dirname "$0")/qt-cache.sh"

export WINEPREFIX="${KELVARO_WINEPREFIX:-$kelvaro_cache/wine}"
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"  # no Mono or Gecko prompts
mingw_runtime=$(dirname "$(x86_64-w64-mingw32-gcc-posix -print-libgcc-file-name)")
export WINEPATH="${KELVARO_WINEPATH:+$KELVARO_WINEPATH;}$mingw_runtime;/usr/x86_64-w64-mingw32/lib"

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  # One boot, even when several tests start at once.
  flock "$WINEPREFIX.lock" sh -c '[ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1'
fi
# Wine keeps the Unix QT_ variables from Windows programs (they are meant for
# the host's Qt) but passes WINEQT_ ones on without the prefix: so QT_QPA_PLATFORM
# and the like reach the Windows Qt too.
for variable in $(env | sed -n 's/^\(QT_[A-Za-z0-9_]*\)=.*/\1/p'); do
  eval "export WINE$variable=\"\$$variable\""
done

# --wait: waits until every program in the prefix has ended (an uninstaller
# goes on in a copy of itself after the one started has returned).
if [ "${1:-}" = --wait ]; then exec wineserver -w; fi
exec wine "$@"
