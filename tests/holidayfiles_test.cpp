// SPDX-License-Identifier: GPL-3.0-or-later
// Production-calendar files: the shared XML format read into the model, the
// files that cannot be used, where a year's file comes from, and the years
// the program ships, each date against its sources.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <sys/stat.h>
#include <tuple>

#include "platform/HolidayFiles.h"
#include "model/Holidays.h"

namespace {

using platform::LoadHolidayCalendar;
using platform::ParseHolidayCalendar;
using platform::ReadHolidayCalendarFile;
using DayType = TProductionCalendar::DayType;

const QString kFixtures = QStringLiteral(GODNIK_FIXTURES "/holidays/");

void Write(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(data), data.size());
}

QByteArray Fixture(const QString& name)
{
    QFile file(kFixtures + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// The fixture holds every day type: holidays by id, a moved day off with the
// date it came from, a shortened weekday and a shortened Saturday, a working
// Saturday; and a second comment and an element of another program.
TEST(HolidayFile, ReadsEveryDayType)
{
    const platform::Result<TProductionCalendar> result = ReadHolidayCalendarFile(kFixtures + "ru-2030.xml", 2030);
    ASSERT_TRUE(result) << result.Text().toStdString();
    const TProductionCalendar& c = result.Value();
    EXPECT_EQ(c.Year, 2030);
    EXPECT_EQ(c.Decree, "Постановление для проверки от 01.01.2029 № 1");
    ASSERT_EQ(c.Holidays.size(), 3u);
    EXPECT_EQ(c.Holidays[2].Id, 9);
    EXPECT_EQ(c.Holidays[2].Title, "Особый день");

    using Row = std::tuple<int, int, DayType, int, int, int>;
    std::vector<Row> rows;
    for (const auto& d : c.Days)
        rows.emplace_back(d.Month, d.Day, d.Type, d.HolidayId, d.FromMonth, d.FromDay);
    const std::vector<Row> expected = {
        {1, 1, DayType::DayOff, 1, 0, 0},  {1, 7, DayType::DayOff, 2, 0, 0},
        {4, 30, DayType::Shortened, 0, 0, 0}, {5, 2, DayType::DayOff, 0, 1, 5},
        {7, 1, DayType::DayOff, 9, 0, 0},  {11, 2, DayType::Shortened, 0, 0, 0},
        {12, 28, DayType::Working, 0, 0, 0},
    };
    EXPECT_EQ(rows, expected);

    // And the model marks the days so.
    const std::vector<THolidayDay> days = HolidayDaysOfYear(2030, &c);
    EXPECT_EQ(HolidayDayOf(days, 5, 2)->Kind, THolidayKind::MovedDayOff);
    EXPECT_EQ(HolidayDayOf(days, 7, 1)->Name, "Особый день");
    EXPECT_EQ(HolidayDayOf(days, 11, 2)->Kind, THolidayKind::Shortened);
    EXPECT_TRUE(HolidayDayOf(days, 11, 2)->Weekend);
    EXPECT_EQ(HolidayDayOf(days, 12, 28)->Kind, THolidayKind::WorkingDay);
}

// Files that are no calendar of the year: a failure naming the file and the
// reason, never a crash.
TEST(HolidayFile, RefusesWhatIsNoCalendarOfTheYear)
{
    const QByteArray good = Fixture("ru-2030.xml");
    auto replaced = [&](const char* from, const char* to) {
        QByteArray data = good;
        return data.replace(from, to);
    };
    const struct {
        const char* name;
        QByteArray data;
        const char* reason;
    } cases[] = {
        {"damaged", Fixture("damaged.xml"), "строка"},
        {"empty", Fixture("empty.xml"), "файл пуст"},
        {"blank", QByteArray(" \n\t\n"), "файл пуст"},
        {"another year", replaced("year=\"2030\"", "year=\"2031\""), "не 2030 года"},
        {"no year", replaced("year=\"2030\"", "yr=\"2030\""), "не 2030 года"},
        {"another country", replaced("country=\"ru\"", "country=\"by\""), "не России"},
        {"another root", QByteArray("<kalender year=\"2030\"/>"), "нет элемента calendar"},
        {"not xml", QByteArray("d=01.01 t=1"), "строка"},
        {"no such month", replaced("d=\"04.30\"", "d=\"13.01\""), "нет такого дня \"13.01\""},
        {"no such day", replaced("d=\"04.30\"", "d=\"02.29\""), "нет такого дня \"02.29\""},
        {"day in another form", replaced("d=\"04.30\"", "d=\"4.30\""), "нет такого дня"},
        {"day with a blank", replaced("d=\"04.30\"", "d=\"4 .30\""), "нет такого дня"},
        {"day with a sign", replaced("d=\"04.30\"", "d=\"04.+3\""), "нет такого дня"},
        {"day twice", replaced("d=\"04.30\"", "d=\"01.01\""), "день 01.01 указан дважды"},
        {"unknown type", replaced("t=\"3\"", "t=\"4\""), "неизвестный тип дня \"4\""},
        {"no type", replaced(" t=\"3\"", ""), "неизвестный тип дня"},
        {"bad from", replaced("f=\"01.05\"", "f=\"00.05\""), "нет такого дня \"00.05\""},
        {"bad holiday", replaced("h=\"9\"", "h=\"x\""), "неверный номер праздника"},
        {"holiday not listed", replaced("h=\"9\"", "h=\"5\""), "праздник 5 не описан"},
        {"holiday twice", replaced("id=\"9\"", "id=\"2\""), "праздник 2 назван дважды"},
        {"doctype", QByteArray("<!DOCTYPE calendar [<!ENTITY a \"aaaa\">]>") + good.mid(good.indexOf("<calendar")),
         "DTD"},
    };
    for (const auto& c : cases) {
        const platform::Result<TProductionCalendar> result = ParseHolidayCalendar(c.data, QStringLiteral("x/ru-2030.xml"), 2030);
        EXPECT_FALSE(result) << c.name;
        EXPECT_TRUE(result.Text().startsWith(QStringLiteral("x/ru-2030.xml: "))) << c.name;
        EXPECT_TRUE(result.Text().contains(QString::fromUtf8(c.reason)))
            << c.name << ": " << result.Text().toStdString();
    }
}

// Files the program must not or cannot read: no regular file, a huge one.
TEST(HolidayFile, RefusesFilesItMustNotRead)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("ru-2030.xml");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(ReadHolidayCalendarFile(folder, 2030).Text().contains("не обычный файл"));

    const QString fifo = dir.filePath("fifo.xml");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_TRUE(ReadHolidayCalendarFile(fifo, 2030).Text().contains("не обычный файл"));

    const QString huge = dir.filePath("huge.xml");
    Write(huge, Fixture("ru-2030.xml") + QByteArray(1024 * 1024, ' '));
    const platform::Result<TProductionCalendar> result = ReadHolidayCalendarFile(huge, 2030);
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.Text().contains("больше 1 МБ")) << result.Text().toStdString();

    EXPECT_TRUE(ReadHolidayCalendarFile(dir.filePath("none.xml"), 2030).Text().contains("файла нет"));
}

