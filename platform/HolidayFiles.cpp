// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/HolidayFiles.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <map>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <utility>

#include "platform/Files.h"

// The shipped years are linked in from a static library: register them
// before use.
static void InitShippedYears()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(holidays);
        return true;
    }();
    (void)done;
}

namespace platform {

namespace {

// A year's file lists a few dozen days; anything near this is no calendar.
constexpr qint64 kMaxFileBytes = 1024 * 1024;
constexpr int kMaxHolidays = 100;

// The file `name` cannot be used, for `reason`.
Failure Refused(const QString& name, const QString& reason)
{
    return Failure{name, reason};
}

bool IsAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// "MM.DD" of `year`, two digits each; an invalid QDate for anything else.
QDate DayOfYear(QStringView text, int32_t year)
{
    if (text.size() != 5 || text[2] != QLatin1Char('.'))
        return {};
    for (const qsizetype i : {0, 1, 3, 4})
        if (!IsAsciiDigit(text[i]))
            return {};
    const int month = text.first(2).toInt();  // [0, 99]
    const int day = text.last(2).toInt();     // [0, 99]
    return QDate(year, month, day);
}

// A small positive number, or 0 when `text` is none.
int32_t PositiveNumber(QStringView text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value > 0 && value <= 1000000 ? value : 0;
}

}  // namespace

Result<TProductionCalendar> ParseHolidayCalendar(const QByteArray& data, const QString& name, int32_t year)
{
    if (data.trimmed().isEmpty())
        return Refused(name, QStringLiteral("файл пуст"));

    TProductionCalendar calendar;
    calendar.Year = year;
    std::set<int32_t> holidayIds;
    std::set<int32_t> usedIds;
    std::set<std::pair<int32_t, int32_t>> dates;
    bool sawRoot = false;

    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Comment) {
            if (calendar.Decree.empty())
                calendar.Decree = xml.text().toString().simplified().toStdString();
            continue;
        }
        if (token == QXmlStreamReader::DTD)
            return Refused(name, QStringLiteral("объявление DTD не допускается"));
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attrs = xml.attributes();
        const QStringView element = xml.name();
        if (!sawRoot) {
            if (element != QLatin1String("calendar"))
                return Refused(name, QStringLiteral("нет элемента calendar"));
            sawRoot = true;
            bool isNumber = false;
            const int fileYear = attrs.value(QLatin1String("year")).toInt(&isNumber);
            if (!isNumber || fileYear != year)
                return Refused(name, QStringLiteral("календарь не %1 года").arg(year));
            const QStringView country = attrs.value(QLatin1String("country"));
            if (!country.isEmpty() && country != QLatin1String("ru"))
                return Refused(name, QStringLiteral("календарь не России (country=\"%1\")").arg(country));
            continue;
        }
        if (element == QLatin1String("holiday")) {
            const int32_t id = PositiveNumber(attrs.value(QLatin1String("id")));
            if (id == 0)
                return Refused(name, QStringLiteral("строка %1: праздник без номера").arg(xml.lineNumber()));
            if (!holidayIds.insert(id).second)
                return Refused(name, QStringLiteral("строка %1: праздник %2 назван дважды").arg(xml.lineNumber()).arg(id));
            if (holidayIds.size() > kMaxHolidays)
                return Refused(name, QStringLiteral("слишком много праздников"));
            calendar.Holidays.push_back(
                {id, attrs.value(QLatin1String("title")).toString().simplified().toStdString()});
        } else if (element == QLatin1String("day")) {
            const qint64 line = xml.lineNumber();
            const QDate date = DayOfYear(attrs.value(QLatin1String("d")), year);
            if (!date.isValid())
                return Refused(name, QStringLiteral("строка %1: нет такого дня \"%2\"")
                                         .arg(line)
                                         .arg(attrs.value(QLatin1String("d"))));
            if (!dates.insert({date.month(), date.day()}).second)
                return Refused(name, QStringLiteral("строка %1: день %2 указан дважды")
                                         .arg(line)
                                         .arg(date.toString(QStringLiteral("dd.MM"))));
            const QStringView type = attrs.value(QLatin1String("t"));
            TProductionCalendar::Day day;
            day.Month = date.month();
            day.Day = date.day();
            if (type == QLatin1String("1"))
                day.Type = TProductionCalendar::DayType::DayOff;
            else if (type == QLatin1String("2"))
                day.Type = TProductionCalendar::DayType::Shortened;
            else if (type == QLatin1String("3"))
                day.Type = TProductionCalendar::DayType::Working;
            else
                return Refused(name, QStringLiteral("строка %1: неизвестный тип дня \"%2\"").arg(line).arg(type));
            if (attrs.hasAttribute(QLatin1String("h"))) {
                day.HolidayId = PositiveNumber(attrs.value(QLatin1String("h")));
                if (day.HolidayId == 0)
                    return Refused(name, QStringLiteral("строка %1: неверный номер праздника").arg(line));
                usedIds.insert(day.HolidayId);
            }
            if (attrs.hasAttribute(QLatin1String("f"))) {
                const QDate from = DayOfYear(attrs.value(QLatin1String("f")), year);
                if (!from.isValid())
                    return Refused(name, QStringLiteral("строка %1: нет такого дня \"%2\"")
                                             .arg(line)
                                             .arg(attrs.value(QLatin1String("f"))));
                day.FromMonth = from.month();
                day.FromDay = from.day();
            }
            calendar.Days.push_back(day);
        }
        // Other elements, which other programs may add, are passed over.
    }
    if (xml.hasError())
        return Refused(name, QStringLiteral("строка %1: %2").arg(xml.lineNumber()).arg(xml.errorString()));
    if (!sawRoot)
        return Refused(name, QStringLiteral("нет элемента calendar"));
    for (const int32_t id : usedIds)
        if (!holidayIds.count(id))
            return Refused(name, QStringLiteral("праздник %1 не описан в holidays").arg(id));

    return calendar;
}

