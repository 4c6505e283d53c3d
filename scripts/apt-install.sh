#!/bin/sh
# Installs those of the Debian packages named as arguments that are missing,
# with apt-get, asking for sudo when not run as root.
set -eu

missing=""
for package in "$@"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing="$missing $package"
done
[ -n "$missing" ] || exit 0
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
echo "Installing:$missing"
$sudo apt-get update
# shellcheck disable=SC2086 # the names are words by design
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
