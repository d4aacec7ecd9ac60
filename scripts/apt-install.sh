#!/usr/bin/env bash
# Installs those of the given Debian packages that are missing, with one line of output:
# apt's and dpkg's progress goes to a log file, whose path is printed only when the install
# fails. The first line of output names the calling script (APT_INSTALL_TAG, default
# install-deps).
#   scripts/apt-install.sh PACKAGE...
set -euo pipefail
tag=${APT_INSTALL_TAG:-install-deps}

missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "$tag: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo=sudo
fi
log=$(mktemp "${TMPDIR:-/tmp}/quorvelw-apt.XXXXXX.log")
if [ ${#missing[@]} -eq 1 ]; then
  echo "$tag: installing 1 package…"
else
  echo "$tag: installing ${#missing[@]} packages…"
fi
if ! { $sudo apt-get update &&
       $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
     } >"$log" 2>&1; then
  echo "$tag: installing ${missing[*]} failed; the last lines of the log:" >&2
  tail -n 15 "$log" >&2
  echo "$tag: the full log is $log" >&2
  exit 1
fi
