// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include <QTextStream>
#include <optional>
#include <string>
#include <vector>

#include "IcsFile.h"
#include "MainData.h"
#include "SemesterSettings.h"
#include "SemesterWeeks.h"
#include "SettingsFile.h"
#include "SettingsPath.h"

namespace {

const QString kExportOption = QStringLiteral("--export-ics");
const QString kYearOption = QStringLiteral("--year");

// Exit statuses: 0 written, 1 not written (year, settings, file), 2 a command
// line that cannot be understood.
constexpr int kFailed = 1;
constexpr int kUsage = 2;

const char* const kHelp =
    "Использование: godnik [--export-ics ФАЙЛ --year ГГГГ]\n"
    "Без параметров открывает окно календаря.\n"
    "\n"
    "  --export-ics ФАЙЛ  записать недели семестров года в файл календаря ФАЙЛ\n"
    "                     (iCalendar) и выйти, не открывая окон; семестры берутся\n"
    "                     из файла параметров, как при запуске программы\n"
    "  --year ГГГГ        год, от 1582 до 2999\n"
    "  -h, --help         показать эту справку\n"
    "\n"
    "Код возврата: 0 - файл записан, 1 - файл не записан, 2 - ошибка в параметрах.\n";

bool IsHelp(const QString& arg)
{
    return arg == QStringLiteral("-h") || arg == QStringLiteral("--help");
}

// Takes the value of `option` from args[i] ("--option value" or
// "--option=value"); false when args[i] is not that option.
bool TakeValue(const QStringList& args, qsizetype& i, const QString& option,
               std::optional<QString>& value, QString& problem)
{
    const QString& arg = args[i];
    if (arg == option) {
        if (i + 1 >= args.size()) {
            problem = QStringLiteral("у параметра %1 нет значения").arg(option);
            return true;
        }
        if (value)
            problem = QStringLiteral("параметр %1 задан дважды").arg(option);
        value = args[++i];
        return true;
    }
    if (arg.startsWith(option + QLatin1Char('='))) {
        if (value)
            problem = QStringLiteral("параметр %1 задан дважды").arg(option);
        value = arg.mid(option.size() + 1);
        return true;
    }
    return false;
}

// The semesters of the settings file, read as start-up reads it.
SettingsUse ReadSettings(const QString& fileName, TSemester& sem1, TSemester& sem2)
{
    const std::optional<std::vector<std::string>> lines = platform::ReadSettingsFile(fileName.toStdString());
    if (!lines)
        return SettingsUse::Damaged;
    return SemestersFromSettingsLines(*lines, sem1, sem2);
}

}  // namespace

bool IsCommandLineRun(const QStringList& args)
{
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (IsHelp(arg) || arg == kExportOption || arg.startsWith(kExportOption + QLatin1Char('=')) ||
            arg == kYearOption || arg.startsWith(kYearOption + QLatin1Char('=')))
            return true;
    }
    return false;
}

int RunCommandLine(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const auto fail = [&err](int status, const QString& text) {
        err << "godnik: " << text << '\n';
        err.flush();
        return status;
    };

    std::optional<QString> file;
    std::optional<QString> yearText;
    QString problem;
    for (qsizetype i = 1; i < args.size() && problem.isEmpty(); ++i) {
        if (IsHelp(args[i])) {
            out << QString::fromUtf8(kHelp);
            out.flush();
            return 0;
        }
        if (!TakeValue(args, i, kExportOption, file, problem) &&
            !TakeValue(args, i, kYearOption, yearText, problem))
            problem = QStringLiteral("неизвестный параметр «%1» (см. godnik --help)").arg(args[i]);
    }
    if (!problem.isEmpty())
        return fail(kUsage, problem);
    if (!file || file->isEmpty())
        return fail(kUsage, QStringLiteral("не задан файл календаря: --export-ics ФАЙЛ"));
    if (!yearText)
        return fail(kUsage, QStringLiteral("не задан год: --year ГГГГ"));
    int32_t year = 0;
    if (!StrToInt32(yearText->toStdString(), year))
        return fail(kUsage, QStringLiteral("год «%1» - не число").arg(*yearText));
    if (year < LowestYear || year > HighestCalendarFileYear)
        return fail(kFailed, QStringLiteral("год %1 вне пределов: календарь пишется для годов с 1582 по 2999")
                                 .arg(year));

    // As start-up: the settings file's name, its lines, the take-over.
    const QString iniFileName = GetIniFileName();
    IniFileName = iniFileName.toStdString();
    if (ReadSettings(iniFileName, Sem1, Sem2) == SettingsUse::Damaged)
        return fail(kFailed, QStringLiteral("файл параметров семестров повреждён: %1").arg(iniFileName));

    SelYear = year;
    CalcYear(year);
    if (!ics::WriteSemesterWeeksCalendar(*file, year, SemesterWeekRuns(ArrYear, Sem1)))
        return fail(kFailed, QStringLiteral("не удалось записать файл календаря: %1").arg(*file));
    return 0;
}
