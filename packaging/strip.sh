#!/bin/sh
# The strip the package's programs get (CMAKE_STRIP of scripts/package.sh): symbols, and the
# compiler's .comment and .note sections, as Debian strips its own packages.
exec strip --remove-section=.comment --remove-section=.note "$@"