namespace {

Result<TProductionCalendar> ReadAndParse(const QString& path, int32_t year)
{
    QByteArray data;
    if (path.startsWith(QLatin1Char(':'))) {
        InitShippedYears();
        // A resource the program carries: no FIFO or device can be there.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
            return Refused(path, QStringLiteral("не удаётся прочитать"));
        data = file.readAll();
    } else {
        const QFileInfo info(path);
        if (!info.exists())
            return Refused(path, QStringLiteral("файла нет"));
        if (!info.isFile())
            return Refused(path, QStringLiteral("это не обычный файл"));
        if (info.size() > kMaxFileBytes)
            return Refused(path, QStringLiteral("файл больше 1 МБ"));
        if (!ReadWholeFile(path, data, kMaxFileBytes))
            return Refused(path, QStringLiteral("не удаётся прочитать"));
    }
    return ParseHolidayCalendar(data, path, year);
}

// What identifies one content of a file on disk: any save (in place or by
// a rename over it) changes the inode or the change time.  A resource
// never changes.
struct FileIdentity {
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    timespec Modified{};
    timespec Changed{};

    bool operator==(const FileIdentity& o) const
    {
        return Exists == o.Exists && Device == o.Device && Inode == o.Inode && Size == o.Size &&
               Modified.tv_sec == o.Modified.tv_sec && Modified.tv_nsec == o.Modified.tv_nsec &&
               Changed.tv_sec == o.Changed.tv_sec && Changed.tv_nsec == o.Changed.tv_nsec;
    }
};

FileIdentity IdentityOf(const QString& path)
{
    FileIdentity id;
    if (path.startsWith(QLatin1Char(':')))
        return id;
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return id;
    id.Exists = true;
    id.Device = st.st_dev;
    id.Inode = st.st_ino;
    id.Size = st.st_size;
    id.Modified = st.st_mtim;
    id.Changed = st.st_ctim;
    return id;
}

struct ParsedFile {
    FileIdentity Identity;
    Result<TProductionCalendar> Read;
};

}  // namespace

Result<TProductionCalendar> ReadHolidayCalendarFile(const QString& path, int32_t year)
{
    // A grid redraws its month many times; the file behind it is parsed once
    // a run, and again only when it changed on disk.
    static std::mutex mutex;
    static std::map<std::pair<QString, int32_t>, ParsedFile> parsed;
    const FileIdentity identity = IdentityOf(path);
    const auto key = std::make_pair(path, year);
    {
        const std::lock_guard lock(mutex);
        const auto it = parsed.find(key);
        if (it != parsed.end() && it->second.Identity == identity)
            return it->second.Read;
    }
    Result<TProductionCalendar> result = ReadAndParse(path, year);
    // Only what was read from the file as it was looked at is kept: a file
    // replaced in between is read again next time.
    if (IdentityOf(path) == identity) {
        const std::lock_guard lock(mutex);
        if (parsed.size() >= 256)  // a few years are in use at a time
            parsed.clear();
        parsed.insert_or_assign(key, ParsedFile{identity, result});
    }
    return result;
}

QString UserHolidayFilePath(const QString& dataDir, int32_t year)
{
    return dataDir + QStringLiteral("/holidays/ru-%1.xml").arg(year);
}

HolidaySource LoadHolidayCalendar(const QString& dataDir, int32_t year)
{
    HolidaySource source;
    // Years before the list of 2005 get no marks from the rules at all.
    const QString rulesOnly = year < kFirstRulesYear
                                  ? QStringLiteral("праздники не отмечаются: правила Трудового кодекса - с %1 года")
                                        .arg(kFirstRulesYear)
                                  : QStringLiteral("только правила Трудового кодекса");
    const QString userPath = UserHolidayFilePath(dataDir, year);
    const QString shippedPath = QStringLiteral(":/holidays/ru-%1.xml").arg(year);
    InitShippedYears();
    const bool fromUser = !dataDir.isEmpty() && QFileInfo(userPath).exists();
    if (!fromUser && !QFile::exists(shippedPath)) {
        source.Description = rulesOnly;
        return source;
    }
    Result<TProductionCalendar> file = ReadHolidayCalendarFile(fromUser ? userPath : shippedPath, year);
    if (!file) {
        source.Description = rulesOnly;
        source.Warning = QStringLiteral("Календарь праздников не прочитан, %1 год отмечен только по "
                                        "правилам Трудового кодекса.\n%2")
                             .arg(year)
                             .arg(file.Text());
        return source;
    }
    QString text = QStringLiteral("производственный календарь %1").arg(year);
    if (fromUser)
        text += QStringLiteral(" из файла ") + userPath;
    if (!file.Value().Decree.empty())
        text += QStringLiteral(" (") + QString::fromStdString(file.Value().Decree) + QLatin1Char(')');
    source.Description = text;
    source.Calendar = std::move(file.Value());
    return source;
}

}  // namespace platform
