// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CommandLine.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTextStream>
#include <QTimeZone>
#include <optional>
#include <string>
#include <vector>

#include "export/IcsFile.h"
#include "export/LessonsIcs.h"
#include "export/PhoneCalendar.h"
#include "export/TimetablePage.h"
#include "export/WallPlanner.h"
#include "model/MainData.h"
#include "model/SemesterSettings.h"
#include "platform/HolidayFiles.h"
#include "platform/HolidayMarks.h"
#include "platform/Preferences.h"
#include "platform/SettingsFile.h"
#include "platform/SettingsPath.h"
#include "platform/TimetableFiles.h"
#include "sync/SyncCommand.h"

namespace {

const QString kExportIcs = QStringLiteral("--export-ics");
const QString kExportHolidays = QStringLiteral("--export-holidays");
const QString kAcademicYearPdf = QStringLiteral("--academic-year-pdf");
const QString kExportLessons = QStringLiteral("--export-lessons");
const QString kTimetablePdf = QStringLiteral("--timetable-pdf");
const QString kYearOption = QStringLiteral("--year");
const QString kSyncOption = QStringLiteral("--sync");
const QString kVersionOption = QStringLiteral("--version");
const QString kStandardOutput = QStringLiteral("-");

// Exit statuses: 0 written, 1 not written (year, settings, file), 2 a command
// line that cannot be understood; the sync adds 3.
constexpr int kFailed = 1;
constexpr int kUsage = 2;

const char* const kUsageText =
    "Использование: godnik\n"
    "       godnik --export-ics ФАЙЛ --year ГГГГ\n"
    "       godnik --export-holidays ФАЙЛ --year ГГГГ\n"
    "       godnik --academic-year-pdf ФАЙЛ --year ГГГГ\n"
    "       godnik --export-lessons ФАЙЛ --year ГГГГ\n"
    "       godnik --timetable-pdf ФАЙЛ --year ГГГГ\n"
    "       godnik --sync\n"
    "       godnik --sync --url URL --user ИМЯ --password-file ФАЙЛ [--allow-insecure]\n"
    "             [--accept-certificate SHA256]\n"
    "             [--lessons-url URL [--lessons-notes]\n"
    "              [--lessons-user ИМЯ --lessons-password-file ФАЙЛ]]\n"
    "       godnik --help | --version\n";

const char* const kHelpText =
    "Без параметров открывает окно календаря.\n"
    "\n"
    "  --export-ics ФАЙЛ  записать недели семестров учебных годов, идущих в году\n"
    "                     ГГГГ, в файл календаря ФАЙЛ (iCalendar; \"-\" - в\n"
    "                     стандартный вывод) и выйти, не открывая окон; семестры\n"
    "                     берутся из файла параметров, как при запуске программы\n"
    "  --export-holidays ФАЙЛ\n"
    "                     записать праздники и переносы выходных года ГГГГ в файл\n"
    "                     календаря ФАЙЛ (\"-\" - в стандартный вывод)\n"
    "  --academic-year-pdf ФАЙЛ\n"
    "                     записать учебный год ГГГГ/ГГГГ+1 на одном листе в файл\n"
    "                     PDF\n"
    "  --export-lessons ФАЙЛ\n"
    "                     записать занятия по расписанию из семестров, что\n"
    "                     пишет --export-ics за год ГГГГ, в файл календаря ФАЙЛ\n"
    "                     (\"-\" - в стандартный вывод)\n"
    "  --timetable-pdf ФАЙЛ\n"
    "                     записать расписание учебного года ГГГГ/ГГГГ+1 в файл\n"
    "                     PDF, по листу на семестр с занятиями\n"
    "  --year ГГГГ        год, от 1582 до 2999\n"
    "  --sync             один раз синхронизировать заметки с календарём CalDAV\n"
    "                     и выйти, не открывая окон; один - с учётной записью\n"
    "                     вкладки \"Синхронизация\" (пароль - из хранилища\n"
    "                     паролей), или с учётной записью из параметров:\n"
    "  --url URL          адрес календаря\n"
    "  --user ИМЯ         имя пользователя\n"
    "  --password-file ФАЙЛ\n"
    "                     файл с паролем в первой строке, закрытый от других\n"
    "  --allow-insecure   разрешить адрес http:// не только на этом компьютере\n"
    "  --accept-certificate SHA256\n"
    "                     принять сертификат сервера с этим отпечатком SHA-256,\n"
    "                     хотя система ему не доверяет\n"
    "  --lessons-url URL  адрес календаря для занятий: после заметок занятия по\n"
    "                     расписанию всех учебных годов отправляются в него\n"
    "                     событиями (без --url - только занятия); без этого\n"
    "                     параметра - календарь вкладки \"Синхронизация\",\n"
    "                     если он задан\n"
    "  --lessons-user ИМЯ\n"
    "                     свой пользователь календаря для занятий (без него -\n"
    "                     учётная запись заметок); нужен и файл его пароля:\n"
    "  --lessons-password-file ФАЙЛ\n"
    "                     файл с паролем пользователя --lessons-user, как\n"
    "                     --password-file\n"
    "  --lessons-notes    показывать в календаре занятий и заметки: первая строка\n"
    "                     текста - событием на весь день\n"
    "  -h, --help         показать эту справку\n"
    "  --version          показать версию программы\n"
    "\n"
    "Код возврата: 0 - файл записан (синхронизация прошла), 1 - файл не записан\n"
    "(синхронизация не удалась), 2 - ошибка в параметрах, 3 - синхронизация\n"
    "прошла, но часть заметок оставлена пользователю.\n";

bool IsHelp(const QString& arg)
{
    return arg == QStringLiteral("-h") || arg == QStringLiteral("--help");
}

// The window toolkit's own options, which it takes off the command line of
// the window itself (with one dash or two): those with a value and those
// without.
const QStringList kToolkitValueOptions = {
    QStringLiteral("platform"), QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
    QStringLiteral("plugin"),   QStringLiteral("qwindowgeometry"),    QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"), QStringLiteral("session"),        QStringLiteral("style"),
    QStringLiteral("stylesheet"),   QStringLiteral("display"),        QStringLiteral("geometry"),
    QStringLiteral("title"),        QStringLiteral("name"),           QStringLiteral("icon"),
    QStringLiteral("visual"),       QStringLiteral("ncols"),
};
const QStringList kToolkitFlags = {
    QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
    QStringLiteral("dograb"),  QStringLiteral("cmap"),        QStringLiteral("testability"),
};

// The name of a toolkit option at `arg` ("-style", "--style", "-style=x"),
// empty for anything else.  The program's own options come first: "--sync"
// is the program's, not the X11 "-sync".
QString ToolkitOptionName(const QString& arg)
{
    if (!arg.startsWith(QLatin1Char('-')) || arg == kSyncOption)
        return {};
    QString name = arg.mid(arg.startsWith(QStringLiteral("--")) ? 2 : 1);
    name = name.left(name.indexOf(QLatin1Char('=')));
    if (kToolkitValueOptions.contains(name) || kToolkitFlags.contains(name) ||
        name == QStringLiteral("qmljsdebugger"))
        return name;
    return {};
}

// The arguments without the toolkit's options and their values.
QStringList ProgramArguments(const QStringList& args)
{
    QStringList kept;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString name = i == 0 ? QString() : ToolkitOptionName(args[i]);
        if (name.isEmpty()) {
            kept << args[i];
            continue;
        }
        if (kToolkitValueOptions.contains(name) && !args[i].contains(QLatin1Char('=')))
            ++i;  // its value
    }
    return kept;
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

// The semesters of the settings file, read as start-up reads it.  An
// existing file must say what the semesters are: one that is not eight
// lines, or names a day its month does not have, or an item outside its
// list, is refused, so that no output is made from semesters nobody chose.
// Empty, or why the file cannot be used (with its line).
QString ReadSettings(const QString& fileName, TSemester& sem1, TSemester& sem2)
{
    const std::optional<std::vector<std::string>> lines = platform::ReadSettingsFile(fileName.toStdString());
    if (!lines)
        return QStringLiteral("файл не читается");
    if (QFileInfo::exists(fileName)) {
        if (const std::optional<SettingsProblem> problem = CheckSettingsLines(*lines))
            return QString::fromStdString(SettingsProblemText(*problem));
    }
    if (SemestersFromSettingsLines(*lines, sem1, sem2) == SettingsUse::Damaged)
        return QStringLiteral("в строках не те числа");
    return {};
}

// The timetable outputs: the lessons of the semesters the semester-week file
// of `year` holds (from the timetables of the academic years year-1 and
// year), or the timetable of the academic year year/year+1 as a PDF.  A
// timetable file that cannot be read stops both before anything is written.
int WriteTimetableOutput(const TProgramState& state, bool lessons, const QString& file, int32_t year,
                         const QString& dataDir, QTextStream& out, QTextStream& err)
{
    const bool mark = platform::HolidayMarkingOn(dataDir);
    const std::vector<int32_t> years = lessons ? ics::LessonsAcademicYears(year) : std::vector<int32_t>{year};
    std::vector<ics::LessonsSource> sources;
    QStringList warnings;
    for (const int32_t startYear : years) {
        if (startYear < LowestAcademicYear)
            continue;
        const platform::TimetableLoad load = platform::LoadTimetable(dataDir, startYear);
        if (!load.Timetable) {
            err << "godnik: расписание не прочитано: " << load.Error << '\n';
            err.flush();
            return kFailed;
        }
        const platform::HolidayMarks marks = platform::LoadHolidayMarks(dataDir, startYear, startYear + 1, mark);
        warnings << marks.Warnings;
        sources.push_back({*load.Timetable, {state.Sem1, state.Sem2, marks.Classify, marks.Follows}});
    }
    warnings.removeDuplicates();
    for (const QString& warning : warnings)
        err << "godnik: " << warning << '\n';
    err.flush();

    QByteArray bytes;
    if (lessons) {
        bytes = ics::LessonsCalendar(year, sources, QTimeZone::systemTimeZone(), QDateTime::currentDateTimeUtc());
        if (file == kStandardOutput) {
            out << QString::fromUtf8(bytes);
            out.flush();
            return 0;
        }
    } else {
        if (sources.empty() || timetable_page::SemestersWithLessons(sources.front().Timetable).empty()) {
            err << "godnik: в расписании " << QString::fromStdString(AcademicYearText(year))
                << " нет занятий: " << platform::TimetableFilePath(dataDir, year) << '\n';
            err.flush();
            return kFailed;
        }
        bytes = timetable_page::TimetablePdf(sources.front().Timetable, sources.front().Calendar);
    }
    if (bytes.isEmpty()) {
        err << "godnik: не удалось записать файл: " << file << '\n';
        err.flush();
        return kFailed;
    }
    const platform::Result<platform::Written> written = platform::WriteWholeFile(file, bytes);
    if (!written) {
        err << "godnik: не удалось записать файл: " << file << ": " << written.Error().Reason << '\n';
        err.flush();
        return kFailed;
    }
    return 0;
}

struct Request {
    QString action;  // one of the file options
    std::optional<QString> file;
    std::optional<QString> yearText;
};

}  // namespace

