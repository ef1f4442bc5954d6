#include "MainData.h"

#include <charconv>
#include <cstdint>
#include <cstring>

// ---------------------------------------------------------------- tables

const char* const WeekDayNames[8] = {"", "Вс", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб"};

const TMonthDesc MonthDescs[13] = {
    {"", 0},
    {"01 ( ЯНВАРЬ / СІЧЕНЬ )", 31},
    {"02 ( ФЕВРАЛЬ / ЛЮТИЙ )", 28},
    {"03 ( МАРТ / БЕРЕЗЕНЬ )", 31},
    {"04 ( АПРЕЛЬ / КВІТЕНЬ )", 30},
    {"05 ( МАЙ / ТРАВЕНЬ )", 31},
    {"06 ( ИЮНЬ / ЧЕРВЕНЬ )", 30},
    {"07 ( ИЮЛЬ / ЛИПЕНЬ )", 31},
    {"08 ( АВГУСТ / СЕРПЕНЬ )", 31},
    {"09 ( СЕНТЯБРЬ / ВЕРЕСЕНЬ )", 30},
    {"10 ( ОКТЯБРЬ / ЖОВТЕНЬ )", 31},
    {"11 ( НОЯБРЬ / ЛИСТОПАД )", 30},
    {"12 ( ДЕКАБРЬ / ГРУДЕНЬ )", 31},
};

const TDowRow DowRows[8] = {{0, 0}, {1, 7}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 6}};

const char* const YearTooSmallMessage = "Запрошенный год должен быть\r\nбольше или равен 1582 году.";
const char* const NotesFolderName = "NOTEs";
const char* const NoteMarker = " #";

// ---------------------------------------------------------------- state

int32_t SelYear = 0;
int32_t SelMonth = 0;
int32_t NowYear = 0;
int32_t NowMonth = 0;
int32_t NowDay = 0;
std::string ExeDir;
std::string IniFileName;
TArrYear ArrYear;
TMonthPage MonthPage;
TSemester Sem1{};
TSemester Sem2{};
int32_t ShowMode = 0;
int32_t WithSemInfo = 0;
std::string NoteDay;
std::string NoteMonth;
std::string NoteYear;
std::string NoteFileName;

void ResetProgramState()
{
    SelYear = SelMonth = NowYear = NowMonth = NowDay = 0;
    ExeDir.clear();
    IniFileName.clear();
    ArrYear.clear();
    MonthPage = TMonthPage{};
    Sem1 = TSemester{};
    Sem2 = TSemester{};
    ShowMode = 0;
    WithSemInfo = 0;
    NoteDay.clear();
    NoteMonth.clear();
    NoteYear.clear();
    NoteFileName.clear();
}

// ---------------------------------------------------------------- helpers

void TPageCell::Assign(std::string_view s)
{
    // Keep the first two UTF-8 characters; a continuation byte never starts one.
    size_t n = 0;
    int chars = 0;
    while (n < s.size()) {
        if ((static_cast<unsigned char>(s[n]) & 0xC0) != 0x80) {
            if (chars == 2)
                break;
            ++chars;
        }
        ++n;
    }
    if (n > sizeof Text)  // malformed input: never overrun the slots
        n = sizeof Text;
    std::memcpy(Text, s.data(), n);
    Len = static_cast<uint8_t>(n);
}

std::string IntToStr(int64_t value)
{
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

bool StrToInt32(std::string_view text, int32_t& value)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size())
        return false;
    int64_t v = 0;  // stays below 2^32 + 10 while digits are read
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
        if (v > int64_t{INT32_MAX} + 1)
            return false;
    }
    if (negative)
        v = -v;
    if (v > INT32_MAX || v < INT32_MIN)
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

std::string NotePath(std::string_view exeDir, std::string_view year, std::string_view month,
                     std::string_view day)
{
    std::string path;
    path.reserve(exeDir.size() + year.size() + month.size() + day.size() + 16);
    path.append(exeDir);
    path += PathDelim;
    path += NotesFolderName;
    path += PathDelim;
    path.append(year);
    path += '-';
    path.append(month);
    path += '-';
    path.append(day);
    path += ".txt";
    return path;
}

// ---------------------------------------------------------------- year builder

bool IsLeapYear(int64_t y)
{
    return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
}

