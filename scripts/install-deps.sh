#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, only those missing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-svg-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation
)

# One line of output; apt's and dpkg's progress goes to a log file (scripts/apt-install.sh).
exec "$(dirname "$0")/apt-install.sh" "${packages[@]}"
