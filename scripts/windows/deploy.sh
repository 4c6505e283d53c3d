#!/bin/sh
# Puts the Windows programs of BUILD_DIR into DEST_DIR with everything they
# need to run on a Windows that has none of it: Qt's libraries and the
# plugins the window loads, the MinGW-w64 runtime, and the licence texts of
# all three and of libxlsxwriter and zlib, which are linked into both
# programs; then checks that every DLL any of them imports is either there or
# part of Windows.
#   scripts/windows/deploy.sh BUILD_DIR DEST_DIR
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/windows/qt-cache.sh"
. "$root/scripts/windows/xlsxwriter-cache.sh"
build=$1
dest=$2
qt=$qt_windows_prefix
runtime=$(dirname "$(x86_64-w64-mingw32-gcc-posix -print-libgcc-file-name)")
strip=x86_64-w64-mingw32-strip

rm -rf "$dest"
mkdir -p "$dest/platforms" "$dest/styles" "$dest/translations" "$dest/licenses"

# The programs as the build installs them (it knows where it put them).
cmake --install "$build" --prefix "$dest/.install" >/dev/null
mv "$dest/.install/bin/kelvaro.exe" "$dest/.install/bin/kelvaro-convert.exe" "$dest/"
rm -rf "$dest/.install"
cp "$qt/bin/Qt6Core.dll" "$qt/bin/Qt6Gui.dll" "$qt/bin/Qt6Widgets.dll" "$dest/"
cp "$qt/plugins/platforms/qwindows.dll" "$dest/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$dest/styles/"
cp "$runtime/libgcc_s_seh-1.dll" "$runtime/libstdc++-6.dll" /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$dest/"
# Qt's own texts (the line edits' menus, standard buttons) in Russian, which
# the window loads from its translations folder (app/russian_texts.cpp).
cp /usr/share/qt6/translations/qtbase_ru.qm "$dest/translations/"
find "$dest" \( -name '*.exe' -o -name '*.dll' \) -exec "$strip" --strip-unneeded {} +

# Licence texts, with Windows line breaks for Notepad.
crlf() { sed 's/\r*$/\r/' "$1" >"$2"; }
crlf "$root/LICENSE" "$dest/LICENSE.txt"
# The read-me is half Russian: a byte order mark tells every Notepad it is UTF-8.
{ printf '\357\273\277'; sed 's/\r*$/\r/' "$root/packaging/windows/README.txt"; } >"$dest/README.txt"
crlf "$qt/licenses/LGPL-3.0-only.txt" "$dest/licenses/Qt-LGPL-3.0.txt"
crlf "$qt/licenses/GPL-3.0-only.txt" "$dest/licenses/Qt-GPL-3.0.txt"
crlf "$root/packaging/windows/Qt-NOTICE.txt" "$dest/licenses/Qt-NOTICE.txt"
crlf /usr/share/doc/gcc-mingw-w64-base/copyright "$dest/licenses/MinGW-w64-GCC-runtime.txt"
crlf /usr/share/doc/mingw-w64-common/copyright "$dest/licenses/MinGW-w64-winpthreads.txt"
crlf "$xlsxwriter_windows_prefix/licenses/libxlsxwriter-License.txt" "$dest/licenses/libxlsxwriter.txt"
crlf /usr/share/doc/libz-mingw-w64-dev/copyright "$dest/licenses/zlib.txt"

# Every imported DLL is shipped here or is one of Windows's own (those Wine's
# prefix has in system32 stand for them).
system32="$(sh "$root/scripts/windows/wine-run.sh" winepath -u 'C:\windows\system32' 2>/dev/null)"
missing=$(mktemp)
binaries=$(mktemp)
trap 'rm -f "$missing" "$binaries"' EXIT
# A list, one name a line, so that a name with a space stays one name.
find "$dest" \( -name '*.exe' -o -name '*.dll' \) >"$binaries"
while IFS= read -r binary; do
  x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^[[:space:]]*DLL Name: //p' | while IFS= read -r dll; do
    lower=$(echo "$dll" | tr 'A-Z' 'a-z')
    if [ -n "$(find "$dest" -maxdepth 1 -iname "$dll")" ]; then continue; fi
    case "$lower" in api-ms-win-*) continue ;; esac
    [ -e "$system32/$lower" ] || echo "${binary#"$dest"/}:$dll" >>"$missing"
  done
done <"$binaries"
if [ -s "$missing" ]; then
  echo "deploy: DLLs neither shipped nor part of Windows: $(tr '\n' ' ' <"$missing")" >&2
  exit 1
fi
