#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Godnik with its tests and runs them all.
set -euo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$src/scripts/deps.sh" --tests

build="$src/build/tests"
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGODNIK_TESTS=ON -DGODNIK_BENCH=ON
cmake --build "$build"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j2

# The fuzz targets, built with clang and the sanitizers, each for a bounded run.
if command -v clang++ >/dev/null && ls "$src"/fuzz/*_fuzz.cpp >/dev/null 2>&1; then
  fuzz="$src/build/fuzz"
  CC=clang CXX=clang++ cmake -S "$src" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGODNIK_FUZZ=ON
  cmake --build "$fuzz" --target fuzz_all
  ctest --test-dir "$fuzz" --output-on-failure -j2
fi
