#!/usr/bin/env bash
# The package's strip: the symbols and also the compiler's notes, which a
# program does not need at run time (as Debian's own packaging tools strip).
exec strip --remove-section=.comment --remove-section=.note "$@"
