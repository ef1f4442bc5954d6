#include "MainData.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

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

namespace {
void ForgetFilledYear();
}

void ResetProgramState()
{
    SelYear = SelMonth = NowYear = NowMonth = NowDay = 0;
    ExeDir.clear();
    IniFileName.clear();
    ArrYear.clear();
    ForgetFilledYear();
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

std::string DayCellText(std::string_view day, bool hasNote)
{
    std::string text(day);
    if (hasNote)
        text += NoteMarker;
    return text;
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

// ---------------------------------------------------------------- page copies

namespace {

template <size_t... Piece>
inline void CopyPieces(unsigned char* to, const unsigned char* from, std::index_sequence<Piece...>)
{
    (std::memcpy(to + Piece * 64, from + Piece * 64, 64), ...);
}

// Copies a page in 64-byte pieces the compiler writes out inline: laying
// out a month is mostly this copy, and for a page's 576 bytes it is about
// twice as fast as a call of the library's memcpy.
inline void CopyPage(TMonthPage& to, const TMonthPage& from)
{
    static_assert(sizeof(TMonthPage) % 64 == 0);
    CopyPieces(reinterpret_cast<unsigned char*>(&to), reinterpret_cast<const unsigned char*>(&from),
               std::make_index_sequence<sizeof(TMonthPage) / 64>{});
}

}  // namespace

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

// Numbers a day: SemWeek and StudyWeek lie side by side, so one store
// writes both.
inline void Number(TDayDesc& day, int32_t semWeek, int32_t studyWeek)
{
    static_assert(offsetof(TDayDesc, StudyWeek) == offsetof(TDayDesc, SemWeek) + sizeof(int32_t));
    const int32_t pair[2] = {semWeek, studyWeek};
    std::memcpy(&day.SemWeek, pair, sizeof pair);
}

// Runs the semester marking over the days of `year` for one semester, with
// the result of MarkSemester on every day in order, the running state left
// in `sem` at the year's end included.
//
// The numbers only change on Sundays and at the start date, so a counting
// semester is numbered a week at a time; a semester that is neither armed
// nor counting waits for its start date, which a year holds at most once.
void MarkYear(TArrYear& year, TSemester& sem)
{
    // Days of the year are counted from 0 here.
    int32_t monthStart[13];  // the 1st of month index m; monthStart[12] is the year's length
    monthStart[0] = 0;
    for (size_t m = 0; m < 12; ++m)
        monthStart[m + 1] = monthStart[m] + static_cast<int32_t>(year[m].size());
    const int32_t days = monthStart[12];  // 365 or 366
    int32_t start = -1;                   // the start date, -1 when the year has none
    if (sem.StartMonth >= 1 && sem.StartMonth <= 12 && sem.StartDay >= 1 &&
        sem.StartDay <= monthStart[sem.StartMonth] - monthStart[sem.StartMonth - 1])
        start = monthStart[sem.StartMonth - 1] + sem.StartDay - 1;  // [0, 365]

    // The semester in locals: the day records written below cannot change it.
    const int32_t weeks = sem.Weeks;
    const int32_t firstWeek = sem.FirstWeek;
    uint8_t armed = sem.Armed;
    uint8_t counting = sem.Counting;
    int32_t weeksLeft = sem.WeeksLeft;
    int32_t studyWeek = sem.CurStudyWeek;

    size_t month = 0;  // month index of the last day looked at; only moves forward
    auto dayAt = [&](int32_t q) -> TDayDesc& {
        while (q >= monthStart[month + 1])
            ++month;
        return year[month][static_cast<size_t>(q - monthStart[month])];
    };

    int32_t p = 0;  // the first day not yet run, [0, days]
    while (p < days) {
        if (!armed && !counting) {
            if (start < p)
                break;  // nothing happens to the year's end
            p = start;
        }
        if (p == start) {
            weeksLeft = weeks;
            armed = 1;
            counting = 0;
        }
        TDayDesc& day = dayAt(p);
        // An armed semester still counting (a record left over from an
        // earlier build) numbers its weekend days one at a time.
        bool oneDay = false;
        if (armed) {
            if (!day.IsWeekend) {
                armed = 0;
                counting = 1;
                studyWeek = firstWeek;
            } else if (counting) {
                oneDay = true;
            } else {
                ++p;
                continue;
            }
        }
        if (weeksLeft <= 0 || oneDay) {
            // One day at a time: with no week left it is the last one.
            Number(day, weeks + 1 - weeksLeft, studyWeek);
            if (day.IsSunday) {
                weeksLeft -= 1;
                studyWeek = studyWeek + 1 > 2 ? 1 : studyWeek + 1;
            }
            if (weeksLeft <= 0)
                counting = 0;
            ++p;
            continue;
        }
        // Counting runs to the Sunday that closes its last week, the year's
        // end, or the day before the start date, which begins anew.  The
        // numbers change after each Sunday.
        int32_t toSunday = (8 - day.WeekDay) % 7;  // [0, 6]
        const int64_t lastWeekEnd = int64_t{p} + toSunday + 7 * (int64_t{weeksLeft} - 1);
        int32_t last = static_cast<int32_t>(std::min<int64_t>(lastWeekEnd, days - 1));
        if (start > p && start <= last)
            last = start - 1;
        int32_t semWeek = weeks + 1 - weeksLeft;
        for (int32_t q = p; q <= last;) {
            TDayDesc* d = &dayAt(q);
            const int32_t end = std::min(last + 1, monthStart[month + 1]);
            for (; q < end; ++q, ++d) {
                Number(*d, semWeek, studyWeek);
                if (toSunday-- == 0) {
                    weeksLeft -= 1;
                    studyWeek = studyWeek + 1 > 2 ? 1 : studyWeek + 1;
                    semWeek = weeks + 1 - weeksLeft;
                    toSunday = 6;
                }
            }
        }
        if (weeksLeft <= 0)
            counting = 0;
        p = last + 1;
    }

    sem.Armed = armed;
    sem.Counting = counting;
    sem.WeeksLeft = weeksLeft;
    sem.CurStudyWeek = studyWeek;
}

}  // namespace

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
            Named(Number(RowOf(WeekDay{k})), 1).Assign(NameOf(WeekDay{k}));
    }
};

