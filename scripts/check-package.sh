#!/usr/bin/env bash
# Checks the Debian package scripts/package.sh made: lintian reports no error; it installs with
# apt like any package; then the programs run the bundled example and report the project's
# version, the desktop entry validates, a .qvl file has the Quorvel document type and the man
# pages open. Last it removes the package again. Needs root or sudo (it installs packages).
#   scripts/check-package.sh [build/packages/quorvelw_VERSION_ARCH.deb]
# Images that keep dpkg from unpacking documentation (path-exclude in /etc/dpkg/dpkg.cfg.d/)
# lose /usr/share/doc and /usr/share/man on install; the example and the man pages are then
# checked as they are inside the package. CHECK_APT_OPTIONS adds options to the apt-get
# install, e.g. '-o DPkg::Options::=--path-exclude=/usr/share/doc/*' to try that case.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -gt 0 ]; then
  deb=$1
else
  debs=(build/packages/quorvelw_*.deb)
  [ -f "${debs[0]}" ] || { echo "check-package: no build/packages/quorvelw_*.deb; run scripts/package.sh" >&2; exit 1; }
  deb=${debs[-1]}
fi
deb=$(realpath "$deb")
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo

# What the checks use; libfile-mimeinfo-perl is how xdg-mime reads the MIME database outside a
# desktop session.
APT_INSTALL_TAG=check-package scripts/apt-install.sh \
  lintian desktop-file-utils xdg-utils libfile-mimeinfo-perl shared-mime-info man-db

work=$(mktemp -d)
log=$work/check.log
installed=0
cleanup() {
  if [ $installed -eq 1 ]; then
    $sudo apt-get remove -y quorvelw >>"$log" 2>&1 || echo "check-package: removing quorvelw failed" >&2
  fi
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "check-package: FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "check-package: ok: $*"; }

version=$(dpkg-deb -f "$deb" Version)
project_version=$(sed -nE 's/^project\(quorvelw VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
[ "$version" = "$project_version" ] && pass "package version $version is the project's" ||
  fail "package version $version, project version $project_version"

# lintian: its errors fail, its warnings are shown.
if lintian --fail-on error "$deb" >"$work/lintian.txt" 2>&1; then
  pass "lintian: no errors"
else
  fail "lintian reports errors"
fi
grep -E '^[EWX]: ' "$work/lintian.txt" || true

echo "check-package: installing $(basename "$deb") with apt…"
installed=1
if ! $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y ${CHECK_APT_OPTIONS:-} "$deb" >"$log" 2>&1; then
  tail -n 20 "$log" >&2
  fail "apt-get install $deb"
  exit 1
fi
pass "installed with apt"

# Where dpkg skipped a path of the package (an exclude of the image), the file is read from
# the package instead.
dpkg-deb -x "$deb" "$work/root"
dpkg-deb -c "$deb" >"$work/contents.txt"
from_package() {  # /usr/share/... path
  if [ -e "$1" ]; then
    echo "$1"
  else
    echo "check-package: note: $1 is excluded from installs on this system; using the package's copy" >&2
    echo "$work/root$1"
  fi
}

for path in /usr/bin/quorvel /usr/bin/quorvelw /usr/share/applications/quorvelw.desktop \
  /usr/share/mime/packages/quorvelw.xml /usr/share/doc/quorvelw/copyright \
  /usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/quorvelw.png; do
  [ -e "$path" ] || fail "$path is not installed"
done
for path in /usr/share/doc/quorvelw/examples/example.qvl /usr/share/man/man1/quorvel.1.gz \
  /usr/share/man/man1/quorvelw.1.gz; do
  grep -q " \.$path\$" "$work/contents.txt" || fail "the package holds no $path"
done

[ "$(quorvel --version)" = "quorvel $version" ] && pass "quorvel --version: $version" ||
  fail "quorvel --version prints '$(quorvel --version)'"
w_version=$(QT_QPA_PLATFORM=offscreen quorvelw --version 2>/dev/null)
[ "$w_version" = "quorvelw $version" ] && pass "quorvelw --version: $version" ||
  fail "quorvelw --version prints '$w_version'"

example=$(from_package /usr/share/doc/quorvelw/examples/example.qvl)
if (cd "$work" && quorvel analyze "$example" >"$work/analyze.txt" 2>"$work/analyze.err") &&
  grep -q . "$work/analyze.txt"; then
  pass "quorvel analyze $example ($(wc -l <"$work/analyze.txt") lines)"
else
  cat "$work/analyze.err" >&2
  fail "quorvel analyze $example"
fi
if (cd "$work" && quorvel report "$example" --kind both --pdf "$work/reports.pdf" >/dev/null 2>&1) &&
  [ -s "$work/reports.pdf" ]; then
  pass "quorvel report: a PDF of $(stat -c %s "$work/reports.pdf") bytes"
else
  fail "quorvel report $example"
fi

if desktop-file-validate /usr/share/applications/quorvelw.desktop >"$work/desktop.txt" 2>&1; then
  pass "desktop-file-validate"
else
  cat "$work/desktop.txt" >&2
  fail "desktop-file-validate /usr/share/applications/quorvelw.desktop"
fi

cp "$example" "$work/measurement.qvl"
type=$(env -u XDG_CURRENT_DESKTOP xdg-mime query filetype "$work/measurement.qvl" 2>&1 || true)
[ "$type" = "application/x-quorvel-document" ] && pass "xdg-mime: a .qvl file is $type" ||
  fail "xdg-mime query filetype gives '$type'"

for page in quorvel quorvelw; do
  source=$(from_package "/usr/share/man/man1/$page.1.gz")
  if [ "$source" = "/usr/share/man/man1/$page.1.gz" ]; then
    text=$(MANWIDTH=80 man -P cat "$page" 2>"$work/man.err" || true)
  else
    text=$(MANWIDTH=80 man -P cat -l "$source" 2>"$work/man.err" || true)
  fi
  if printf '%s\n' "$text" | grep -q "^NAME" && printf '%s\n' "$text" | grep -qw "$page"; then
    pass "man $page"
  else
    cat "$work/man.err" >&2
    fail "man $page does not open"
  fi
done

echo "check-package: removing quorvelw…"
installed=0
if $sudo apt-get remove -y quorvelw >>"$log" 2>&1 && ! [ -e /usr/bin/quorvel ]; then
  pass "removed"
else
  fail "apt-get remove -y quorvelw"
fi

if [ $failures -gt 0 ]; then
  echo "check-package: $failures checks failed" >&2
  exit 1
fi
echo "check-package: $(basename "$deb"): all checks passed"
