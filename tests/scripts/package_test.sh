#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package as scripts/package.sh builds it: the same package when
# packed twice, its fields and files, lintian, the launcher's and the
# metadata's validators; then the program
# unpacked into a temporary root whose usr/bin is read-only, started under
# Xvfb with a fresh home: a saved note and saved settings must land in
# $HOME/.local/share/godnik.  The package is never installed into the
# machine.  Arguments: the built godnik binary (unused), the source folder.
set -euo pipefail

src="$2"

fail() {
  echo "FAIL: $*" >&2
  if [ -n "${DISPLAY:-}" ]; then
    import -window root "${TMPDIR:-/tmp}/godnik-package-failure.png" 2>/dev/null &&
      echo "screen at the failure: ${TMPDIR:-/tmp}/godnik-package-failure.png" >&2
  fi
  exit 1
}

if [ "${GODNIK_PACKAGE_INNER:-}" != 1 ]; then
  work="$(mktemp -d)"
  trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT

  "$src/scripts/package.sh" >"$work/package.log" 2>&1 || { cat "$work/package.log"; fail "package.sh"; }
  debs=("$src"/build/package/godnik_*_amd64.deb)
  if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then fail "expected one package, found: ${debs[*]}"; fi
  deb="${debs[0]}"
  echo "package: $deb ($(stat -c %s "$deb") bytes)"

  # --- reproducible: packing the same build again, a little later, gives
  # the same bytes ------------------------------------------------------------
  cp "$deb" "$work/first.deb"
  sleep 2
  "$src/scripts/package.sh" >"$work/package2.log" 2>&1 || { cat "$work/package2.log"; fail "package.sh, second run"; }
  if ! cmp "$work/first.deb" "$deb"; then
    dpkg-deb -c "$work/first.deb" >"$work/first.contents"
    dpkg-deb -c "$deb" >"$work/second.contents"
    diff "$work/first.contents" "$work/second.contents" >&2 || true
    fail "packing the same build twice gave different packages"
  fi
  echo "packed twice: the same $(sha256sum <"$deb" | cut -c1-16)"

  # --- fields: one version everywhere, Depends from the shared libraries --
  version="$(sed -n 's/^project(godnik VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")"
  [ "$(basename "$deb")" = "godnik_${version}_amd64.deb" ] || fail "file name $(basename "$deb") for version $version"
  [ "$(dpkg-deb -f "$deb" Package)" = godnik ] || fail "package name"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
  [ "$(dpkg-deb -f "$deb" Architecture)" = amd64 ] || fail "architecture"
  head -1 "$src/resources/changelog" | grep -qF "godnik ($version) " || fail "changelog does not begin with $version"
  grep -qF "<release version=\"$version\"" "$src/resources/godnik.metainfo.xml.in" ||
    fail "metadata has no release $version"
  depends="$(dpkg-deb -f "$deb" Depends)"
  echo "Depends: $depends"
  for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libjpeg62-turbo; do
    [[ ", $depends," == *", $lib "* ]] || fail "Depends lacks $lib"
  done

  # --- files: everything under /usr, owned by root ------------------------
  dpkg-deb -c "$deb" >"$work/contents"
  for path in ./usr/bin/godnik \
              ./usr/share/applications/org.example.godnik.desktop \
              ./usr/share/metainfo/org.example.godnik.metainfo.xml \
              ./usr/share/icons/hicolor/16x16/apps/godnik.png \
              ./usr/share/icons/hicolor/22x22/apps/godnik.png \
              ./usr/share/icons/hicolor/24x24/apps/godnik.png \
              ./usr/share/icons/hicolor/32x32/apps/godnik.png \
              ./usr/share/icons/hicolor/48x48/apps/godnik.png \
              ./usr/share/icons/hicolor/64x64/apps/godnik.png \
              ./usr/share/icons/hicolor/128x128/apps/godnik.png \
              ./usr/share/icons/hicolor/256x256/apps/godnik.png \
              ./usr/share/icons/hicolor/scalable/apps/godnik.svg \
              ./usr/share/doc/godnik/copyright \
              ./usr/share/doc/godnik/changelog.gz \
              ./usr/share/man/man1/godnik.1.gz; do
    grep -qE " $path\$" "$work/contents" || fail "the package lacks $path"
  done
  awk '{ print $6 }' "$work/contents" | grep -vE '^\./(usr/.*)?$' && fail "files outside /usr"
  awk '$2 != "root/root"' "$work/contents" | grep . && fail "files not owned by root"
  grep -E '^-rwxr-xr-x .* \./usr/bin/godnik$' "$work/contents" >/dev/null || fail "program mode"

  # --- lintian, the launcher, the metadata --------------------------------
  lintian --fail-on error,warning --display-level ">=warning" "$deb" || fail "lintian"
  root="$work/root"
  dpkg-deb -x "$deb" "$root"
  desktop-file-validate "$root"/usr/share/applications/*.desktop || fail "desktop file"
  appstreamcli validate --pedantic --no-net "$root"/usr/share/metainfo/*.xml || fail "AppStream metadata"
  # appstream-util predates AppStream 1.0 and calls its <developer> an unknown
  # tag; everything else must pass its strict check.
  metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
  mkdir "$work/strict"
  sed '/<developer id=/,/<\/developer>/d' "${metainfo[0]}" >"$work/strict/$(basename "${metainfo[0]}")"
  grep -q "<developer id=" "${metainfo[0]}" || fail "metadata lacks <developer id=...>"
  appstream-util validate-strict --nonet "$work/strict/"*.xml || fail "AppStream metadata (strict)"
  grep -rqs "@GODNIK_[A-Z_]*@" "$root/usr/share" && fail "a placeholder of the build was left unfilled"
  python3 - "$root/usr/share/icons/hicolor" <<'PY' || fail "icon sizes"
import pathlib, struct, sys
for png in pathlib.Path(sys.argv[1]).glob("*x*/apps/*.png"):
    width, height = struct.unpack(">II", png.read_bytes()[16:24])
    assert png.parts[-3] == f"{width}x{height}", (png, width, height)
PY
  copyright="$root/usr/share/doc/godnik/copyright"
  head -1 "$copyright" | grep -qF "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
    fail "copyright is not machine-readable"
  grep -q "Tango" "$copyright" || fail "copyright lacks the Tango pictures"
  grep -q "^License: public-domain" "$copyright" || fail "copyright lacks the pictures' licence"
  grep -qx "License: GPL-3+" "$copyright" || fail "copyright does not name GPL-3+"
  grep -qF "/usr/share/common-licenses/GPL-3" "$copyright" || fail "copyright does not point to the licence text"
  zcat "$root/usr/share/doc/godnik/changelog.gz" | dpkg-parsechangelog -l - -S Version | grep -qx "$version" ||
    fail "changelog.gz is no Debian changelog of $version"
  [ "$(zcat "$root/usr/share/doc/godnik/changelog.gz" | dpkg-parsechangelog -l - -S Maintainer)" = \
    "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "the changelog's maintainer is not the package's"

  # --- the unpacked program: its folder read-only, as after an install ----
  chmod a-w "$root/usr/bin"
  unset QT_QPA_PLATFORM XDG_DATA_HOME XDG_CONFIG_HOME
  GODNIK_PACKAGE_INNER=1 GODNIK_PACKAGE_WORK="$work" \
    xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" bash "$0" "$@"
  echo "package passed"
  exit 0
fi

work="$GODNIK_PACKAGE_WORK"
export LC_ALL=C.UTF-8
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
data="$HOME/.local/share/godnik"

# Waits until a visible window whose title matches $1 exists; prints its id.
wait_window() {
  for _ in $(seq 1 100); do
    xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 | grep . && return 0
    sleep 0.1
  done
  return 1
}

"$work/root/usr/bin/godnik" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
main=$(wait_window "Календарь преподавателя") || fail "the main window did not show"
sleep 0.5

# A day's note, by the keyboard as a user reaches it: "Перейти к дате…"
# (Ctrl+G) shows the day with the grid focused, and Enter opens its note;
# then the memo hands the focus on to the save button.
xdotool windowfocus --sync "$main"
xdotool key ctrl+g
sleep 0.5
xdotool type --delay 30 "14.12.2026"
xdotool key Return
sleep 0.5
xdotool key Return
wait_window "Текущие заметки" >/dev/null || fail "the note window did not open"
sleep 0.3
xdotool key Tab space
for _ in $(seq 1 50); do compgen -G "$data/NOTEs/*.txt" >/dev/null && break; sleep 0.1; done
compgen -G "$data/NOTEs/*.txt" >/dev/null || fail "no note in $data/NOTEs"

# The settings: the tab "Семестры" and its save button (at 8, 272 on the tab
# page, whose corner stands at 274, 188 on the screen).
xdotool mousemove 420 178 click 1
sleep 0.3
xdotool mousemove $((274 + 8 + 12)) $((188 + 272 + 12)) click 1
wait_window "Information" >/dev/null || fail "no message after saving the settings"
sleep 0.3
xdotool key Return
[ -s "$data/godnik.ini" ] || fail "no settings in $data"
[ "$(tr -d '\r' <"$data/godnik.ini" | wc -l)" -eq 8 ] || fail "the settings file has not eight lines"

# Nothing went beside the program.
[ "$(ls -A "$work/root/usr/bin")" = godnik ] || fail "files beside the program: $(ls -A "$work/root/usr/bin")"
echo "note and settings saved in $data: $(cd "$data" && echo NOTEs/* godnik.ini)"
kill $pid
wait $pid 2>/dev/null || true
trap - EXIT