// Days from 1970-01-01 to 1 January of `y` in the proleptic Gregorian
// calendar (after H. Hinnant's days_from_civil, for month 1, day 1).
static int64_t DaysToNewYear(int64_t y)
{
    // January counts as month 11 of the previous March-based year.
    y -= 1;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;                 // [0, 399]
    const int64_t doy = (153 * (1 + 9) + 2) / 5;       // 306: 1 Jan after 1 Mar
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;  // [0, 146096]
    // |era| < 2^23 for 32-bit years, so era * 146097 stays far inside 64 bits.
    return era * 146097 + doe - 719468;
}

int32_t WeekDayOfNewYear(int64_t y)
{
    const int64_t days = DaysToNewYear(y);
    // 1970-01-01 was a Thursday, weekday 5 when Sunday is 1.
    int64_t w = (days + 4) % 7;  // [-6, 6]
    if (w < 0)
        w += 7;                  // [0, 6], 0 = Sunday
    return static_cast<int32_t>(w) + 1;
}

bool CalcYear(int32_t year)
{
    if (year < LowestYear)
        return false;
    FillYear(IsLeapYear(year), WeekDayOfNewYear(year), ArrYear);
    return true;
}

void MarkSemester(TDayDesc& day, TSemester& sem)
{
    if (day.Day == sem.StartDay && day.Month == sem.StartMonth) {
        sem.WeeksLeft = sem.Weeks;
        sem.Armed = 1;
        sem.Counting = 0;
    }
    if (sem.Armed && !day.IsWeekend) {
        sem.Armed = 0;
        sem.Counting = 1;
        sem.CurStudyWeek = sem.FirstWeek;
    }
    if (sem.Counting) {
        day.SemWeek = sem.Weeks + 1 - sem.WeeksLeft;
        if (day.IsSunday)
            sem.WeeksLeft -= 1;
        day.StudyWeek = sem.CurStudyWeek;
        if (day.IsSunday) {
            sem.CurStudyWeek += 1;
            if (sem.CurStudyWeek > 2)
                sem.CurStudyWeek = 1;
        }
        if (sem.WeeksLeft <= 0)
            sem.Counting = 0;
    }
}

namespace {

// The days of a year without semester numbers depend only on the leap flag
// and the weekday of 1 January: fourteen possible years, each built once.
const TArrYear& PlainYear(bool leap, int32_t firstWeekDay)
{
    static TArrYear cache[2][8];
    TArrYear& year = cache[leap ? 1 : 0][firstWeekDay];
    if (!year.empty())
        return year;
    year.resize(12);
    int32_t dayNo = 1;               // [1, 366]
    int32_t weekNo = 1;              // [1, 54]
    int32_t weekDay = firstWeekDay;  // [1, 7]
    for (int32_t m = 1; m <= 12; ++m) {
        const int32_t len = MonthDescs[m].Days + ((m == 2 && leap) ? 1 : 0);
        TArrMonth& month = year[static_cast<size_t>(m - 1)];
        month.resize(static_cast<size_t>(len));
        for (int32_t d = 1; d <= len; ++d) {
            TDayDesc& day = month[static_cast<size_t>(d - 1)];
            day = TDayDesc{};
            day.DayOfYear = dayNo;
            day.Month = m;
            day.Day = d;
            day.WeekDay = weekDay;
            day.IsWeekend = (weekDay == 1 || weekDay == 7) ? 1 : 0;
            day.IsSunday = weekDay == 1 ? 1 : 0;
            day.WeekOfYear = weekNo;  // a Sunday belongs to the week it closes
            if (day.IsSunday)
                ++weekNo;
            ++dayNo;
            if (++weekDay == 8)
                weekDay = 1;
        }
    }
    return year;
}

// Runs MarkSemester over the days of `year` for one semester.  A semester
// that is neither armed nor counting changes nothing until its start date,
// which a year holds at most once, and nothing after it has stopped
// counting: only that stretch of days is visited.
void MarkYear(TArrYear& year, TSemester& sem)
{
    size_t m = 0;
    size_t d = 0;
    const bool fresh = !sem.Armed && !sem.Counting;
    if (fresh) {
        if (sem.StartMonth < 1 || sem.StartMonth > 12)
            return;
        m = static_cast<size_t>(sem.StartMonth - 1);
        if (sem.StartDay < 1 || static_cast<size_t>(sem.StartDay) > year[m].size())
            return;
        d = static_cast<size_t>(sem.StartDay - 1);
    }
    for (; m < 12; ++m, d = 0) {
        TArrMonth& month = year[m];
        for (; d < month.size(); ++d) {
            MarkSemester(month[d], sem);
            if (fresh && !sem.Armed && !sem.Counting)
                return;  // the start date lies behind: nothing more to number
        }
    }
}

}  // namespace

