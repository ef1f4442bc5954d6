// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for the workbook writer: a plain C program that writes a list of
// cells with libxlsxwriter and nothing else, as godnik-xlsx does.
//
//   xlsx_reference OUTPUT.xlsx < cells.tsv
//
// One line per item, fields split by tabs; in texts "\t", "\n" and "\\"
// stand for a tab, a line break and a backslash:
//   S  name                          a new sheet
//   W  col  width  h  v              a column (width below 0: the default)
//   C  row  col  kind  h  v  value   a cell; kind b(lank) t(ext) n(umber) B(oolean)
// Rows and columns count from 1; h and v are the alignment codes of
// libxlsxwriter (0: none).  The library's temporary files go to OUTPUT's
// folder.  Exit status 0 when the file was written.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <xlsxwriter.h>

enum { kMaxFields = 8 };

// Splits `line` at tabs in place and undoes the escapes of each field.
static int Split(char* line, char* fields[kMaxFields])
{
    int n = 0;
    char* p = line;
    while (n < kMaxFields) {
        fields[n++] = p;
        char* out = p;
        while (*p && *p != '\t' && *p != '\n') {
            if (*p == '\\' && p[1]) {
                ++p;
                *out++ = *p == 't' ? '\t' : *p == 'n' ? '\n' : *p;
                ++p;
            } else {
                *out++ = *p++;
            }
        }
        const char end = *p;
        *out = '\0';
        if (end != '\t')
            break;
        ++p;
    }
    return n;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: xlsx_reference OUTPUT.xlsx < cells.tsv\n");
        return 2;
    }
    char folder[4096];
    snprintf(folder, sizeof folder, "%s", argv[1]);
    char* slash = strrchr(folder, '/');
    if (slash)
        slash == folder ? (void)(folder[1] = '\0') : (void)(*slash = '\0');
    else
        strcpy(folder, ".");
    lxw_workbook_options options = {0};
    options.tmpdir = folder;
    lxw_workbook* wb = workbook_new_opt(argv[1], &options);
    if (!wb)
        return 1;
    // One format per pair of alignments, made on first use.
    lxw_format* formats[16][16] = {{0}};
    lxw_worksheet* ws = NULL;
    char line[65536];
    while (fgets(line, sizeof line, stdin)) {
        char* f[kMaxFields];
        const int n = Split(line, f);
        if (f[0][0] == 'S') {
            ws = workbook_add_worksheet(wb, n > 1 && f[1][0] ? f[1] : NULL);
            if (!ws)
                return 1;
            continue;
        }
        if (!ws || n < 5)
            continue;
        const int h = f[0][0] == 'W' ? atoi(f[3]) : atoi(f[4]);
        const int v = f[0][0] == 'W' ? atoi(f[4]) : atoi(f[5]);
        lxw_format* format = NULL;
        if ((h || v) && h < 16 && v < 16) {
            if (!formats[h][v]) {
                formats[h][v] = workbook_add_format(wb);
                if (h)
                    format_set_align(formats[h][v], (uint8_t)h);
                if (v)
                    format_set_align(formats[h][v], (uint8_t)v);
            }
            format = formats[h][v];
        }
        if (f[0][0] == 'W') {
            const lxw_col_t col = (lxw_col_t)(atoi(f[1]) - 1);
            const double width = atof(f[2]);
            worksheet_set_column(ws, col, col, width < 0 ? LXW_DEF_COL_WIDTH : width, format);
        } else if (f[0][0] == 'C' && n >= 7) {
            const lxw_row_t row = (lxw_row_t)(atoi(f[1]) - 1);
            const lxw_col_t col = (lxw_col_t)(atoi(f[2]) - 1);
            switch (f[3][0]) {
            case 't': worksheet_write_string(ws, row, col, f[6], format); break;
            case 'n': worksheet_write_number(ws, row, col, atof(f[6]), format); break;
            case 'B': worksheet_write_boolean(ws, row, col, atoi(f[6]), format); break;
            default: worksheet_write_blank(ws, row, col, format); break;
            }
        }
    }
    return workbook_close(wb) == LXW_NO_ERROR ? 0 : 1;
}
