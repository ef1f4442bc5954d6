// SPDX-License-Identifier: GPL-3.0-or-later
// The calendar files: the semester weeks, their text, the days they cover
// against the year model and the academic year for many semester settings,
// the weeks a semester change cancels, the holidays; the command line and
// the button of the output tab.  The file is read back by a small reader of the
// test's own; tests/scripts/ics_readers_test.sh has python3-icalendar and khal read it.
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextStream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <tuple>

#include "model/AcademicYear.h"
#include "cli/CommandLine.h"
#include "export/IcsFile.h"
#include "MainFormFixture.h"
#include "Widgets.h"

namespace {

const QDateTime kStamp(QDate(2024, 9, 10), QTime(8, 30, 5), Qt::UTC);

struct Event {
    QString uid;
    QString summary;  // unescaped
    QDate start;      // first day
    QDate end;        // the day after the last day
    int semWeek = 0;
    int studyWeek = -1;
    QString status;      // STATUS, empty when absent
    QString categories;  // CATEGORIES, unescaped
    QString description;
    qint64 sequence = -1;
};

struct Calendar {
    QString error;  // empty when the text was read
    QStringList props;  // "NAME:value" of the calendar's own properties
    std::vector<Event> events;
};

QDate DateValue(const QString& value)
{
    return QDate::fromString(value, QStringLiteral("yyyyMMdd"));
}

// Reads the text as RFC 5545 lays it out: CR LF lines of at most 75 octets,
// folded lines continued by a blank, UTF-8 throughout.
Calendar ReadCalendar(const QByteArray& bytes)
{
    Calendar cal;
    if (!bytes.endsWith("\r\n")) {
        cal.error = "no CR LF at the end";
        return cal;
    }
    const QList<QByteArray> physical = bytes.first(bytes.size() - 2).split('\n');
    for (const QByteArray& line : physical) {
        if (!line.endsWith('\r') && &line != &physical.back()) {
            cal.error = "a line without CR LF: " + QString::fromUtf8(line);
            return cal;
        }
        const QByteArray content = line.endsWith('\r') ? line.chopped(1) : line;
        if (content.contains('\r') || content.size() > 75) {
            cal.error = "a line of " + QString::number(content.size()) + " octets";
            return cal;
        }
    }
    QByteArray unfolded = bytes;
    unfolded.replace("\r\n ", "");
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(unfolded);
    if (utf8.hasError()) {
        cal.error = "not UTF-8";
        return cal;
    }
    static const QRegularExpression summaryRe(
        QStringLiteral("^Неделя семестра (\\d+), учебная неделя (\\d+)$"));
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (lines.value(0) != "BEGIN:VCALENDAR" || lines.value(lines.size() - 1) != "END:VCALENDAR") {
        cal.error = "not one VCALENDAR";
        return cal;
    }
    Event* event = nullptr;
    for (const QString& line : lines.mid(1, lines.size() - 2)) {
        if (line == "BEGIN:VEVENT") {
            cal.events.emplace_back();
            event = &cal.events.back();
        } else if (line == "END:VEVENT") {
            event = nullptr;
        } else if (!event) {
            cal.props << line;
        } else if (line.startsWith("UID:")) {
            event->uid = line.mid(4);
        } else if (line.startsWith("DTSTART;VALUE=DATE:")) {
            event->start = DateValue(line.mid(19));
        } else if (line.startsWith("DTEND;VALUE=DATE:")) {
            event->end = DateValue(line.mid(17));
        } else if (line.startsWith("STATUS:")) {
            event->status = line.mid(7);
        } else if (line.startsWith("CATEGORIES:")) {
            event->categories = line.mid(11);
        } else if (line.startsWith("DESCRIPTION:")) {
            event->description = line.mid(12);
        } else if (line.startsWith("SEQUENCE:")) {
            event->sequence = line.mid(9).toLongLong();
        } else if (line.startsWith("SUMMARY:")) {
            QString value = line.mid(8);
            if (value.contains(QRegularExpression(QStringLiteral("(^|[^\\\\]),")))) {
                cal.error = "a comma not escaped: " + value;
                return cal;
            }
            value.replace(QStringLiteral("\\,"), QStringLiteral(","));
            event->summary = value;
            const auto m = summaryRe.match(value);
            if (m.hasMatch()) {
                event->semWeek = m.captured(1).toInt();
                event->studyWeek = m.captured(2).toInt();
            }
        }
    }
    return cal;
}

TSemester Semester(int32_t day, int32_t month, int32_t weeksIndex, int32_t firstWeekIndex)
{
    TSemester s{};
    s.StartDay = day;
    s.StartMonth = month;
    s.WeeksIndex = weeksIndex;
    s.Weeks = weeksIndex >= 0 ? 17 + weeksIndex : 0;
    s.FirstWeekIndex = firstWeekIndex;
    s.FirstWeek = firstWeekIndex >= 0 ? 1 + firstWeekIndex : 0;
    return s;
}

// The text as the file holds it: the calendar's properties, each event's
// stamp and transparency, the escaped comma; another stamp keeps the
// identifiers.
TEST(IcsFileTest, TextOfTheDefaultSemesters)
{
    const TSemester first = Semester(1, 9, 0, 0), second = Semester(1, 2, 1, 0);
    const QByteArray bytes = ics::SemesterWeeksCalendar(2024, first, second, kStamp);
    const Calendar cal = ReadCalendar(bytes);
    ASSERT_TRUE(cal.error.isEmpty()) << cal.error.toStdString();
    EXPECT_TRUE(cal.props.contains("VERSION:2.0"));
    EXPECT_EQ(cal.props.filter(QRegularExpression("^PRODID:.+")).size(), 1);
    const qsizetype events = static_cast<qsizetype>(cal.events.size());
    ASSERT_GT(events, 35);
    EXPECT_EQ(bytes.count("DTSTAMP:20240910T083005Z\r\n"), events);
    EXPECT_EQ(bytes.count("TRANSP:TRANSPARENT\r\n"), events);
    EXPECT_TRUE(bytes.contains("SUMMARY:Неделя семестра 17\\, учебная неделя 1\r\n"));

    const QByteArray later = ics::SemesterWeeksCalendar(2024, first, second, kStamp.addDays(40));
    const Calendar again = ReadCalendar(later);
    ASSERT_EQ(again.events.size(), cal.events.size());
    for (size_t i = 0; i < cal.events.size(); ++i)
        EXPECT_EQ(again.events[i].uid, cal.events[i].uid);
    EXPECT_NE(later, bytes);
}

// ---------------------------------------------------------------- academic weeks

// What a week's identifier says: its semester, the year that semester starts
// in, its week and part.
struct WeekName {
    QString season;  // "autumn" or "spring"
    int startYear = 0;
    int week = 0;
    int part = 1;
    auto operator<=>(const WeekName&) const = default;
};

std::optional<WeekName> NameOf(const QString& uid)
{
    static const QRegularExpression re(
        QStringLiteral("^godnik-sem-(\\d{4})-(autumn|spring)-week-(\\d+)(?:-part-(\\d+))?@godnik$"));
    const auto m = re.match(uid);
    if (!m.hasMatch())
        return std::nullopt;
    return WeekName{m.captured(2), m.captured(1).toInt(), m.captured(3).toInt(),
                    m.captured(4).isEmpty() ? 1 : m.captured(4).toInt()};
}

QByteArray Weeks(int32_t year, const TSemester& first, const TSemester& second,
                 const QDateTime& stamp = kStamp)
{
    return ics::SemesterWeeksCalendar(year, first, second, stamp);
}

// The events by identifier, what a calendar keeps after importing `files`
// one after the other: an event replaces the one with its identifier.
std::map<QString, Event> Import(const std::vector<QByteArray>& files)
{
    std::map<QString, Event> store;
    for (const QByteArray& bytes : files) {
        const Calendar cal = ReadCalendar(bytes);
        EXPECT_TRUE(cal.error.isEmpty()) << cal.error.toStdString();
        for (const Event& e : cal.events)
            store[e.uid] = e;
    }
    return store;
}

using Shown = std::tuple<QString, QDate, QDate, QString>;  // uid, start, end, summary

std::set<Shown> Live(const std::map<QString, Event>& store)
{
    std::set<Shown> live;
    for (const auto& [uid, e] : store)
        if (e.status != "CANCELLED")
            live.insert({uid, e.start, e.end, e.summary});
    return live;
}

// The autumn semester of 2026 from Tuesday 1 September for 18 weeks: its week
// 18 runs from Monday 28 December to Sunday 3 January.
TEST(IcsAcademicWeeks, TheCutWeekIsOneEventWithTheSameIdentifierInBothYears)
{
    const TSemester autumn = Semester(1, 9, 1, 1), spring = Semester(1, 2, 1, 0);
    const Calendar y2026 = ReadCalendar(Weeks(2026, autumn, spring));
    const Calendar y2027 = ReadCalendar(Weeks(2027, autumn, spring, kStamp.addDays(30)));
    ASSERT_TRUE(y2026.error.isEmpty() && y2027.error.isEmpty()) << y2026.error.toStdString();

    std::map<QString, const Event*> later;
    for (const Event& e : y2027.events)
        later[e.uid] = &e;
    int shared = 0;
    for (const Event& e : y2026.events) {
        if (!e.uid.startsWith("godnik-sem-2026-autumn-"))
            continue;
        ++shared;
        ASSERT_TRUE(later.count(e.uid)) << e.uid.toStdString();
        const Event& o = *later[e.uid];
        EXPECT_EQ(std::tie(e.start, e.end, e.summary, e.status, e.categories),
                  std::tie(o.start, o.end, o.summary, o.status, o.categories))
            << e.uid.toStdString();
        EXPECT_LT(e.sequence, o.sequence);  // the later file updates
    }
    EXPECT_EQ(shared, 19);  // 18 weeks and the cancelled 19th

    for (const Calendar* cal : {&y2026, &y2027}) {
        std::vector<const Event*> newYear;
        for (const Event& e : cal->events)
            if (e.status.isEmpty() && e.start <= QDate(2026, 12, 31) && QDate(2027, 1, 1) < e.end)
                newYear.push_back(&e);
        ASSERT_EQ(newYear.size(), 1u);
        const Event& cut = *newYear[0];
        EXPECT_EQ(cut.uid, "godnik-sem-2026-autumn-week-18@godnik");
        EXPECT_EQ(cut.start, QDate(2026, 12, 28));
        EXPECT_EQ(cut.end, QDate(2027, 1, 4));
        EXPECT_EQ(cut.summary, "Неделя семестра 18, учебная неделя 1");  // first study week 2
        EXPECT_EQ(cut.categories, "Осенний семестр 2026/27");
    }
    // The first and last years a file holds; the weeks of 2999's autumn
    // semester end in 3000, the last year the library writes.
    EXPECT_FALSE(ReadCalendar(Weeks(1582, autumn, spring)).events.empty());
    EXPECT_TRUE(Weeks(2999, autumn, spring).contains("DTEND;VALUE=DATE:30000106\r\n"));
    EXPECT_TRUE(Weeks(3000, autumn, spring).isEmpty());
    EXPECT_TRUE(Weeks(1581, autumn, spring).isEmpty());

    // The spring semester of 2027 belongs to the academic year 2026/27 too.
    for (const Event& e : y2027.events)
        if (e.uid.startsWith("godnik-sem-2027-spring-"))
            EXPECT_EQ(e.categories, "Весенний семестр 2026/27");
        else if (e.uid.startsWith("godnik-sem-2027-autumn-"))
            EXPECT_EQ(e.categories, "Осенний семестр 2027/28");
}

// A semester change: a 19-week autumn semester, then a 17- or 15-week one;
// the second file cancels the weeks the first had and it has not, at the
// dates they would have had, and leaves only its own weeks.
TEST(IcsAcademicWeeks, WeeksASemesterNoLongerReachesAreCancelled)
{
    const TSemester spring = Semester(1, 2, 1, 0);
    const TSemester a = Semester(1, 9, 2, 0);  // Wednesday 1 September 2027
    TSemester b = Semester(8, 9, 0, 0);        // a week later, 17 weeks
    TSemester c = a;
    c.Weeks = 15;                              // a record the model takes as it is
    const QByteArray fileA = Weeks(2027, a, spring);
    const QByteArray fileB = Weeks(2027, b, spring, kStamp.addSecs(60));
    const QByteArray fileC = Weeks(2027, c, spring, kStamp.addSecs(120));

    const Calendar calB = ReadCalendar(fileB);
    std::map<QString, Event> byUid;
    for (const Event& e : calB.events)
        byUid[e.uid] = e;
    const Event& week18 = byUid["godnik-sem-2027-autumn-week-18@godnik"];
    EXPECT_EQ(week18.status, "CANCELLED");
    EXPECT_EQ(week18.start, QDate(2028, 1, 3));  // after week 17, 27 December - 2 January
    EXPECT_EQ(week18.end, QDate(2028, 1, 10));
    EXPECT_EQ(week18.categories, "Осенний семестр 2027/28");
    EXPECT_EQ(byUid["godnik-sem-2027-autumn-week-17@godnik"].end, QDate(2028, 1, 3));
    EXPECT_EQ(byUid["godnik-sem-2027-autumn-week-1@godnik"].start, QDate(2027, 9, 8));

    const std::map<QString, Event> onlyB = Import({fileB});
    const std::map<QString, Event> onlyC = Import({fileC});
    EXPECT_EQ(Live(Import({fileA, fileB})), Live(onlyB));
    EXPECT_EQ(Live(Import({fileA, fileC})), Live(onlyC));
    EXPECT_EQ(Live(Import({fileC, fileB, fileA})), Live(Import({fileA})));
    int cancelledC = 0;
    for (const auto& [uid, e] : onlyC)
        cancelledC += uid.startsWith("godnik-sem-2027-autumn-") && e.status == "CANCELLED";
    EXPECT_EQ(cancelledC, 4);  // weeks 16 to 19
    // Each file names every week of the three semesters, and only those.
    for (const std::map<QString, Event>* store : {&onlyB, &onlyC}) {
        std::map<std::pair<QString, int>, std::set<int>> weeks;
        for (const auto& [uid, e] : *store) {
            const auto name = NameOf(uid);
            ASSERT_TRUE(name) << uid.toStdString();
            weeks[{name->season, name->startYear}].insert(name->week);
        }
        std::set<int> all;
        for (int w = 1; w <= 19; ++w)
            all.insert(w);
        EXPECT_EQ(weeks, (std::map<std::pair<QString, int>, std::set<int>>{
                             {{"autumn", 2026}, all}, {{"spring", 2027}, all}, {{"autumn", 2027}, all}}));
    }
}

// Random settings in random years, day by day against the academic year, and
// the import of one setting's file after another's.
TEST(IcsAcademicWeeks, EveryNumberedDayOnceAndASecondImportLeavesItsWeeks)
{
    std::mt19937 random(20261214);
    auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    auto semester = [&](int month) {
        return Semester(pick(1, 31), month, pick(0, 9) == 0 ? -1 : pick(0, 2), pick(0, 9) == 0 ? -1 : pick(0, 1));
    };
    int crossings = 0;
    for (int round = 0; round < 60; ++round) {
        const int32_t year = round % 5 == 0 ? pick(1583, 2998) : pick(1990, 2060);
        const TSemester first = semester(round % 3 == 0 ? pick(1, 12) : pick(8, 12));
        const TSemester second = semester(pick(1, 12));
        SCOPED_TRACE(testing::Message() << "year " << year << ", first " << first.StartDay << "."
                                        << first.StartMonth << " x" << first.Weeks << ", second "
                                        << second.StartDay << "." << second.StartMonth << " x" << second.Weeks);
        const Calendar cal = ReadCalendar(Weeks(year, first, second));
        ASSERT_TRUE(cal.error.isEmpty()) << cal.error.toStdString();

        // Each day from 1 January of the year before to 31 December of the
        // year after, that one of the file's three semesters numbers, is in
        // one live event carrying its numbers; no live event covers another.
        std::map<QDate, std::pair<WeekName, int>> covered;  // day -> name, study week
        std::set<QString> uids;
        for (const Event& e : cal.events) {
            EXPECT_TRUE(uids.insert(e.uid).second) << e.uid.toStdString();
            const auto name = NameOf(e.uid);
            ASSERT_TRUE(name) << e.uid.toStdString();
            ASSERT_TRUE(e.start.isValid() && e.start < e.end);
            EXPECT_EQ(e.start.weekNumber(), e.end.addDays(-1).weekNumber());
            if (e.status == "CANCELLED")
                continue;
            crossings += e.start.year() != e.end.addDays(-1).year();
            for (QDate d = e.start; d < e.end; d = d.addDays(1)) {
                EXPECT_FALSE(covered.count(d)) << d.toString(Qt::ISODate).toStdString();
                covered[d] = {*name, e.studyWeek};
            }
            EXPECT_EQ(e.summary, QStringLiteral("Неделя семестра %1, учебная неделя %2")
                                     .arg(name->week).arg(e.studyWeek));
        }
        for (QDate d(year - 1, 1, 1); d <= QDate(year + 1, 12, 31); d = d.addDays(1)) {
            const TAcademicNumber n = AcademicNumberOf(d.year(), d.month(), d.day(), first, second);
            const bool autumn = n.Semester == TDaySemester::First;
            const int startYear = autumn ? n.StartYear : n.StartYear + 1;
            const bool inFile = n.Semester != TDaySemester::None &&
                                (autumn ? (startYear == year - 1 || startYear == year) : startYear == year);
            ASSERT_EQ(covered.count(d) == 1, inFile) << d.toString(Qt::ISODate).toStdString();
            if (!inFile)
                continue;
            const auto& [name, studyWeek] = covered[d];
            EXPECT_EQ(std::make_tuple(name.season, name.startYear, name.week, studyWeek),
                      std::make_tuple(QString(autumn ? "autumn" : "spring"), startYear, n.SemWeek, n.StudyWeek))
                << d.toString(Qt::ISODate).toStdString();
        }

        // Other settings' files of this year and the year before, then this
        // one: of every semester this file holds, its weeks alone stand.
        const QByteArray own = Weeks(year, first, second);
        const QByteArray other = Weeks(year, semester(pick(8, 10)), semester(pick(1, 3)), kStamp.addDays(-1));
        const QByteArray before = Weeks(year - 1, semester(pick(8, 10)), semester(pick(1, 3)), kStamp.addDays(-2));
        const std::map<QString, Event> ownStore = Import({own});
        std::set<Shown> after;
        for (const Shown& shown : Live(Import({before, other, own})))
            if (ownStore.count(std::get<0>(shown)))
                after.insert(shown);
        EXPECT_EQ(after, Live(ownStore));
        if (HasFailure())
            return;
    }
    EXPECT_GT(crossings, 20);
}

// ---------------------------------------------------------------- holidays

TEST(IcsHolidays, EventsOfAYearWithItsCalendar)
{
    using T = TProductionCalendar;
    TProductionCalendar cal;
    cal.Year = 2026;
    cal.Holidays = {
        {1, "Новогодние каникулы"}, {4, "День защитника Отечества"}, {8, "День народного единства"}};
    cal.Days = {
        {1, 1, T::DayType::DayOff, 1},          // a holiday
        {1, 9, T::DayType::DayOff, 0, 1, 3},    // a day off moved from Saturday 3 January
        {2, 23, T::DayType::DayOff, 4},
        {2, 20, T::DayType::Shortened},         // a shortened Friday: no event
        {10, 31, T::DayType::Shortened},        // a shortened working Saturday
        {11, 1, T::DayType::Working},           // a working Sunday
        {11, 4, T::DayType::DayOff, 8},
    };
    const QByteArray bytes = ics::HolidaysCalendar(2026, &cal, kStamp);
    const Calendar read = ReadCalendar(bytes);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    std::vector<std::tuple<QString, QDate, QDate, QString>> got;
    for (const Event& e : read.events)
        got.emplace_back(e.uid, e.start, e.end, e.summary);
    // The Labour Code's holidays stay; the file's days replace what the rules
    // would move (8 March, a Sunday, moves nothing here).
    auto day = [](int month, int d, const char* summary) {
        const QDate date(2026, month, d);
        return std::make_tuple(QStringLiteral("godnik-day-%1@godnik").arg(date.toString("yyyyMMdd")), date,
                               date.addDays(1), QString::fromUtf8(summary));
    };
    std::vector<std::tuple<QString, QDate, QDate, QString>> want;
    for (int d : {1, 2, 3, 4, 5, 6})
        want.push_back(day(1, d, "Новогодние каникулы"));
    want.push_back(day(1, 7, "Рождество Христово"));
    want.push_back(day(1, 8, "Новогодние каникулы"));
    want.push_back(day(1, 9, "Перенесённый выходной"));
    want.push_back(day(2, 23, "День защитника Отечества"));
    want.push_back(day(3, 8, "Международный женский день"));
    want.push_back(day(5, 1, "Праздник Весны и Труда"));
    want.push_back(day(5, 9, "День Победы"));
    want.push_back(day(6, 12, "День России"));
    want.push_back(day(10, 31, "Рабочий день, сокращённый"));
    want.push_back(day(11, 1, "Рабочий день"));
    want.push_back(day(11, 4, "День народного единства"));
    EXPECT_EQ(got, want);
    EXPECT_EQ(read.events[8].description, "Выходной перенесён с 03.01");
    EXPECT_EQ(bytes.count("DTSTAMP:20240910T083005Z\r\n"), 17);

    // By the rules alone: the Labour Code's holidays, the moved days off.
    const Calendar rules = ReadCalendar(ics::HolidaysCalendar(2022, nullptr, kStamp));
    ASSERT_TRUE(rules.error.isEmpty());
    std::map<QDate, QString> summaries;
    for (const Event& e : rules.events)
        summaries[e.start] = e.summary;
    EXPECT_EQ(summaries[QDate(2022, 6, 12)], "День России");
    EXPECT_EQ(summaries[QDate(2022, 6, 13)], "Перенесённый выходной");  // 12 June was a Sunday
    EXPECT_EQ(ics::HolidaysCalendar(2022, nullptr, kStamp.addDays(3)).count("UID:"),
              static_cast<qsizetype>(rules.events.size()));
    EXPECT_TRUE(ics::HolidaysCalendar(3000, nullptr, kStamp).isEmpty());
    EXPECT_TRUE(ics::HolidaysCalendar(1581, nullptr, kStamp).isEmpty());
}

// ---------------------------------------------------------------- command line

struct CommandResult {
    int status = -1;
    QString out;
    QString err;
};

CommandResult RunCommand(const QStringList& options)
{
    CommandResult r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    r.status = RunCommandLine(QStringList{QStringLiteral("godnik")} + options, out, err);
    out.flush();
    err.flush();
    return r;
}

QByteArray Fixture(const QString& name)
{
    QFile f(QStringLiteral(GODNIK_FIXTURES "/") + name);
    if (!f.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name.toStdString();
    return f.readAll();
}

class IcsCommandTest : public MainFormTest {
protected:
    QString Target() const { return dir_.File(QStringLiteral("weeks.ics")); }
};

// What a reader shows of each event, without the time stamps.
std::vector<std::tuple<QString, QDate, QDate, QString, QString, QString>> Shape(const Calendar& cal)
{
    std::vector<std::tuple<QString, QDate, QDate, QString, QString, QString>> shape;
    for (const Event& e : cal.events)
        shape.emplace_back(e.uid, e.start, e.end, e.summary, e.status, e.categories);
    return shape;
}

TEST_F(IcsCommandTest, WritesTheWeeksOfTheSettingsFile)
{
    // 19 weeks from Thursday 4 September 2025, first study week 2.
    WriteFile(IniPath(), "4\r\n9\r\n2\r\n1\r\n1\r\n2\r\n1\r\n0\r\n");
    const CommandResult r = RunCommand({"--export-ics", Target(), "--year=2025"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.isEmpty());
    // The file's eight lines, item indexes as the settings window keeps them.
    const TSemester autumn = Semester(4, 9, 2, 1), spring = Semester(1, 2, 1, 0);
    const Calendar cal = ReadCalendar(ReadFile(Target()));
    ASSERT_TRUE(cal.error.isEmpty()) << cal.error.toStdString();
    EXPECT_EQ(Shape(cal), Shape(ReadCalendar(ics::SemesterWeeksCalendar(2025, autumn, spring, kStamp))));
    // The week cut by 31 December is one event, under the autumn semester.
    std::map<QString, Event> byUid;
    for (const Event& e : cal.events)
        byUid[e.uid] = e;
    const Event& week18 = byUid["godnik-sem-2025-autumn-week-18@godnik"];
    EXPECT_EQ(week18.summary, "Неделя семестра 18, учебная неделя 1");
    EXPECT_EQ(week18.start, QDate(2025, 12, 29));
    EXPECT_EQ(week18.end, QDate(2026, 1, 5));
    EXPECT_EQ(week18.categories, "Осенний семестр 2025/26");

    // "-": the same events on standard output, no file.
    QFile::remove(Target());
    const CommandResult piped = RunCommand({"--export-ics", "-", "--year", "2025"});
    EXPECT_EQ(piped.status, 0) << piped.err.toStdString();
    EXPECT_TRUE(piped.err.isEmpty());
    EXPECT_EQ(Shape(ReadCalendar(piped.out.toUtf8())), Shape(cal));
    EXPECT_FALSE(QFileInfo::exists(dir_.File("-")));

    const CommandResult help = RunCommand({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--export-ics ФАЙЛ", "--export-holidays ФАЙЛ", "--academic-year-pdf ФАЙЛ",
                               "--year ГГГГ", "--sync", "--version"})
        EXPECT_TRUE(help.out.contains(QString::fromUtf8(option))) << option;
    const CommandResult version = RunCommand({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.startsWith("godnik ")) << version.out.toStdString();

    // Anything but the toolkit's own options is a command-line run: an
    // unknown option is refused before a window could open.
    EXPECT_TRUE(IsCommandLineRun({"godnik", "--export-ics=x"}));
    EXPECT_TRUE(IsCommandLineRun({"godnik", "-h"}));
    EXPECT_TRUE(IsCommandLineRun({"godnik", "--version"}));
    EXPECT_TRUE(IsCommandLineRun({"godnik", "--frobnicate"}));
    EXPECT_TRUE(IsCommandLineRun({"godnik", "file.txt"}));
    EXPECT_TRUE(IsCommandLineRun({"godnik", "-style", "fusion", "--sync"}));
    EXPECT_FALSE(IsCommandLineRun({"godnik"}));
    EXPECT_FALSE(IsCommandLineRun({"godnik", "-platform", "offscreen"}));
    EXPECT_FALSE(IsCommandLineRun({"godnik", "--platform=offscreen", "-reverse", "-style", "fusion"}));
    EXPECT_TRUE(CommandLineNeedsGui({"godnik", "--academic-year-pdf", "a.pdf", "--year", "2026"}));
    EXPECT_FALSE(CommandLineNeedsGui({"godnik", "--export-ics", "a.pdf", "--year", "2026"}));
}

// The command line takes the semesters over exactly as the window does at
// start-up: a file the window loads without a word gives the same weeks;
// a file the window complains about writes nothing, and
// so does one that is not eight lines, which the window quietly passes over
// but a file written for someone else must not.
TEST_F(IcsCommandTest, SettingsAsStartUpTakesThemOver)
{
    struct Case {
        const char* name;
        QByteArray bytes;  // empty name of a fixture: no file
        bool notEightLines = false;
    };
    const Case cases[] = {
        {"no file", {}},
        {"defaults", "1\r\n9\r\n0\r\n0\r\n1\r\n2\r\n1\r\n0\r\n"},
        {"lone LF and no last line end", "30\n8\n2\n1\n28\n2\n0\n1"},
        {"same start", "1\r\n9\r\n0\r\n0\r\n1\r\n9\r\n2\r\n1\r\n"},
        {"settings_blanks.ini", Fixture("settings_blanks.ini")},
        {"settings_empty.ini", Fixture("settings_empty.ini"), true},
        {"settings_index5.ini", Fixture("settings_index5.ini")},
        {"settings_ninth_line.ini", Fixture("settings_ninth_line.ini"), true},
        {"settings_seven_lines.ini", Fixture("settings_seven_lines.ini"), true},
        {"settings_wednesday.ini", Fixture("settings_wednesday.ini")},
        {"settings_letter_line3.ini", Fixture("settings_letter_line3.ini")},
        {"settings_letters_line1.ini", Fixture("settings_letters_line1.ini")},
        {"a start month that is no number", "1\r\n9\r\n0\r\n0\r\n1\r\n-\r\n1\r\n0\r\n"},
        {"larger than a settings file", QByteArray(70 * 1024, ' ')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(IniPath());
        QFile::remove(Target());
        if (std::string(c.name) != "no file")
            WriteFile(IniPath(), c.bytes);

        Start();  // today is 10 September 2024
        const bool complained = !dialogs_.Messages.empty();
        const bool refused = complained || c.notEightLines;
        const QByteArray shown = ics::SemesterWeeksCalendar(2024, state.Sem1, state.Sem2, kStamp);
        form_.reset();
        dialogs_.Messages.clear();

        const CommandResult r = RunCommand({"--export-ics", Target(), "--year", "2024"});
        EXPECT_EQ(r.status, refused ? 1 : 0) << r.err.toStdString();
        if (refused) {
            EXPECT_TRUE(r.err.startsWith("godnik: файл параметров семестров повреждён: " + IniPath() + ": "))
                << r.err.toStdString();
            EXPECT_EQ(r.err.count('\n'), 1);
            EXPECT_FALSE(QFileInfo::exists(Target()));
            continue;
        }
        EXPECT_EQ(Shape(ReadCalendar(ReadFile(Target()))), Shape(ReadCalendar(shown)));
    }
}

TEST_F(IcsCommandTest, BadInputsWriteNothing)
{
    QDir(dir_.Path()).mkdir("folder.ics");
    WriteFile(dir_.File("plain"), "x");
    const QByteArray old = "an older file\r\n";
    struct Case {
        QStringList options;  // {T}: the target
        int status;
        const char* message;  // the start of the one line on stderr
    };
    const Case cases[] = {
        {{"--export-ics", "{T}", "--year", "1581"}, 1, "godnik: год 1581 вне пределов"},
        {{"--export-ics", "{T}", "--year", "0"}, 1, "godnik: год 0 вне пределов"},
        {{"--export-ics", "{T}", "--year", "-2024"}, 1, "godnik: год -2024 вне пределов"},
        {{"--export-ics", "{T}", "--year", "3000"}, 1, "godnik: год 3000 вне пределов"},
        {{"--export-ics", "{T}", "--year", "2147483647"}, 1, "godnik: год 2147483647 вне пределов"},
        {{"--export-ics", "{T}", "--year", "2147483648"}, 2, "godnik: год «2147483648» - не число"},
        {{"--export-ics", "{T}", "--year", "20x4"}, 2, "godnik: год «20x4» - не число"},
        {{"--export-ics", "{T}", "--year="}, 2, "godnik: год «» - не число"},
        {{"--export-ics", "{T}"}, 2, "godnik: не задан год"},
        {{"--year", "2024"}, 2, "godnik: не задано, что записать"},
        {{"--export-ics=", "--year", "2024"}, 2, "godnik: не задан файл: --export-ics ФАЙЛ"},
        {{"--export-holidays", "", "--year", "2024"}, 2, "godnik: не задан файл: --export-holidays ФАЙЛ"},
        {{"--export-ics", "{T}", "--export-holidays", "{T}", "--year", "2024"}, 2,
         "godnik: задано больше одного действия"},
        {{"--academic-year-pdf", "-", "--year", "2024"}, 2, "godnik: PDF пишется только в файл"},
        {{"--export-holidays", "{T}"}, 2, "godnik: не задан год"},
        {{"--export-holidays", "{T}", "--year", "3000"}, 1, "godnik: год 3000 вне пределов"},
        {{"--frobnicate"}, 2, "godnik: неизвестный параметр «--frobnicate»"},
        {{"weeks.ics"}, 2, "godnik: неизвестный параметр «weeks.ics»"},
        {{"--sync", "--url", "http://127.0.0.1:1/"}, 2, "godnik: не задано имя пользователя"},
        {{"--year", "2024", "--export-ics"}, 2, "godnik: у параметра --export-ics нет значения"},
        {{"--export-ics", "{T}", "--year", "2024", "--year", "2025"}, 2, "godnik: параметр --year задан дважды"},
        {{"--export-ics", "{T}", "--year", "2024", "--weeks"}, 2, "godnik: неизвестный параметр «--weeks»"},
        // The path, then the system's reason.
        {{"--export-ics", "{D}/missing/weeks.ics", "--year", "2024"}, 1,
         "godnik: не удалось записать файл календаря: {D}/missing/weeks.ics: No such file or directory"},
        {{"--export-ics", "{D}/folder.ics", "--year", "2024"}, 1,
         "godnik: не удалось записать файл календаря: {D}/folder.ics: "},
        {{"--export-ics", "{D}/plain/weeks.ics", "--year", "2024"}, 1,
         "godnik: не удалось записать файл календаря: {D}/plain/weeks.ics: Not a directory"},
        {{"--export-holidays", "{D}/missing/weeks.ics", "--year", "2024"}, 1,
         "godnik: не удалось записать файл календаря: {D}/missing/weeks.ics: No such file or directory"},
    };
    for (const Case& c : cases) {
        QStringList options;
        for (QString o : c.options)
            options << o.replace("{T}", Target()).replace("{D}", dir_.Path());
        SCOPED_TRACE(options.join(' ').toStdString());
        WriteFile(Target(), old);
        const CommandResult r = RunCommand(options);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.err.startsWith(QString::fromUtf8(c.message).replace("{D}", dir_.Path())))
            << r.err.toStdString();
        // A command line not understood: the problem, then the usage.
        EXPECT_EQ(r.err.section('\n', 1).startsWith("Использование: godnik"), c.status == 2) << r.err.toStdString();
        if (c.status != 2)
            EXPECT_EQ(r.err.count('\n'), 1);
        EXPECT_TRUE(r.err.endsWith('\n'));
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(ReadFile(Target()), old);  // the target of a refused export is not touched
        EXPECT_TRUE(QFileInfo(dir_.File("folder.ics")).isDir());
        EXPECT_FALSE(QFileInfo::exists(dir_.File("missing")));
        EXPECT_EQ(ReadFile(dir_.File("plain")), "x");
        EXPECT_EQ(QDir(dir_.Path()).entryList(QDir::Files | QDir::Hidden).size(), 2)  // plain, weeks.ics
            << QDir(dir_.Path()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
    }
}

// ---------------------------------------------------------------- the button

class IcsButtonTest : public MainFormTest {};

TEST_F(IcsButtonTest, SavesUnderTheChosenNameWithItsExtension)
{
    TForm1& form = Start();  // today is 10 September 2024
    EXPECT_EQ(Child<QLabel>(form, "LbIcs")->text(), "Экспорт недель семестров в календарь  *.ics");
    EXPECT_EQ(Child<QLabel>(form, "LbIcs")->parentWidget(), Child<QWidget>(form, "TabSheet4"));
    EXPECT_FALSE(Child<QToolButton>(form, "SpButIcs")->icon().pixmap(16, 16).isNull());
    EXPECT_TRUE(Child<QToolButton>(form, "SpButIcs")->autoRaise());
    // below the workbook row
    EXPECT_GE(Child<QToolButton>(form, "SpButIcs")->y(), Child<QToolButton>(form, "SpButExcel")->geometry().bottom());
    EXPECT_LE(Child<QLabel>(form, "LbIcs")->geometry().right(), Child<QWidget>(form, "TabSheet4")->width());
    EXPECT_LE(Child<QLabel>(form, "LbIcs")->sizeHint().width(), Child<QLabel>(form, "LbIcs")->width());  // the text is not cut

    struct Case {
        const char* answer;
        const char* written;
    };
    const Case cases[] = {
        {"Семестры", "Семестры.ics"},
        {"upper.ICS", "upper.ics"},
        {"plain.ics", "plain.ics"},
        {"notes.txt", "notes.txt.ics"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        dialogs_.SaveAnswers = {dir_.File(QString::fromUtf8(c.answer))};
        Child<QToolButton>(form, "SpButIcs")->click();
        EXPECT_EQ(dialogs_.LastSaveDefaultName, "Семестры 2024.ics");
        EXPECT_TRUE(dialogs_.LastSaveFilter.contains("*.ics"));
        const QString written = dir_.File(QString::fromUtf8(c.written));
        const Calendar cal = ReadCalendar(ReadFile(written));
        EXPECT_EQ(Shape(cal), Shape(ReadCalendar(ics::SemesterWeeksCalendar(2024, state.Sem1, state.Sem2, kStamp))));
        int live = 0;
        for (const Event& e : cal.events)
            live += e.status != "CANCELLED";
        // The confirmation names the file and the weeks in it.
        EXPECT_EQ(live, 17 + 18 + 17);  // autumn 2023, spring and autumn 2024
        EXPECT_EQ(Messages(), QStringList{"Information|Записаны 52 недели: " + written});
        dialogs_.Messages.clear();
    }
    EXPECT_FALSE(QFileInfo::exists(dir_.File("upper.ICS.ics")));

    // Cancelled: nothing written, nothing said.
    const int files = QDir(dir_.Path()).entryList(QDir::Files).size();
    dialogs_.SaveAnswers = {QString()};
    Child<QToolButton>(form, "SpButIcs")->click();
    EXPECT_EQ(QDir(dir_.Path()).entryList(QDir::Files).size(), files);
    EXPECT_TRUE(dialogs_.Messages.empty());

    // The year shown: its days and its name.
    ShowYearMonth(2031, 3);
    dialogs_.SaveAnswers = {dir_.File("2031")};
    Child<QToolButton>(form, "SpButIcs")->click();
    EXPECT_EQ(dialogs_.LastSaveDefaultName, "Семестры 2031.ics");
    EXPECT_EQ(Shape(ReadCalendar(ReadFile(dir_.File("2031.ics")))),
              Shape(ReadCalendar(ics::SemesterWeeksCalendar(2031, state.Sem1, state.Sem2, kStamp))));
}

// The menu's "Праздники": the year's holidays as the grid marks them (no
// holiday file in the data folder for 2024: the rules alone), and a
// confirmation with the count in its Russian form.
TEST_F(IcsButtonTest, HolidaysFromTheMenu)
{
    TForm1& form = Start();  // today is 10 September 2024
    QAction* holidays = form.findChild<QAction*>("ActIcsHolidays");
    ASSERT_NE(holidays, nullptr);
    EXPECT_EQ(holidays->text(), "Праздники");
    EXPECT_EQ(Child<QToolButton>(form, "SpButIcs")->menu()->actions().size(), 3);
    dialogs_.SaveAnswers = {dir_.File("holidays")};
    holidays->trigger();
    EXPECT_EQ(dialogs_.LastSaveDefaultName, "Праздники 2024.ics");
    const QByteArray bytes = ReadFile(dir_.File("holidays.ics"));
    const Calendar cal = ReadCalendar(bytes);
    ASSERT_TRUE(cal.error.isEmpty()) << cal.error.toStdString();
    std::vector<std::pair<QDate, QString>> got, want;
    for (const Event& e : cal.events)
        got.emplace_back(e.start, e.summary);
    for (const Event& e : ReadCalendar(ics::HolidaysCalendar(2024, nullptr, kStamp)).events)
        want.emplace_back(e.start, e.summary);
    EXPECT_EQ(got, want);
    EXPECT_EQ(Messages(), QStringList{"Information|Записано 14 дней: " + dir_.File("holidays.ics")});
}

TEST_F(IcsButtonTest, FailedWriteNamesThePath)
{
    TForm1& form = Start();
    QDir(dir_.Path()).mkdir("folder.ics");
    // The system's reason is the message's last line.
    const std::pair<QString, QString> cases[] = {{dir_.File("missing/weeks"), "No such file or directory"},
                                                 {dir_.File("folder"), "Is a directory"}};
    for (const auto& [answer, reason] : cases) {
        SCOPED_TRACE(answer.toStdString());
        dialogs_.Messages.clear();
        dialogs_.SaveAnswers = {answer};
        Child<QToolButton>(form, "SpButIcs")->click();
        // The path, then the system's reason.
        ASSERT_EQ(Messages().size(), 1);
        EXPECT_TRUE(Messages()[0].startsWith("Error|Ошибка записи календаря в файл:\r\n" + answer + ".ics\r\n"))
            << Messages()[0].toStdString();
        EXPECT_GT(Messages()[0].section("\r\n", 2).size(), 5) << Messages()[0].toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(dir_.File("missing")));
    EXPECT_TRUE(QFileInfo(dir_.File("folder.ics")).isDir());
    EXPECT_EQ(QDir(dir_.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

// A year past 2999 does not fit the file: a message and no dialog.
TEST_F(IcsButtonTest, YearsWithoutAFile)
{
    TForm1& form = Start();
    struct Case {
        const char* year;
        QString message;
    };
    const Case cases[] = {
        {"3000", "Information|Календарь *.ics можно записать только для годов с 1582 по 2999."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        Child<QLineEdit>(form, "EdYear")->setText(QString::fromUtf8(c.year));
        dialogs_.Messages.clear();
        dialogs_.LastSaveFilter.clear();
        dialogs_.SaveAnswers = {dir_.File("weeks")};
        Child<QToolButton>(form, "SpButIcs")->click();
        EXPECT_EQ(Messages(), QStringList{c.message});
        EXPECT_TRUE(dialogs_.LastSaveFilter.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(dir_.File("weeks.ics")));
    }
}

}  // namespace
