#!/bin/sh
# Installs the Debian packages Kelvaro builds and tests with, when any is
# missing; with --tests also those only the tests use.
set -eu

packages="cmake g++ ninja-build libgtest-dev qt6-base-dev fonts-dejavu-core locales"
# The workbook writer (.xlsx).
packages="$packages libxlsxwriter-dev"
# Qt's own Russian texts (the open-file dialog, the menus), which the window loads.
packages="$packages qt6-translations-l10n"
# The install checks: the desktop entry and AppStream validators, dpkg-shlibdeps
# for the package's dependencies, groff for the manual pages.
packages="$packages desktop-file-utils appstream dpkg-dev groff-base"
if [ "${1:-}" = "--tests" ]; then
  # A real spreadsheet opens the workbooks (LibreOffice Calc, headless, without
  # its recommends), and unzip shows the cells the writer wrote.
  packages="$packages libreoffice-calc-nogui unzip"
fi

# shellcheck disable=SC2086 # the names are words by design
sh "$(dirname "$0")/apt-install.sh" $packages

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
# The tests check that numbers do not follow a locale whose decimal mark is a comma.
if ! locale -a 2>/dev/null | grep -qix 'ru_RU.utf8'; then
  $sudo localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
fi
