#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual page and the program agree: the options its OPTIONS section
# lists are exactly the ones "godnik --help" prints, the page renders without
# a groff warning, and its version is the project's.
# Arguments: the built godnik binary, the source folder.
set -euo pipefail
binary="$1"
src="$2"
page="$src/resources/godnik.1"

fail() { echo "FAIL: $*" >&2; exit 1; }

help="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$binary" --help)" || fail "godnik --help ended with $?"

GODNIK_HELP="$help" python3 - "$page" <<'PY' || fail "the manual page's options differ from godnik --help"
import os, re, sys

option = re.compile(r"(?<![\w-])--?[a-z][a-z-]*")

# The help: every indented line that begins with an option names options
# up to its first double space, where the explanation begins.
help_options = set()
for line in os.environ["GODNIK_HELP"].splitlines():
    if re.match(r"\s+-", line):
        help_options.update(option.findall(line.strip().split("  ")[0]))

# The page: the tag line after each .TP of the OPTIONS section.
page_options = set()
section = None
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
for i, line in enumerate(lines):
    if line.startswith(".SH "):
        section = line[4:].strip('"')
    elif section == "OPTIONS" and line == ".TP" and i + 1 < len(lines):
        page_options.update(option.findall(lines[i + 1].replace("\\-", "-")))

print("help:", sorted(help_options))
print("page:", sorted(page_options))
if not help_options or help_options != page_options:
    print("only in the help:", sorted(help_options - page_options), file=sys.stderr)
    print("only in the page:", sorted(page_options - help_options), file=sys.stderr)
    sys.exit(1)
PY

# groff's every warning, as lintian's check of manual pages reads them.
warnings="$(LC_ALL=C.UTF-8 groff -man -ww -z "$page" 2>&1)"
[ -z "$warnings" ] || fail "groff warns about the manual page: $warnings"

version="$(sed -n 's/^project(godnik VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")"
grep -q "^\.TH GODNIK 1 [0-9-]* \"Godnik $version\"" "$page" || fail "the manual page is not of version $version"
echo "manual page agrees with godnik --help"
