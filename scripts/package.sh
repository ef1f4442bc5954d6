#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing and builds the Debian package
# build/package/godnik_<version>_amd64.deb: a build with Debian's compiler
# and linker flags (hardening included), the install rules' files under /usr,
# Depends computed from the programs' shared libraries by dpkg-shlibdeps.
set -euo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$src/scripts/deps.sh" --package

build="$src/build/package"
# The package is the same for the same sources, whenever it is made: every
# time in it (the files' times, the archives' headers, the compiler's
# __DATE__) is the date of the latest changelog entry.
SOURCE_DATE_EPOCH="$(dpkg-parsechangelog -l "$src/resources/changelog" -S Timestamp)"
export SOURCE_DATE_EPOCH
cd "$src"   # dpkg-buildflags maps this folder out of the debug paths
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags="$(dpkg-buildflags --get CPPFLAGS)"
cflags="$(dpkg-buildflags --get CFLAGS) $cppflags"
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $cppflags"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Build type None: the flags are Debian's alone.
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" \
  -DCMAKE_STRIP="$src/scripts/strip.sh" \
  "${launcher[@]}"
cmake --build "$build"
rm -f "$build"/godnik_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=("$build"/godnik_*_amd64.deb)
[ -f "${deb[0]}" ] || { echo "no package was built" >&2; exit 1; }
echo "Package: ${deb[0]}"