void FillYear(bool leap, int32_t firstWeekDay, TArrYear& year)
{
    if (firstWeekDay < 1 || firstWeekDay > 7)
        firstWeekDay = 1;
    const TArrYear& plain = PlainYear(leap, firstWeekDay);
    year.resize(12);
    for (size_t m = 0; m < 12; ++m)
        year[m].assign(plain[m].begin(), plain[m].end());  // keeps the capacity
    // On a day both semesters count, the first semester's numbers stand:
    // the second is marked first.
    MarkYear(year, Sem2);
    MarkYear(year, Sem1);
}

// ---------------------------------------------------------------- month page

namespace {

inline void PutNumber(TPageCell& cell, int32_t value)
{
    const auto v = static_cast<uint32_t>(value);
    if (v < 10) {
        cell.Len = 1;
        cell.Text[0] = static_cast<char>('0' + v);
    } else if (v < 100) {
        cell.Len = 2;
        cell.Text[0] = static_cast<char>('0' + v / 10);
        cell.Text[1] = static_cast<char>('0' + v % 10);
    } else {
        cell.Assign(IntToStr(value));  // keeps the first two characters
    }
}

inline void PutLabel(TPageCell& cell, const char* text, uint8_t len)  // len <= 2, ASCII
{
    cell.Len = len;
    cell.Text[0] = text[0];
    cell.Text[1] = text[1];
}

inline void PutBlank(TPageCell& cell)
{
    cell.Len = 1;
    cell.Text[0] = ' ';
}

// A page with every cell blank, and one with the weekday names in column 1.
struct PageTemplates {
    TMonthPage Blank;
    TMonthPage Named;
    PageTemplates()
    {
        for (auto& row : Blank.Cells)
            for (auto& cell : row)
                PutBlank(cell);
        Named = Blank;
        for (int k = 1; k <= 7; ++k)
            Named(DowRows[k].Row, 1).Assign(WeekDayNames[k]);
    }
};

// The weekday rows and day numbers of a month depend only on its length and
// the weekday of its 1st: 4 x 7 possible layouts, each made once.
const TMonthPage& DaysLayout(const PageTemplates& templates, size_t length, int32_t firstWeekDay)
{
    static TMonthPage layouts[4][8];
    static bool made[4][8] = {};
    const size_t l = length - 28;  // [0, 3]
    TMonthPage& page = layouts[l][firstWeekDay];
    if (!made[l][firstWeekDay]) {
        page = templates.Named;
        int col = 2;  // [2, 7]: a month spans at most six weeks
        int32_t weekDay = firstWeekDay;
        for (size_t d = 1; d <= length; ++d) {
            const int row = DowRows[weekDay].Row;
            PutNumber(page(row, col), static_cast<int32_t>(d));
            if (row >= 7)
                ++col;
            if (++weekDay == 8)
                weekDay = 1;
        }
        made[l][firstWeekDay] = true;
    }
    return page;
}

}  // namespace

void FillMonthPage(int32_t month, TMonthPage& page)
{
    static const PageTemplates templates;
    if (month < 1 || month > 12 || ArrYear.size() < 12) {
        page = templates.Blank;  // no such month, or no year built yet
        return;
    }
    const TArrMonth& days = ArrYear[static_cast<size_t>(month - 1)];
    if (days.size() < 28 || days.size() > 31 || days[0].WeekDay < 1 || days[0].WeekDay > 7) {
        page = templates.Blank;  // not a month the builder makes
        return;
    }
    page = DaysLayout(templates, days.size(), days[0].WeekDay);

    if (WithSemInfo <= 0)
        return;
    // Each week column shows the numbers of its first day that lies in a
    // semester.  A column runs to the next Sunday; the days of a column share
    // their week of the year, so the first semester day of a column is the
    // one whose week differs from the week last written.
    const size_t n = days.size();
    size_t first = 0;  // first day of the current column
    for (int col = 2; first < n && col <= 7; ++col) {
        const int32_t weekDay = days[first].WeekDay;              // [1, 7]
        size_t last = first + static_cast<size_t>((8 - weekDay) % 7);  // its Sunday
        if (last >= n)
            last = n - 1;
        for (size_t d = first; d <= last; ++d) {
            if (days[d].SemWeek > 0) {
                PutLabel(page(8, 1), "*", 1);
                PutNumber(page(8, col), days[d].StudyWeek);
                PutLabel(page(9, 1), "**", 2);
                PutNumber(page(9, col), days[d].SemWeek);
                break;
            }
        }
        first = last + 1;
    }
}
