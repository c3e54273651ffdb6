#!/bin/sh
# The strip of the Debian package's programs (CMAKE_STRIP of scripts/package.sh): as
# Debian's own packaging strips them, without the symbols that are not needed and
# without the compilers' .comment and .note sections.
exec strip --remove-section=.comment --remove-section=.note --strip-unneeded "$@"
