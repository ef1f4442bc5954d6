#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds a release, puts Godnik into its program
# folder and starts it.  The program folder keeps the notes (NOTEs/) and the
# semester settings (godnik.ini) beside the program; a rebuild or a clean of
# the build folder never touches it.
set -euo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$src/scripts/deps.sh"

prefix="${GODNIK_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/godnik}"
build="$src/build/release"
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build"
"$src/scripts/install-user.sh" "$build" "$prefix"
exec "$prefix/godnik"
