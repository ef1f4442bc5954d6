// SPDX-License-Identifier: GPL-3.0-or-later
// godnik-xlsx: the calendar's workbook writer.
//
//   godnik-xlsx OUTPUT.xlsx < workbook.json
//
// Reads a workbook in the text form of XlsxBook on standard input and writes
// it as an .xlsx file; the library's temporary files go to OUTPUT's folder.
// The calendar starts this program for each export, so that the .xlsx
// library and what it pulls in are loaded only while an export runs.  It is
// plain C++ without Qt: loading Qt would take longer than writing a year.
//
// Exit status 0 when the file was written.  Otherwise 1, and one line on
// standard error: the system error code in decimal, a tab, the reason.
#include <cerrno>
#include <cstdio>
#include <string>

#include "export/xlsx/XlsxReader.h"
#include "export/xlsx/XlsxWriter.h"

namespace {

int Fail(int code, const std::string& text)
{
    std::fprintf(stderr, "%d\t%s\n", code, text.c_str());
    return 1;
}

// The folder of `path`, for the library's temporary files.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return Fail(EINVAL, "usage: godnik-xlsx OUTPUT.xlsx < workbook.json");

    std::string input;
    char buffer[65536];
    for (;;) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, stdin);
        input.append(buffer, n);
        if (n < sizeof buffer)
            break;
    }
    if (std::ferror(stdin))
        return Fail(errno ? errno : EIO, "cannot read the workbook from standard input");

    xlsx::PlainBook book;
    std::string error;
    if (!xlsx::ReadBook(input, book, &error))
        return Fail(EINVAL, error);

    const std::string output = argv[1];
    if (auto failure = xlsx::Write(book, output, FolderOf(output)))
        return Fail(failure->Code, failure->Text);
    return 0;
}