// The weekday rows and day numbers of a month depend only on its length and
// the weekday of its 1st: 4 x 7 possible layouts, each made once, from the
// first month of its kind met.
const TMonthPage& DaysLayout(const PageTemplates& templates, const TArrMonth& days)
{
    static TMonthPage layouts[4][8];
    static bool made[4][8] = {};
    const size_t length = days.size() - 28;  // [0, 3]
    const int32_t firstWeekDay = days[0].WeekDay;  // [1, 7]
    TMonthPage& page = layouts[length][firstWeekDay];
    if (!made[length][firstWeekDay]) {
        page = templates.Named;
        int col = 2;  // [2, 7]: column 1 holds the weekday names
        for (const TWeekColumn& column : WeekColumns(days)) {
            for (int32_t d = column.FirstDay; d <= column.LastDay; ++d) {
                const DayRow row = RowOf(WeekDayOf(days[static_cast<size_t>(d - 1)]));
                PutNumber(page(Number(row), col), d);
            }
            ++col;
        }
        made[length][firstWeekDay] = true;
    }
    return page;
}

// A month as the builder makes it: 28 to 31 days, weekdays 1 to 7.
bool IsBuiltMonth(const TArrMonth& days)
{
    return days.size() >= 28 && days.size() <= 31 && days[0].WeekDay >= 1 && days[0].WeekDay <= 7;
}

