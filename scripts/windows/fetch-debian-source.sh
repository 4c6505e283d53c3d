#!/bin/sh
# Fetches the source of a Debian package at one version and unpacks it into
# WORK_DIR/source, through a private apt configuration in WORK_DIR/apt (its
# own deb-src list, package lists and cache): the system's apt sources are
# neither read nor changed. For the libraries the Windows build compiles from
# Debian's own sources (build-qt.sh, build-xlsxwriter.sh).
#   scripts/windows/fetch-debian-source.sh WORK_DIR PACKAGE VERSION
set -eu
work=$1
package=$2
version=$3

apt="$work/apt"
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/parts"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" \
  >"$apt/sources.list"
set -- -o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts="$apt/parts" \
  -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o APT::Sandbox::User=root
echo "Fetching the source of $package $version"
apt-get "$@" -q update >/dev/null
(cd "$work" && apt-get "$@" -q source --download-only "$package=$version" >/dev/null)
(cd "$work" && dpkg-source --no-check -x "${package}_"*.dsc source >/dev/null)
