#!/bin/sh
# Installs Kelvaro the ways a user would and checks what lands where.
#   scripts/check-install.sh staged BUILD_DIR   cmake --install into a staging folder
#   scripts/check-install.sh package BUILD_DIR  cpack -G DEB, then dpkg installs and
#                                               removes it in a scratch root
# Neither touches the system's own files. Exits 77 (a skip for CTest) when the
# package cannot be checked here.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:?"usage: check-install.sh staged|package BUILD_DIR"}
build=$(cd "${2:?"usage: check-install.sh staged|package BUILD_DIR"}" && pwd)
skip=77

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 1' HUP INT TERM

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

need() {
  command -v "$1" >/dev/null || fail "$1 is missing; scripts/install-deps.sh installs it"
}

# Every file an install puts under the prefix, and nothing else.
expected_files() {
  cat <<'EOF'
usr/bin/kelvaro
usr/bin/kelvaro-convert
usr/share/applications/kelvaro.desktop
usr/share/doc/kelvaro/copyright
usr/share/icons/hicolor/scalable/apps/kelvaro.svg
usr/share/man/man1/kelvaro-convert.1.gz
usr/share/man/man1/kelvaro.1.gz
usr/share/metainfo/example.kelvaro.kelvaro.metainfo.xml
usr/share/mime/packages/kelvaro.xml
EOF
}

same_files() {  # same_files WHAT LISTING_FILE
  expected_files >"$work/expected"
  LC_ALL=C sort "$2" >"$work/actual"
  diff -u "$work/expected" "$work/actual" || fail "$1 differs from the expected file list"
}

# The converter in BIN_DIR turns the shipped sample into its expected table.
converts_sample() {  # converts_sample BIN_DIR
  "$1/kelvaro-convert" --stdout "$root/samples/station1.asc" >"$work/table.csv" ||
    fail "$1/kelvaro-convert failed on the sample"
  cmp "$work/table.csv" "$root/samples/station1.asc.csv" || fail "$1/kelvaro-convert gave a wrong table"
}

