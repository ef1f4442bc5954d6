#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Compares two folders of workbooks cell by cell, as openpyxl reads them.

    compare_workbooks.py BEFORE AFTER

Every BEFORE/NAME.xlsx is compared with AFTER/NAME.xlsx: the sheet names,
and per sheet every cell of either file (value, type, font, fill, border,
number format, alignment, protection), the column widths and formats, the
row heights, the merged ranges, the frozen panes and the page setup.  A
NAME.name file beside a workbook (the file name the export chose and the
weeks it reported) is compared as text.  Prints each difference and exits
with 1 when there is one, else prints what it compared and exits with 0.
"""
import pathlib
import sys

import openpyxl


def color(c):
    if c is None:
        return None
    return (c.type, c.rgb if c.type == "rgb" else None, c.theme, c.indexed, c.tint)


def font(f):
    return (f.name, f.sz, f.b, f.i, f.u, f.strike, f.vertAlign, f.charset, f.family, f.scheme, color(f.color))


def fill(f):
    return (f.fill_type, color(getattr(f, "fgColor", None)), color(getattr(f, "bgColor", None)))


def side(s):
    return (s.style, color(s.color)) if s is not None else None


def border(b):
    return tuple(side(getattr(b, k)) for k in ("left", "right", "top", "bottom", "diagonal")) + (
        b.diagonalUp, b.diagonalDown, b.outline)


def alignment(a):
    return (a.horizontal, a.vertical, a.wrap_text, a.shrink_to_fit, a.indent, a.text_rotation)


def protection(p):
    return (p.locked, p.hidden)


def cell_facts(c):
    return {
        "value": c.value,
        "type": c.data_type,
        "font": font(c.font),
        "fill": fill(c.fill),
        "border": border(c.border),
        "number_format": c.number_format,
        "alignment": alignment(c.alignment),
        "protection": protection(c.protection),
    }


def sheet_facts(ws):
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            cells[c.coordinate] = cell_facts(c)
    columns = {}
    for key, d in ws.column_dimensions.items():
        columns[key] = (d.min, d.max, d.width, d.customWidth, d.hidden, d.outlineLevel,
                        font(d.font), alignment(d.alignment), d.number_format)
    rows = {}
    for key, d in ws.row_dimensions.items():
        rows[key] = (d.height, d.customHeight, d.hidden, d.outlineLevel)
    return {
        "cells": cells,
        "columns": columns,
        "rows": rows,
        "merged": sorted(str(r) for r in ws.merged_cells.ranges),
        "freeze": ws.freeze_panes,
        "dimensions": ws.dimensions,
        "page": (ws.page_setup.orientation, ws.page_setup.paperSize, ws.page_setup.scale,
                 ws.print_options.gridLines),
        "default_row_height": ws.sheet_format.defaultRowHeight,
        "default_col_width": ws.sheet_format.defaultColWidth,
    }


def compare(before, after, name, problems):
    wb1 = openpyxl.load_workbook(before)
    wb2 = openpyxl.load_workbook(after)
    if wb1.sheetnames != wb2.sheetnames:
        problems.append(f"{name}: sheets {wb1.sheetnames} != {wb2.sheetnames}")
        return 0
    count = 0
    for ws1, ws2 in zip(wb1.worksheets, wb2.worksheets):
        f1, f2 = sheet_facts(ws1), sheet_facts(ws2)
        for key in sorted(set(f1) | set(f2)):
            if key == "cells":
                continue
            if f1.get(key) != f2.get(key):
                problems.append(f"{name}/{ws1.title}: {key}: {f1.get(key)!r} != {f2.get(key)!r}")
        c1, c2 = f1["cells"], f2["cells"]
        for coord in sorted(set(c1) | set(c2)):
            a, b = c1.get(coord), c2.get(coord)
            if a is None or b is None:
                # A cell present on one side only must be empty on the other.
                present = a or b
                if present["value"] is not None:
                    problems.append(f"{name}/{ws1.title}!{coord}: only on one side: {present!r}")
                continue
            for k in a:
                if a[k] != b[k]:
                    problems.append(f"{name}/{ws1.title}!{coord} {k}: {a[k]!r} != {b[k]!r}")
            count += 1
    return count


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    before, after = pathlib.Path(argv[1]), pathlib.Path(argv[2])
    problems = []
    books = 0
    cells = 0
    for path in sorted(before.glob("*.xlsx")):
        other = after / path.name
        if not other.exists():
            problems.append(f"{path.name}: missing in {after}")
            continue
        cells += compare(path, other, path.name, problems)
        books += 1
        label = path.with_suffix(".name")
        if label.exists():
            other_label = other.with_suffix(".name")
            if not other_label.exists() or label.read_bytes() != other_label.read_bytes():
                problems.append(f"{label.name}: file name or weeks differ")
    for p in problems:
        print(p)
    if problems:
        return 1
    if books == 0:
        print(f"no workbooks in {before}", file=sys.stderr)
        return 1
    print(f"{books} workbooks, {cells} cells compared: the same")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
