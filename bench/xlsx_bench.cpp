// SPDX-License-Identifier: GPL-3.0-or-later
// The workbook writer against its floor, in one run: godnik-xlsx writing the
// year's workbook from its text form, and xlsx_reference (plain C over
// libxlsxwriter) writing the same cells from a tab-separated list.
//
//   xlsx_bench GODNIK_XLSX XLSX_REFERENCE [RUNS] [--keep FOLDER]
//
// The workbook is the one the export makes of the current year with
// semester information (YearWorkbook).
// Each run starts both programs in turns (the order swaps every run) and
// takes the wall time from fork to exit and the processor time of the
// child.  With --keep, the text form (book.json) and the cell list
// (cells.tsv) stay in FOLDER for other benchmarks.
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xlsxwriter.h>

#include "export/ToExcel.h"
#include "model/MainData.h"
#include "export/xlsx/XlsxBook.h"

namespace {

// libxlsxwriter's alignment codes, in the order of xlsx::HAlign and VAlign.
int LxwCode(xlsx::HAlign h)
{
    static const int codes[] = {LXW_ALIGN_NONE,    LXW_ALIGN_LEFT,    LXW_ALIGN_CENTER,        LXW_ALIGN_RIGHT,
                                LXW_ALIGN_FILL,    LXW_ALIGN_JUSTIFY, LXW_ALIGN_CENTER_ACROSS, LXW_ALIGN_DISTRIBUTED};
    return codes[static_cast<int>(h)];
}

int LxwCode(xlsx::VAlign v)
{
    static const int codes[] = {LXW_ALIGN_NONE,           LXW_ALIGN_VERTICAL_TOP,     LXW_ALIGN_VERTICAL_CENTER,
                                LXW_ALIGN_VERTICAL_BOTTOM, LXW_ALIGN_VERTICAL_JUSTIFY, LXW_ALIGN_VERTICAL_DISTRIBUTED};
    return codes[static_cast<int>(v)];
}

QByteArray Escaped(const QString& text)
{
    QByteArray out;
    for (const char ch : text.toUtf8()) {
        if (ch == '\\')
            out += "\\\\";
        else if (ch == '\t')
            out += "\\t";
        else if (ch == '\n')
            out += "\\n";
        else
            out += ch;
    }
    return out;
}

// The cell list xlsx_reference reads.
QByteArray CellList(const xlsx::Book& book)
{
    QByteArray out;
    for (const xlsx::Sheet& sheet : book.Sheets) {
        out += "S\t" + Escaped(sheet.Name) + '\n';
        for (const xlsx::Column& c : sheet.Columns)
            out += QStringLiteral("W\t%1\t%2\t%3\t%4\n")
                       .arg(c.Col)
                       .arg(c.Width, 0, 'g', 17)
                       .arg(LxwCode(c.H))
                       .arg(LxwCode(c.V))
                       .toUtf8();
        for (const xlsx::Cell& c : sheet.Cells) {
            QByteArray kind = "b", value;
            switch (c.What) {
            case xlsx::Cell::Kind::Blank: break;
            case xlsx::Cell::Kind::Text: kind = "t", value = Escaped(c.Text); break;
            case xlsx::Cell::Kind::Number: kind = "n", value = QByteArray::number(c.Number, 'g', 17); break;
            case xlsx::Cell::Kind::Boolean: kind = "B", value = c.Bool ? "1" : "0"; break;
            }
            out += QStringLiteral("C\t%1\t%2\t").arg(c.Row).arg(c.Col).toUtf8() + kind + '\t' +
                   QByteArray::number(LxwCode(c.H)) + '\t' + QByteArray::number(LxwCode(c.V)) + '\t' + value + '\n';
        }
    }
    return out;
}

struct Run {
    double WallMs = 0;
    double CpuMs = 0;
    bool Ok = false;
};

// Starts `program OUTPUT < input` and waits for it.
Run Start(const QByteArray& program, const QByteArray& input, const QByteArray& output)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = ::open(input.constData(), O_RDONLY);
        dup2(in, STDIN_FILENO);
        execl(program.constData(), program.constData(), output.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Run r;
    r.WallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    r.CpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
              (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    r.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && QFile(QString::fromLocal8Bit(output)).size() > 0;
    QFile::remove(QString::fromLocal8Bit(output));
    return r;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void Report(const char* what, const std::vector<double>& a, const std::vector<double>& b)
{
    const double ma = Median(a), mb = Median(b);
    std::printf("%-22s godnik-xlsx %6.2f ms [%.2f..%.2f], reference %6.2f ms [%.2f..%.2f], ratio %.2f\n", what, ma,
                *std::min_element(a.begin(), a.end()), *std::max_element(a.begin(), a.end()), mb,
                *std::min_element(b.begin(), b.end()), *std::max_element(b.begin(), b.end()), ma / mb);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    QString keep;
    if (const qsizetype k = args.indexOf(QStringLiteral("--keep")); k > 0 && k + 1 < args.size()) {
        keep = args[k + 1];
        args.remove(k, 2);
    }
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: xlsx_bench GODNIK_XLSX XLSX_REFERENCE [RUNS] [--keep FOLDER]\n");
        return 2;
    }
    const int runs = std::max(5, args.size() > 3 ? args[3].toInt() : 31);

    TProgramState programState;
    programState.Sem1.StartDay = 1, programState.Sem1.StartMonth = 9;
    programState.Sem1.Weeks = 18, programState.Sem1.FirstWeek = 1;
    programState.Sem2.StartDay = 9, programState.Sem2.StartMonth = 2;
    programState.Sem2.Weeks = 18, programState.Sem2.FirstWeek = 1;
    programState.SelYear = QDate::currentDate().year();
    CalcYear(programState, programState.SelYear);
    programState.WithSemInfo = 1;
    const xlsx::Book book = YearWorkbook(programState);

    QTemporaryDir scratch;
    const QString folder = keep.isEmpty() ? scratch.path() : keep;
    QDir().mkpath(folder);
    const QString json = folder + QStringLiteral("/book.json"), cells = folder + QStringLiteral("/cells.tsv");
    for (const auto& [path, bytes] : {std::pair{json, xlsx::Encode(book)}, std::pair{cells, CellList(book)}}) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "xlsx_bench: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    size_t cellCount = 0;
    for (const auto& s : book.Sheets)
        cellCount += s.Cells.size();

    const QByteArray programs[2] = {QFile::encodeName(args[1]), QFile::encodeName(args[2])};
    const QByteArray inputs[2] = {QFile::encodeName(json), QFile::encodeName(cells)};
    const QByteArray output = QFile::encodeName(scratch.filePath(QStringLiteral("out.xlsx")));
    std::vector<double> wall[2], cpu[2];
    for (int p = 0; p < 2; ++p)  // unmeasured: the file cache
        Start(programs[p], inputs[p], output);
    for (int run = 0; run < runs; ++run) {
        for (int k = 0; k < 2; ++k) {
            const int p = (run + k) % 2;
            const Run r = Start(programs[p], inputs[p], output);
            if (!r.Ok) {
                std::fprintf(stderr, "xlsx_bench: %s wrote no file\n", programs[p].constData());
                return 1;
            }
            wall[p].push_back(r.WallMs);
            cpu[p].push_back(r.CpuMs);
        }
    }
    std::printf("cells: %zu, runs each: %d\n", cellCount, runs);
    Report("start to exit (wall):", wall[0], wall[1]);
    Report("processor time:", cpu[0], cpu[1]);
    return 0;
}