// Where a year's calendar comes from: the user's file, else the shipped
// year, else the rules alone; a file that cannot be used leaves the rules.
TEST(HolidaySource, PrefersTheUsersFileThenTheShippedYear)
{
    QTemporaryDir data;
    const QString folder = data.filePath("holidays");

    platform::HolidaySource source = LoadHolidayCalendar(data.path(), 2026);
    ASSERT_TRUE(source.Calendar);
    EXPECT_TRUE(source.Warning.isEmpty());
    EXPECT_EQ(source.Description,
              "производственный календарь 2026 (Постановление Правительства РФ от 24.09.2025 № 1466 "
              "«О переносе выходных дней в 2026 году»)");

    source = LoadHolidayCalendar(data.path(), 2031);
    EXPECT_FALSE(source.Calendar);
    EXPECT_TRUE(source.Warning.isEmpty());
    EXPECT_EQ(source.Description, "только правила Трудового кодекса");
    // Before 2005 the rules mark nothing, and the source does not claim them.
    EXPECT_EQ(LoadHolidayCalendar(data.path(), 1582).Description,
              "праздники не отмечаются: правила Трудового кодекса - с 2005 года");

    // The user's file replaces the shipped year.
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString userFile = platform::UserHolidayFilePath(data.path(), 2026);
    EXPECT_EQ(userFile, folder + "/ru-2026.xml");
    Write(userFile, "<calendar year=\"2026\"><days><day d=\"06.06\" t=\"3\"/></days></calendar>");
    source = LoadHolidayCalendar(data.path(), 2026);
    ASSERT_TRUE(source.Calendar);
    EXPECT_EQ(source.Calendar->Days.size(), 1u);
    EXPECT_EQ(source.Description, "производственный календарь 2026 из файла " + userFile);

    // A user's year the program does not ship.
    Write(folder + "/ru-2030.xml", Fixture("ru-2030.xml"));
    source = LoadHolidayCalendar(data.path(), 2030);
    ASSERT_TRUE(source.Calendar);
    EXPECT_TRUE(source.Description.endsWith("(Постановление для проверки от 01.01.2029 № 1)"));

    // A damaged file: a warning that names it, and the rules alone.
    Write(userFile, Fixture("damaged.xml"));
    source = LoadHolidayCalendar(data.path(), 2026);
    EXPECT_FALSE(source.Calendar);
    EXPECT_EQ(source.Description, "только правила Трудового кодекса");
    EXPECT_TRUE(source.Warning.contains(userFile + ": ")) << source.Warning.toStdString();

    // No data folder: the shipped year.
    EXPECT_TRUE(LoadHolidayCalendar(QString(), 2025).Calendar);
}

