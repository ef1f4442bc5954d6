#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Puts a built Godnik into a program folder of the user's, as the run command
# does:  install-user.sh <build folder> <program folder>
#
# The program folder holds the program and its helper programs side by side;
# the program keeps its notes (NOTEs/) and settings (godnik.ini) there too.
# The launcher and the icons go to the user's data folder ($XDG_DATA_HOME,
# ~/.local/share when unset), the launcher pointing at this program folder.
set -euo pipefail
build="$1"
prefix="$(realpath -m "$2")"

data="${XDG_DATA_HOME:-}"
[[ "$data" == /* ]] || data="$HOME/.local/share"

# The install rules lay the files out for a system (bin/, libexec/godnik/,
# share/); a fresh staging tree takes them, and the program folder is
# assembled from it.
stage="$build/user-install"
rm -rf "$stage"
cmake --install "$build" --prefix "$stage" >/dev/null

mkdir -p "$prefix"
install -m 755 "$stage/bin/godnik" "$prefix/godnik"
if [ -d "$stage/libexec/godnik" ]; then
  for helper in "$stage"/libexec/godnik/*; do
    install -m 755 "$helper" "$prefix/"
  done
fi

# The launcher: the installed one, started from the program folder.  Exec's
# value is quoted, so its quotes, back quotes, dollars and backslashes take a
# backslash; every backslash of a desktop file's value is doubled again, and
# a percent sign is written twice.
quoted="$prefix/godnik"
quoted="${quoted//\\/\\\\}"
quoted="${quoted//\"/\\\"}"
quoted="${quoted//\`/\\\`}"
quoted="${quoted//\$/\\\$}"
quoted="${quoted//\\/\\\\}"
quoted="${quoted//%/%%}"
path="${prefix//\\/\\\\}"
mkdir -p "$data/applications"
for desktop in "$stage"/share/applications/*.desktop; do
  name="$(basename "$desktop")"
  while IFS= read -r line; do
    case "$line" in
      Exec=*) printf 'Exec="%s"\nPath=%s\n' "$quoted" "$path" ;;
      *) printf '%s\n' "$line" ;;
    esac
  done <"$desktop" >"$data/applications/$name.new"
  mv "$data/applications/$name.new" "$data/applications/$name"
  echo "Launcher: $data/applications/$name"
done
# The launcher of earlier installs had the program's name; it would show the
# program twice in the menu.
old="$data/applications/godnik.desktop"
if [ -f "$old" ] && grep -qF "Path=$path" "$old"; then
  rm -f "$old"
fi

mkdir -p "$data/icons"
cp -R "$stage/share/icons/hicolor" "$data/icons/"
# Menus look the icon up again when the theme folder has changed.
touch "$data/icons/hicolor"
rm -rf "$stage"
echo "Godnik is installed in $prefix"
