#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages Godnik needs to build, run and test, when any
# is missing.  Runs apt-get as root, or through sudo.
#   deps.sh            what building and running need
#   deps.sh --package  and what building the Debian package needs
#   deps.sh --tests    and what the tests need (the package checks included)
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6 qt6-qpa-plugins libgl-dev
  libjpeg62-turbo-dev libjpeg-turbo-progs libxlsxwriter-dev zlib1g-dev libical-dev
  qtkeychain-qt6-dev
  fonts-liberation fonts-dejavu-core fontconfig qt6-translations-l10n
  xdg-utils
)
# CPack's Debian generator: dpkg-shlibdeps computes Depends, file finds the
# programs among the installed files.
package_tools=(dpkg-dev file)
if [ "${1:-}" = "--package" ]; then
  packages+=("${package_tools[@]}")
fi
if [ "${1:-}" = "--tests" ]; then
  packages+=("${package_tools[@]}" lintian desktop-file-utils appstream appstream-util
    libgtest-dev libbenchmark-dev clang libclang-rt-dev xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick valgrind poppler-utils python3 python3-openpyxl
    khal python3-icalendar libxcb1-dev libxcb-xtest0-dev libxcb-damage0-dev radicale xandikos python3-caldav openssl strace
    openbox locales)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The real-window test runs the program in a Russian locale, as its users do.
if [ "${1:-}" = "--tests" ] && ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
  grep -q '^ru_RU.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null ||
    echo "ru_RU.UTF-8 UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen ru_RU.UTF-8 >/dev/null
fi
