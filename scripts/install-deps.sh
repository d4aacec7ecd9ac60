#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, only those missing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-svg-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev
  libfftw3-dev
  fonts-liberation
  locales poppler-utils
  cups cups-client printer-driver-cups-pdf
)

# One line of output; apt's and dpkg's progress goes to a log file (scripts/apt-install.sh).
"$(dirname "$0")/apt-install.sh" "${packages[@]}"

# The locale tests compare every output under C and under a decimal-comma locale.
comma_locale=de_DE.UTF-8
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  echo "install-deps: generating the locale ${comma_locale}…"
  $sudo sed -i "s/^# *${comma_locale} UTF-8/${comma_locale} UTF-8/" /etc/locale.gen
  grep -q "^${comma_locale} UTF-8" /etc/locale.gen || echo "${comma_locale} UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen >/dev/null
fi