// The labels and numbers of the two semester rows of a page, from its
// month's week columns: each column shows its first semester day's numbers,
// and the labels stand only on a page that has one.
void PutSemesterRows(TMonthPage& page, const TMonthColumns& columns)
{
    bool any = false;
    int col = 2;  // [2, 7]
    for (const TWeekColumn& column : columns) {
        if (column.SemWeek > 0) {
            PutNumber(page(8, col), column.StudyWeek);
            PutNumber(page(9, col), column.SemWeek);
            any = true;
        }
        ++col;
    }
    if (any) {
        PutLabel(page(8, 1), "*", 1);
        PutLabel(page(9, 1), "**", 2);
    }
}

const PageTemplates& Templates()
{
    static const PageTemplates templates;
    return templates;
}

}  // namespace

TMonthColumns WeekColumns(const TArrMonth& days)
{
    TMonthColumns out;
    const auto n = static_cast<int32_t>(days.size());
    if (n == 0)
        return out;
    // A Sunday closes its column: the first column runs from the 1st to the
    // first Sunday, every later one from a Monday for seven days; the last
    // stops at the month's end.
    const int32_t weekDay = days[0].WeekDay;                     // 1 = Sunday
    int32_t last = weekDay >= 2 && weekDay <= 7 ? 8 - weekDay : 0;  // [0, 6]
    for (int32_t first = 0; first < n && out.Count < 6; first = last + 1, last += 7) {
        if (last >= n)
            last = n - 1;
        TWeekColumn& column = out.Columns[out.Count++];
        column.FirstDay = first + 1;
        column.LastDay = last + 1;
        column.WeekOfYear = days[static_cast<size_t>(first)].WeekOfYear;
        column.SemWeek = 0;
        column.StudyWeek = 0;
        for (int32_t d = first; d <= last; ++d) {
            const TDayDesc& day = days[static_cast<size_t>(d)];
            if (day.SemWeek > 0) {
                column.SemWeek = day.SemWeek;
                column.StudyWeek = day.StudyWeek;
                break;
            }
        }
    }
    return out;
}

int ColumnOfDay(const TMonthColumns& columns, int32_t day)
{
    for (int k = 0; k < columns.Count; ++k)
        if (day >= columns.Columns[k].FirstDay && day <= columns.Columns[k].LastDay)
            return k;
    return -1;
}

bool ColumnNumber(const TWeekColumn& column, WeekNumbering numbering, int32_t& number)
{
    switch (numbering) {
    case WeekNumbering::OfYear:
        number = column.WeekOfYear;
        return true;
    case WeekNumbering::InSemester:
        number = column.SemWeek;
        return column.SemWeek > 0;
    case WeekNumbering::Study:
        number = column.StudyWeek;
        return column.SemWeek > 0;
    }
    return false;
}

// ---------------------------------------------------------------- built years

