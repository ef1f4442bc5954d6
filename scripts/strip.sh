#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The package's strip: the symbols and also the compiler's notes, which a
# program does not need at run time (as Debian's own packaging tools strip).
exec strip --remove-section=.comment --remove-section=.note "$@"
