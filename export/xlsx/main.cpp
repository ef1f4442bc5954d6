// godnik-xlsx: the calendar's workbook writer.
//
//   godnik-xlsx OUTPUT.xlsx < workbook.json
//
// Reads a workbook in the text form of XlsxBook on standard input and writes
// it as an .xlsx file; the library's temporary files go to OUTPUT's folder.
// The calendar starts this program for each export, so that the .xlsx
// library and what it pulls in are loaded only while an export runs.
//
// Exit status 0 when the file was written.  Otherwise 1, and one line on
// standard error: the system error code in decimal, a tab, the reason.
#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "XlsxBook.h"
#include "XlsxWriter.h"

namespace {

int Fail(int code, const QString& text)
{
    std::fprintf(stderr, "%d\t%s\n", code, text.toUtf8().constData());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return Fail(EINVAL, QStringLiteral("usage: godnik-xlsx OUTPUT.xlsx < workbook.json"));

    QByteArray input;
    char buffer[65536];
    for (;;) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, stdin);
        input.append(buffer, static_cast<qsizetype>(n));
        if (n < sizeof buffer)
            break;
    }
    if (std::ferror(stdin))
        return Fail(errno ? errno : EIO, QStringLiteral("cannot read the workbook from standard input"));

    xlsx::Book book;
    QString error;
    if (!xlsx::Decode(input, book, &error))
        return Fail(EINVAL, error);

    const QString output = QString::fromLocal8Bit(argv[1]);
    if (auto failure = xlsx::Write(book, output, QFileInfo(output).absolutePath()))
        return Fail(failure->Code, failure->Text);
    return 0;
}