bool IsCommandLineRun(const QStringList& args)
{
    return ProgramArguments(args).size() > 1;
}

bool CommandLineNeedsGui(const QStringList& args)
{
    for (const QString& arg : ProgramArguments(args))
        for (const QString& option : {kAcademicYearPdf, kTimetablePdf})
            if (arg == option || arg.startsWith(option + QLatin1Char('=')))
                return true;
    return false;
}

int RunCommandLine(const QStringList& allArgs, QTextStream& out, QTextStream& err)
{
    const QStringList args = ProgramArguments(allArgs);
    const auto fail = [&err](int status, const QString& text) {
        err << "godnik: " << text << '\n';
        if (status == kUsage)
            err << QString::fromUtf8(kUsageText);
        err.flush();
        return status;
    };

    for (const QString& arg : args.mid(1)) {
        if (IsHelp(arg)) {
            out << QString::fromUtf8(kUsageText) << QString::fromUtf8(kHelpText);
            out.flush();
            return 0;
        }
        if (arg == kVersionOption) {
            out << "godnik " << GODNIK_VERSION << '\n';
            out.flush();
            return 0;
        }
    }

    if (args.contains(kSyncOption)) {
        notesync::SyncOptions options;
        QString problem;
        if (!notesync::ParseSyncArguments(args, options, problem))
            return fail(kUsage, problem);
        options.DataFolder = GetDataFolder();
        const QString dataDir = options.DataFolder;
        const auto lessons = [dataDir](bool withNotes, std::vector<platform::DavResource>& objects,
                                       QStringList& warnings, QString& reason) {
            // The semesters as the window has them.
            const TProgramState defaults;
            TSemester first = defaults.Sem1;
            TSemester second = defaults.Sem2;
            const QString iniFileName = GetIniFileName();
            if (const QString why = ReadSettings(iniFileName, first, second); !why.isEmpty()) {
                reason = QStringLiteral("файл параметров семестров повреждён: %1: %2").arg(iniFileName, why);
                return false;
            }
            const bool mark = platform::HolidayMarkingOn(dataDir);
            ics::PhoneCalendar calendar = ics::PhoneCalendarObjects(dataDir, first, second, mark, withNotes,
                                                                    QTimeZone::systemTimeZone(),
                                                                    QDateTime::currentDateTimeUtc());
            objects = std::move(calendar.Objects);
            warnings = calendar.Warnings;
            reason = calendar.Error;
            return reason.isEmpty();
        };
        return notesync::RunSync(options, out, err, lessons);
    }

    Request request;
    std::optional<QString> ics, holidays, pdf, lessons, timetablePdf;
    QString problem;
    for (qsizetype i = 1; i < args.size() && problem.isEmpty(); ++i) {
        if (!TakeValue(args, i, kExportIcs, ics, problem) &&
            !TakeValue(args, i, kExportHolidays, holidays, problem) &&
            !TakeValue(args, i, kAcademicYearPdf, pdf, problem) &&
            !TakeValue(args, i, kExportLessons, lessons, problem) &&
            !TakeValue(args, i, kTimetablePdf, timetablePdf, problem) &&
            !TakeValue(args, i, kYearOption, request.yearText, problem))
            problem = QStringLiteral("неизвестный параметр «%1»").arg(args[i]);
    }
    if (!problem.isEmpty())
        return fail(kUsage, problem);
    if (int(ics.has_value()) + int(holidays.has_value()) + int(pdf.has_value()) + int(lessons.has_value()) +
            int(timetablePdf.has_value()) >
        1)
        return fail(kUsage, QStringLiteral("задано больше одного действия"));
    if (ics)
        request = {kExportIcs, ics, request.yearText};
    else if (holidays)
        request = {kExportHolidays, holidays, request.yearText};
    else if (pdf)
        request = {kAcademicYearPdf, pdf, request.yearText};
    else if (lessons)
        request = {kExportLessons, lessons, request.yearText};
    else if (timetablePdf)
        request = {kTimetablePdf, timetablePdf, request.yearText};
    else
        return fail(kUsage, QStringLiteral("не задано, что записать: --export-ics, --export-holidays, "
                                           "--academic-year-pdf, --export-lessons или --timetable-pdf"));
    const QString& file = *request.file;
    if (file.isEmpty())
        return fail(kUsage, QStringLiteral("не задан файл: %1 ФАЙЛ").arg(request.action));
    if ((request.action == kAcademicYearPdf || request.action == kTimetablePdf) && file == kStandardOutput)
        return fail(kUsage, QStringLiteral("PDF пишется только в файл"));
    if (!request.yearText)
        return fail(kUsage, QStringLiteral("не задан год: --year ГГГГ"));
    int32_t year = 0;
    if (!StrToInt32(request.yearText->toStdString(), year))
        return fail(kUsage, QStringLiteral("год «%1» - не число").arg(*request.yearText));
    if (year < LowestYear || year > HighestCalendarFileYear)
        return fail(kFailed, QStringLiteral("год %1 вне пределов: файлы пишутся для годов с %2 по %3")
                                 .arg(year)
                                 .arg(LowestYear)
                                 .arg(HighestCalendarFileYear));
    const QString dataDir = GetDataFolder();

    if (request.action == kExportHolidays) {
        const platform::HolidaySource source = platform::LoadHolidayCalendar(dataDir, year);
        if (!source.Warning.isEmpty()) {
            err << "godnik: " << source.Warning << '\n';
            err.flush();
        }
        const TProductionCalendar* calendar = source.Calendar ? &*source.Calendar : nullptr;
        if (file == kStandardOutput) {
            out << QString::fromUtf8(ics::HolidaysCalendar(year, calendar, QDateTime::currentDateTimeUtc()));
            out.flush();
            return 0;
        }
        QString reason;
        if (ics::WriteHolidaysCalendar(file, year, calendar, &reason) < 0)
            return fail(kFailed, QStringLiteral("не удалось записать файл календаря: %1: %2").arg(file, reason));
        return 0;
    }

    // As start-up: the settings file's name, its lines, the take-over.
    TProgramState state;
    const QString iniFileName = GetIniFileName();
    state.IniFileName = iniFileName.toStdString();
    if (const QString why = ReadSettings(iniFileName, state.Sem1, state.Sem2); !why.isEmpty())
        return fail(kFailed, QStringLiteral("файл параметров семестров повреждён: %1: %2").arg(iniFileName, why));
    state.SelYear = year;
    CalcYear(state, year);

    if (request.action == kExportLessons || request.action == kTimetablePdf)
        return WriteTimetableOutput(state, request.action == kExportLessons, file, year, dataDir, out, err);

    if (request.action == kAcademicYearPdf) {
        const bool mark = platform::HolidayMarkingOn(dataDir);
        QStringList warnings;
        const platform::Result<> written =
            WriteAcademicYearPdf(file, year, dataDir, state.Sem1, state.Sem2, mark, &warnings);
        for (const QString& warning : warnings)
            err << "godnik: " << warning << '\n';
        err.flush();
        if (!written)
            return fail(kFailed, QStringLiteral("не удалось записать PDF: %1").arg(written.Text()));
        return 0;
    }

    if (file == kStandardOutput) {
        out << QString::fromUtf8(
            ics::SemesterWeeksCalendar(year, state.Sem1, state.Sem2, QDateTime::currentDateTimeUtc()));
        out.flush();
        return 0;
    }
    QString reason;
    if (ics::WriteSemesterWeeksCalendar(file, year, state.Sem1, state.Sem2, &reason) < 0)
        return fail(kFailed, QStringLiteral("не удалось записать файл календаря: %1: %2").arg(file, reason));
    return 0;
}