// ---------------------------------------------------------------- shipped years
// Each shipped year against a table typed from its sources (named in the
// file's comments): the days off moved by the decree and the Labour Code,
// the working Saturdays, the shortened days.  The holidays are the law's.

struct Expected {
    THolidayKind kind;
    int fromMonth = 0;
    int fromDay = 0;
};
using YearTable = std::map<std::pair<int, int>, Expected>;

YearTable LawHolidays()
{
    YearTable t;
    for (int d = 1; d <= 8; ++d)
        t[{1, d}] = {THolidayKind::Holiday};
    for (auto md : {std::pair{2, 23}, {3, 8}, {5, 1}, {5, 9}, {6, 12}, {11, 4}})
        t[md] = {THolidayKind::Holiday};
    return t;
}

const std::map<int, YearTable>& ShippedYears()
{
    static const std::map<int, YearTable> years = [] {
        std::map<int, YearTable> y;
        // Decree 1335 of 04.10.2024.
        YearTable y2025 = LawHolidays();
        y2025[{5, 2}] = {THolidayKind::MovedDayOff, 1, 4};
        y2025[{12, 31}] = {THolidayKind::MovedDayOff, 1, 5};
        y2025[{5, 8}] = {THolidayKind::MovedDayOff, 2, 23};
        y2025[{6, 13}] = {THolidayKind::MovedDayOff, 3, 8};
        y2025[{11, 3}] = {THolidayKind::MovedDayOff, 11, 1};
        y2025[{3, 7}] = {THolidayKind::Shortened};
        y2025[{4, 30}] = {THolidayKind::Shortened};
        y2025[{6, 11}] = {THolidayKind::Shortened};
        y2025[{11, 1}] = {THolidayKind::Shortened};  // a working Saturday
        y[2025] = y2025;
        // Decree 1466 of 24.09.2025, and the Labour Code's own moves.
        YearTable y2026 = LawHolidays();
        y2026[{1, 9}] = {THolidayKind::MovedDayOff, 1, 3};
        y2026[{12, 31}] = {THolidayKind::MovedDayOff, 1, 4};
        y2026[{3, 9}] = {THolidayKind::MovedDayOff, 3, 8};
        y2026[{5, 11}] = {THolidayKind::MovedDayOff, 5, 9};
        y2026[{4, 30}] = {THolidayKind::Shortened};
        y2026[{5, 8}] = {THolidayKind::Shortened};
        y2026[{6, 11}] = {THolidayKind::Shortened};
        y2026[{11, 3}] = {THolidayKind::Shortened};
        y[2026] = y2026;
        return y;
    }();
    return years;
}

TEST(ShippedYears, AreThoseOfTheTable)
{
    QStringList shipped = QDir(QStringLiteral(":/holidays")).entryList(QDir::Files, QDir::Name);
    if (shipped.isEmpty()) {
        // The resources register on first use.
        (void)LoadHolidayCalendar(QString(), 2026);
        shipped = QDir(QStringLiteral(":/holidays")).entryList(QDir::Files, QDir::Name);
    }
    QStringList expected;
    for (const auto& [year, table] : ShippedYears())
        expected << QStringLiteral("ru-%1.xml").arg(year);
    EXPECT_EQ(shipped, expected);
}

TEST(ShippedYears, EachDateEqualsItsSources)
{
    for (const auto& [year, table] : ShippedYears()) {
        const platform::Result<TProductionCalendar> file = ReadHolidayCalendarFile(QStringLiteral(":/holidays/ru-%1.xml").arg(year), year);
        ASSERT_TRUE(file) << file.Text().toStdString();
        EXPECT_TRUE(file.Value().Decree.find("Постановление Правительства РФ от") == 0) << year;
        EXPECT_NE(file.Value().Decree.find(std::to_string(year) + " году"), std::string::npos) << year;

        const std::vector<THolidayDay> days = HolidayDaysOfYear(year, &file.Value());
        YearTable got;
        for (const THolidayDay& d : days)
            got[{d.Month, d.Day}] = {d.Kind, d.FromMonth, d.FromDay};
        for (const auto& [md, want] : table) {
            const auto it = got.find(md);
            ASSERT_NE(it, got.end()) << year << "-" << md.first << "-" << md.second;
            EXPECT_EQ(it->second.kind, want.kind) << year << "-" << md.first << "-" << md.second;
            EXPECT_EQ(std::make_pair(it->second.fromMonth, it->second.fromDay),
                      std::make_pair(want.fromMonth, want.fromDay))
                << year << "-" << md.first << "-" << md.second;
        }
        for (const auto& [md, have] : got)
            EXPECT_TRUE(table.count(md)) << "not in the table: " << year << "-" << md.first << "-" << md.second;
    }
}

}  // namespace
