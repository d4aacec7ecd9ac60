#!/usr/bin/env bash
# Builds the two programs in Release in build-package/ (with Debian's hardening flags) and
# makes the Debian package build/packages/quorvelw_<version>_<arch>.deb with CPack; the
# package's library dependencies come from dpkg-shlibdeps. One line per step; the build's
# output goes to build-package/package.log, shown when a step fails.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
# dpkg-shlibdeps and dpkg-buildflags.
APT_INSTALL_TAG=package scripts/apt-install.sh dpkg-dev

# Files and folders of the package are world-readable whatever the caller's umask.
umask 022
tree=build-package
mkdir -p "$tree" build/packages
log=$tree/package.log
: >"$log"
STEP_TAG=package
STEP_LOG=$log
# shellcheck source=scripts/step.sh
source scripts/step.sh

# The flags Debian's own packages are built with (hardening: fortified functions, stack
# protector, read-only relocations bound at start-up, position-independent code).
# Given as cache entries, so a build tree configured before takes them too.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
step "configuring a Release build in $tree/" \
  cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DQUORVEL_TESTS=OFF -DQUORVEL_BENCH=OFF -DCMAKE_STRIP="$(pwd)/packaging/strip.sh" \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags"
step "building quorvel and quorvelw" cmake --build "$tree" -j"$(nproc)"
rm -f "$tree"/packages/quorvelw_*.deb
step "making the package" cpack --config "$tree/CPackConfig.cmake" -B "$(pwd)/$tree/packages"

debs=("$tree"/packages/quorvelw_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "package: CPack wrote no package" >&2; exit 1; }
rm -f build/packages/quorvelw_*.deb
cp "${debs[0]}" build/packages/
deb=build/packages/$(basename "${debs[0]}")
echo "package: wrote $deb ($(( $(stat -c %s "$deb") / 1024 )) KiB)"
