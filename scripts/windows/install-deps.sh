#!/bin/sh
# Installs the Debian packages the Windows build and its checks need, when any
# is missing: the MinGW-w64 cross compiler, Wine with its fonts, NSIS for
# the installer, Xvfb, xdotool and xclip to drive the window under Wine
# (ImageMagick's import for its pictures), Debian's Qt host tools with their
# CMake files (qt6-base-dev), Qt's translations, GoogleTest's source, zlib
# for Windows (libxlsxwriter's, linked statically), unzip to compare the
# workbooks' cells, and the Linux libxlsxwriter whose version the Windows one
# is built at.
set -eu

packages="cmake ninja-build g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
wine wine64 fonts-wine nsis zip xvfb xauth xdotool xclip imagemagick dpkg-dev qt6-base-dev qt6-base-dev-tools qt6-translations-l10n googletest
libz-mingw-w64-dev unzip libxlsxwriter-dev"

# shellcheck disable=SC2086 # the names are words by design
sh "$(dirname "$0")/../apt-install.sh" $packages
