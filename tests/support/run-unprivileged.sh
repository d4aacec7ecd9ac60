#!/bin/sh
# Runs a test program (with its arguments, a filter say) as the unprivileged user nobody when
# started by root, so that the cases about files a user may not read or write run where CI
# runs everything as root and they would otherwise skip. Exits 77 (skipped) when not root: the
# ordinary test entries run those cases then.
set -eu
if [ "$(id -u)" -ne 0 ]; then
  echo "not root: the ordinary test entries run these cases"
  exit 77
fi
command -v setpriv >/dev/null || { echo "setpriv not found (Debian: util-linux)" >&2; exit 1; }
# A temporary folder of nobody's: the test's files must be readable and writable by it.
scratch=$(mktemp -d /tmp/quorvel-unprivileged.XXXXXX)
chown nobody:nogroup "$scratch"
status=0
TMPDIR="$scratch" setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@" || status=$?
rm -rf "$scratch"
exit $status