check_staged() {
  need desktop-file-validate
  need appstreamcli
  need groff
  stage="$work/stage"
  DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
  (cd "$stage" && find . -type f -o -type l) | sed 's|^\./||' >"$work/listing"
  same_files "the staged install" "$work/listing"

  usr="$stage/usr"
  desktop="$usr/share/applications/kelvaro.desktop"
  desktop-file-validate "$desktop" || fail "desktop-file-validate"
  # Also checks that the metainfo's launchable names an installed desktop entry.
  appstreamcli validate-tree --no-net "$usr" || fail "appstreamcli validate-tree"

  # The window reads one file it is given ("Open with", a file dropped on the
  # launcher). It claims the Leica GSI type its package defines, and no other:
  # no MIME type is the surveyors' *.asc alone (application/pgp-signature has
  # .asc too).
  exec_line=$(sed -n 's/^Exec=//p' "$desktop")
  [ "$exec_line" = "kelvaro %f" ] || fail "Exec=$exec_line, expected the program and one file (%f)"
  [ -x "$usr/bin/${exec_line%% *}" ] || fail "Exec=$exec_line is not an installed program"
  mime_types=$(sed -n 's/^MimeType=//p' "$desktop")
  [ "$mime_types" = "application/x-leica-gsi;" ] || fail "the desktop entry claims '$mime_types', not the GSI type alone"
  grep -q '<mime-type type="application/x-leica-gsi">' "$usr/share/mime/packages/kelvaro.xml" ||
    fail "the package does not define application/x-leica-gsi"
  if command -v update-mime-database >/dev/null; then
    update-mime-database "$usr/share/mime" >/dev/null 2>&1 || fail "update-mime-database rejects kelvaro.xml"
    grep -q '^application/x-leica-gsi:\*\.gsi$' "$usr/share/mime/globs" || fail "*.gsi is not application/x-leica-gsi"
  fi
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  [ -f "$usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "Icon=$icon is not an installed icon"

  # The manual pages render without warnings, and the converter's names every
  # option that --help lists.
  for page in "$usr"/share/man/man1/*.1.gz; do
    warnings=$(gzip -dc "$page" | groff -man -ww -z 2>&1)
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
  done
  gzip -dc "$usr/share/man/man1/kelvaro-convert.1.gz" | sed 's/\\-/-/g' >"$work/manual"
  "$usr/bin/kelvaro-convert" --help | sed -n 's/^  \(--[a-z-]*\).*/\1/p' >"$work/options"
  [ -s "$work/options" ] || fail "no options found in kelvaro-convert --help"
  while read -r option; do
    grep -q -e "$option" "$work/manual" || fail "the manual page lacks $option"
  done <"$work/options"

  converts_sample "$usr/bin"
  echo "staged install: $(wc -l <"$work/listing") files as expected, validators and manual pages pass"
}

check_package() {
  need cpack
  need dpkg-deb
  need dpkg-shlibdeps
  cpack -G DEB -B "$work/package" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
  set -- "$work"/package/kelvaro_*.deb
  [ $# -eq 1 ] && [ -f "$1" ] || fail "expected one kelvaro_*.deb, found: $*"
  deb=$1
  dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' >"$work/listing"
  same_files "the package" "$work/listing"
  depends=$(dpkg-deb -f "$deb" Depends)
  for library in libqt6widgets6 libqt6gui6 libqt6core6 libxlsxwriter4 libstdc++6 libc6 qt6-translations-l10n; do
    case ", $depends" in
      *", $library "* | *", $library,"*) ;;
      *) fail "Depends lacks $library: $depends" ;;
    esac
  done

  # apt-get would install it: its dependencies resolve against this system's
  # packages (a simulation, which changes nothing).
  command -v apt-get >/dev/null || { echo "SKIPPED: no apt-get to resolve the package's dependencies with"; exit "$skip"; }
  chmod 755 "$work" "$work/package"  # apt's download user reads the file from here
  (cd "$work/package" && apt-get install -s -q --no-install-recommends ./kelvaro_*.deb) >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "apt-get install -s ./kelvaro_*.deb"; }
  grep -q '^Inst kelvaro ' "$work/apt.log" || { cat "$work/apt.log" >&2; fail "apt-get would not install kelvaro"; }

  # Installed and removed by dpkg in a scratch root of its own, never in the
  # system's: the machine running the tests is left as it was.
  scratch="$work/root"
  mkdir -p "$scratch/var/lib/dpkg/info" "$scratch/var/lib/dpkg/updates"
  : >"$scratch/var/lib/dpkg/status"
  dpkg() { command dpkg --root="$scratch" --force-not-root --force-depends --force-script-chrootless "$@"; }
  dpkg --install "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg --install into a scratch root"; }
  for file in $(expected_files); do
    [ -f "$scratch/$file" ] || fail "$file is not installed"
  done
  bin="$scratch/usr/bin"
  version=$("$bin/kelvaro-convert" --version) || fail "kelvaro-convert --version"
  [ "$version" = "$("$build/cli/kelvaro-convert" --version)" ] || fail "installed version: $version"
  converts_sample "$bin"
  # The window starts with the libraries the package depends on, and keeps running.
  status=0
  QT_QPA_PLATFORM=offscreen timeout 3 "$bin/kelvaro" >"$work/window.log" 2>&1 || status=$?
  [ "$status" -eq 124 ] || { cat "$work/window.log" >&2; fail "the installed kelvaro ended with status $status"; }

  dpkg --remove kelvaro >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg --remove kelvaro"; }
  left=$(cd "$scratch" && find . -type f ! -path './var/lib/dpkg/*' ! -path './var/log/*' | head -5)
  [ -z "$left" ] || fail "files left after removing the package: $left"
  echo "package: $(basename "$deb") resolves with apt-get, installs into a scratch root, runs as $version, and is removed"
  echo "Depends: $depends"
}

case "$mode" in
  staged) check_staged ;;
  package) check_package ;;
  *) fail "unknown mode '$mode': staged or package" ;;
esac
