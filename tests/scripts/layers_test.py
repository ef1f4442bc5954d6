#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Keeps the folders' dependencies pointing one way.

Each source folder is one library.  An include of the project's own header
names its folder ("model/Holidays.h"), so the direction can be read off
the include line:

    model <- platform <- export, sync, clock <- ui <- app
    cli uses the libraries below ui, never ui.

`model` is pure C++ and includes no Qt header.

Usage: layers_test.py SOURCE_ROOT        checks the tree, exit 1 on a fault
       layers_test.py --self-check ROOT  also shows that a wrong-way include
                                         and a folderless one are caught
"""
import os
import re
import shutil
import sys
import tempfile

# What each folder may include from, besides itself.
ALLOWED = {
    "model": set(),
    "platform": {"model"},
    "export": {"model", "platform"},
    "sync": {"model", "platform"},
    "clock": {"model", "platform"},
    "ui": {"model", "platform", "export", "sync", "clock"},
    "cli": {"model", "platform", "export", "sync"},
    "app": {"model", "platform", "export", "sync", "clock", "ui", "cli"},
}
SOURCE = (".h", ".cpp", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.M)


def headers_by_name(root):
    names = {}
    for folder in ALLOWED:
        for base, _, files in os.walk(os.path.join(root, folder)):
            for name in files:
                if name.endswith(".h"):
                    rel = os.path.relpath(os.path.join(base, name), root)
                    names.setdefault(name, []).append(rel)
    return names


def faults(root):
    found = []
    names = headers_by_name(root)
    for folder, allowed in ALLOWED.items():
        for base, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith(SOURCE):
                    continue
                path = os.path.join(base, name)
                rel = os.path.relpath(path, root)
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                for m in INCLUDE.finditer(text):
                    kind, inc = m.group(1), m.group(2)
                    line = text.count("\n", 0, m.start()) + 1
                    where = f"{rel}:{line}: {inc}"
                    if kind == "<":
                        if folder == "model" and re.match(r"Q[A-Za-z]", inc):
                            found.append(f"{where}: model includes Qt")
                        continue
                    if inc.startswith("ui_") or inc.endswith(".moc"):
                        continue  # forms and meta-objects the build generates
                    top = inc.split("/")[0]
                    if top in ALLOWED and os.path.isfile(os.path.join(root, inc)):
                        if top != folder and top not in allowed:
                            found.append(f"{where}: {folder} may not use {top}")
                    elif "/" not in inc and inc in names:
                        found.append(f"{where}: names no folder (as {' or '.join(names[inc])})")
                    else:
                        found.append(f"{where}: no such header in the tree")
    return found


def self_check(root):
    """A wrong-way include and a folderless one, added to a copy, are caught."""
    with tempfile.TemporaryDirectory() as tmp:
        for folder in ALLOWED:
            shutil.copytree(os.path.join(root, folder), os.path.join(tmp, folder))
        probe = os.path.join(tmp, "model", "Calendar.cpp")
        with open(probe, "a", encoding="utf-8") as f:
            f.write('\n#include "ui/Main.h"\n#include "Holidays.h"\n#include <QString>\n')
        got = faults(tmp)
        wanted = ["model may not use ui", "names no folder", "model includes Qt"]
        missing = [w for w in wanted if not any(w in g for g in got)]
        if missing:
            print("the check misses:", ", ".join(missing))
            return False
    return True


def main(argv):
    check_self = "--self-check" in argv
    args = [a for a in argv[1:] if a != "--self-check"]
    root = args[0] if args else os.path.join(os.path.dirname(__file__), "..", "..")
    found = faults(root)
    for f in found:
        print(f)
    ok = not found
    if check_self:
        ok = self_check(root) and ok
    print(f"{1 if ok else 0} passed, {0 if ok else 1} failed")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