namespace {

bool SameSemester(const TSemester& a, const TSemester& b)
{
    return a.StartDay == b.StartDay && a.StartMonth == b.StartMonth && a.Weeks == b.Weeks &&
           a.FirstWeek == b.FirstWeek && a.WeeksIndex == b.WeeksIndex &&
           a.FirstWeekIndex == b.FirstWeekIndex && a.Armed == b.Armed && a.Counting == b.Counting &&
           a.WeeksLeft == b.WeeksLeft && a.CurStudyWeek == b.CurStudyWeek;
}

// A year as the builder made it for one pair of semester records: its days,
// the semesters' running state at its end, and what the grid and the
// outputs read of each month: its week columns and its page with the
// semester rows.  All of it depends only on the leap flag, the weekday of
// 1 January and the records, so a year of a kind met before, with the
// semesters unchanged, is a copy; typing through the years meets the
// fourteen kinds again and again.
struct TReadyYear {
    uint64_t Making = 0;  // which making of the builder this is; 0: none yet
    TSemester FirstIn{};
    TSemester SecondIn{};
    TSemester FirstOut{};
    TSemester SecondOut{};
    TArrYear Days;
    TMonthColumns Columns[12];
    const TMonthPage* Plain[12] = {};  // the pages without the semester rows
    TMonthPage Pages[12];              // with the semester rows
};

uint64_t Makings = 0;  // entries made so far

// The entry the last FillYear copied, its making, and the month arrays it
// filled.  Only the builder writes the year model, so a month of ArrYear
// whose array is one of these still holds the entry's days, as long as the
// entry has not been made again since.
const TReadyYear* Filled = nullptr;
uint64_t FilledMaking = 0;
const TDayDesc* FilledMonths[12] = {};

void ForgetFilledYear()
{
    Filled = nullptr;
}

const TReadyYear& ReadyYear(bool leap, int32_t firstWeekDay)
{
    static TReadyYear cache[2][8];  // [leap][weekday of 1 January]
    TReadyYear& built = cache[leap ? 1 : 0][firstWeekDay];
    if (built.Making != 0 && SameSemester(built.FirstIn, Sem1) && SameSemester(built.SecondIn, Sem2))
        return built;
    built.FirstIn = Sem1;
    built.SecondIn = Sem2;
    const TArrYear& plain = PlainYear(leap, firstWeekDay);
    built.Days.resize(12);
    for (size_t m = 0; m < 12; ++m)
        built.Days[m].assign(plain[m].begin(), plain[m].end());  // keeps the capacity
    // On a day both semesters count, the first semester's numbers stand:
    // the second is marked first.
    built.SecondOut = Sem2;
    built.FirstOut = Sem1;
    MarkYear(built.Days, built.SecondOut);
    MarkYear(built.Days, built.FirstOut);
    for (size_t m = 0; m < 12; ++m) {
        built.Columns[m] = WeekColumns(built.Days[m]);
        built.Plain[m] = &DaysLayout(Templates(), built.Days[m]);
        CopyPage(built.Pages[m], *built.Plain[m]);
        PutSemesterRows(built.Pages[m], built.Columns[m]);
    }
    built.Making = ++Makings;
    return built;
}

// The entry month index m of ArrYear was filled from, or nullptr.
const TReadyYear* FilledFrom(size_t m)
{
    if (Filled && Filled->Making == FilledMaking && FilledMonths[m] == ArrYear[m].data())
        return Filled;
    return nullptr;
}

}  // namespace

void FillYear(bool leap, int32_t firstWeekDay, TArrYear& year)
{
    if (firstWeekDay < 1 || firstWeekDay > 7)
        firstWeekDay = 1;
    const TReadyYear& built = ReadyYear(leap, firstWeekDay);
    year.resize(12);
    for (size_t m = 0; m < 12; ++m) {
        year[m].assign(built.Days[m].begin(), built.Days[m].end());  // keeps the capacity
        FilledMonths[m] = year[m].data();
    }
    Filled = &built;
    FilledMaking = built.Making;
    Sem2 = built.SecondOut;
    Sem1 = built.FirstOut;
}

const TMonthColumns& MonthColumns(int32_t month)
{
    static const TMonthColumns none{};
    static TMonthColumns made;
    if (month < 1 || month > 12 || ArrYear.size() < 12)
        return none;
    const size_t m = static_cast<size_t>(month - 1);
    if (const TReadyYear* built = FilledFrom(m))
        return built->Columns[m];
    made = WeekColumns(ArrYear[m]);
    return made;
}

void FillMonthPage(int32_t month, TMonthPage& page)
{
    if (month < 1 || month > 12 || ArrYear.size() < 12) {
        CopyPage(page, Templates().Blank);  // no such month, or no year built yet
        return;
    }
    const size_t m = static_cast<size_t>(month - 1);
    const TArrMonth& days = ArrYear[m];
    if (!IsBuiltMonth(days)) {
        CopyPage(page, Templates().Blank);
        return;
    }
    const bool semesterRows = WithSemInfo > 0;
    if (const TReadyYear* built = FilledFrom(m)) {
        CopyPage(page, semesterRows ? built->Pages[m] : *built->Plain[m]);
        return;
    }
    CopyPage(page, DaysLayout(Templates(), days));
    if (semesterRows)
        PutSemesterRows(page, WeekColumns(days));
}
