#include "MainData.h"

#include <algorithm>
#include <bit>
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

std::string_view DayOfNoteCell(std::string_view cell)
{
    const std::string_view marker(NoteMarker);
    if (!cell.empty() && cell.back() == marker.back())
        cell.remove_suffix(std::min(cell.size(), marker.size()));
    return cell;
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

// The two semester rows lie one after the other in a page: 14 cells from
// row 8, column 1 to row 9, column 7 (bytes 441 .. 566), and the page's
// padding after them.
constexpr size_t SemesterRowsAt = offsetof(TMonthPage, Cells) + 7 * 7 * sizeof(TPageCell);
static_assert(sizeof(TPageCell) == 9);
static_assert(SemesterRowsAt + 2 * 64 <= sizeof(TMonthPage));

// The semester rows of a page kept apart from it: the 14 cells from byte 0,
// zeros after them (the page's padding), room for the writes that reach past
// the last cell.
struct alignas(64) TSemesterRows {
    unsigned char Bytes[3 * 64] = {};
};

// Copies a page in 64-byte pieces and then, when `rows` is given, its
// semester rows from `rows` over the copy.  The cost of a copy this size is
// the number of stores: the program is built for the baseline x86-64, whose
// 16-byte stores make 36 of a page, so on x86-64 the copy is also compiled
// for AVX2 and AVX-512 (18 and 9 stores) and the loader picks the widest the
// processor has.  Every output lays out each month with this copy.
#if defined(__x86_64__) && defined(__ELF__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target_clones("avx512f", "avx2", "default")))
#endif
void CopyPage(TMonthPage& to, const TMonthPage& from, const TSemesterRows* rows)
{
    static_assert(sizeof(TMonthPage) % 64 == 0);
    auto* const bytes = reinterpret_cast<unsigned char*>(&to);
    CopyPieces(bytes, reinterpret_cast<const unsigned char*>(&from),
               std::make_index_sequence<sizeof(TMonthPage) / 64>{});
    if (rows)
        CopyPieces(bytes + SemesterRowsAt, rows->Bytes, std::make_index_sequence<2>{});
}

inline void CopyPage(TMonthPage& to, const TMonthPage& from)
{
    CopyPage(to, from, nullptr);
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

// A set of days of one year, counted from 0: 366 bits.
class TDaySet {
public:
    // Adds days first .. last; 0 <= first <= last <= 365.
    void Add(int32_t first, int32_t last)
    {
        for (int32_t w = first >> 6; w <= last >> 6; ++w) {  // [0, 5]
            const int32_t lo = std::max(first - w * 64, 0);   // [0, 63]
            const int32_t hi = std::min(last - w * 64, 63);   // [lo, 63]
            Words[w] |= (~uint64_t{0} >> (63 - hi)) & (~uint64_t{0} << lo);
        }
    }
    // Days first .. first + 63 as bits 0 .. 63 (none past the year's end);
    // 0 <= first <= 365.
    uint64_t From(int32_t first) const
    {
        const int32_t w = first >> 6;  // [0, 5]
        const int32_t shift = first & 63;
        const uint64_t low = Words[w] >> shift;
        return shift == 0 ? low : low | Words[w + 1] << (64 - shift);  // Words[6] is 0
    }

private:
    uint64_t Words[7] = {};  // 366 days, and a word of none for From
};

// SemWeek and StudyWeek lie side by side, so one 8-byte store numbers a
// day: the pair packed as it lies in memory.
static_assert(offsetof(TDayDesc, StudyWeek) == offsetof(TDayDesc, SemWeek) + sizeof(int32_t));
inline uint64_t NumberPair(int32_t semWeek, int32_t studyWeek)
{
    const int32_t pair[2] = {semWeek, studyWeek};
    uint64_t packed;
    std::memcpy(&packed, pair, sizeof packed);
    return packed;
}

inline void Number(TDayDesc& day, uint64_t pair)
{
    std::memcpy(&day.SemWeek, &pair, sizeof pair);
}

// The numbers of every day of a year, day of the year from 0: the packed
// pairs its SemWeek and StudyWeek hold, 0 for a day no semester numbers.
struct TYearNumbers {
    uint64_t Pairs[384];  // 366 days, and none after them up to 12 x 32
};

// Runs the semester marking over the days of `year` (the plain days of a
// year, only read) for one semester, with the result of MarkSemester on
// every day in order, the running state left in `sem` at the year's end
// included: writes the numbers of the days it numbers into `numbers` and
// adds those days to `marked`.  `monthStart` holds the day of the year
// (from 0) of each month's 1st, and the year's length at [12].
//
// The numbers only change on Sundays and at the start date, so a counting
// semester is numbered a week at a time; a semester that is neither armed
// nor counting waits for its start date, which a year holds at most once.
void MarkYear(const TArrYear& year, const int32_t (&monthStart)[13], TSemester& sem,
              TYearNumbers& numbers, TDaySet& marked)
{
    // Days of the year are counted from 0 here.
    const int32_t days = monthStart[12];  // 365 or 366
    int32_t start = -1;                   // the start date, -1 when the year has none
    if (sem.StartMonth >= 1 && sem.StartMonth <= 12 && sem.StartDay >= 1 &&
        sem.StartDay <= monthStart[sem.StartMonth] - monthStart[sem.StartMonth - 1])
        start = monthStart[sem.StartMonth - 1] + sem.StartDay - 1;  // [0, 365]

    const int32_t weeks = sem.Weeks;
    const int32_t firstWeek = sem.FirstWeek;
    uint8_t armed = sem.Armed;
    uint8_t counting = sem.Counting;
    int32_t weeksLeft = sem.WeeksLeft;
    int32_t studyWeek = sem.CurStudyWeek;

    size_t month = 0;  // month index of the last day looked at; only moves forward
    auto dayAt = [&](int32_t q) -> const TDayDesc& {
        while (q >= monthStart[month + 1])
            ++month;
        return year[month][static_cast<size_t>(q - monthStart[month])];
    };
    uint64_t* const pairs = numbers.Pairs;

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
        const TDayDesc& day = dayAt(p);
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
            pairs[p] = NumberPair(weeks + 1 - weeksLeft, studyWeek);
            marked.Add(p, p);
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
        const int32_t toSunday = (8 - day.WeekDay) % 7;  // [0, 6]
        const int64_t lastWeekEnd = int64_t{p} + toSunday + 7 * (int64_t{weeksLeft} - 1);
        int32_t last = static_cast<int32_t>(std::min<int64_t>(lastWeekEnd, days - 1));
        if (start > p && start <= last)
            last = start - 1;
        marked.Add(p, last);
        // Week by week: the days up to a Sunday share their numbers, and the
        // Sunday closes the week.
        int32_t sunday = p + toSunday;  // [p, 378]
        int32_t q = p;
        for (; sunday <= last; sunday += 7) {
            const uint64_t pair = NumberPair(weeks + 1 - weeksLeft, studyWeek);
            if (sunday - q == 6) {  // a whole week: straight stores
                for (int i = 0; i < 7; ++i)
                    pairs[q + i] = pair;
                q += 7;
            } else {
                for (; q <= sunday; ++q)  // the first week, from a working day
                    pairs[q] = pair;
            }
            weeksLeft -= 1;
            studyWeek = studyWeek + 1 > 2 ? 1 : studyWeek + 1;
        }
        for (const uint64_t pair = NumberPair(weeks + 1 - weeksLeft, studyWeek); q <= last; ++q)
            pairs[q] = pair;  // a week the year's end or the start date cuts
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
    cell.Assign(IntToStr(value));  // keeps the first two characters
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

static_assert(SemesterRowsAt + 13 * sizeof(TPageCell) + 16 <= sizeof(TMonthPage));

// A cell as 16 bytes: its 9 bytes and 7 zero bytes after them.  Written in
// order, 16 bytes at every cell, each image covers the start of the next
// cell, which the next image then writes: one store a cell.
struct TCellImage {
    unsigned char Bytes[16] = {};
    TCellImage() = default;
    explicit TCellImage(std::string_view text)
    {
        TPageCell cell;
        cell.Assign(text);
        std::memcpy(Bytes, &cell, sizeof cell);
    }
};

// The images of the cells the semester rows hold, and runs of cells as a
// row holds them, for the rows of the months a semester numbers straight
// through: six blanks, then the weeks 1 .. 99 (and six cells more, which
// the rows blank), or the study weeks alternating from 1 or from 2.
struct TCellImages {
    static constexpr uint32_t Blank = 100, Star = 101, Stars = 102;
    static constexpr int Lead = 6;  // blanks before a run
    TCellImage Images[103];  // the numbers 0 .. 99, then Blank, Star, Stars
    unsigned char Weeks[(Lead + 99 + 6) * sizeof(TPageCell)];
    unsigned char Study[2][(Lead + 6) * sizeof(TPageCell)];  // [first - 1]
    TCellImages()
    {
        for (uint32_t v = 0; v < 100; ++v)
            Images[v] = TCellImage(IntToStr(v));
        Images[Blank] = TCellImage(" ");
        Images[Star] = TCellImage("*");
        Images[Stars] = TCellImage("**");
        const auto cell = [this](unsigned char* run, int at, uint32_t image) {
            std::memcpy(run + at * sizeof(TPageCell), Images[image].Bytes, sizeof(TPageCell));
        };
        for (int c = 0; c < Lead + 99 + 6; ++c)
            cell(Weeks, c, c >= Lead && c < Lead + 99 ? static_cast<uint32_t>(c - Lead + 1) : Blank);
        for (uint32_t first = 1; first <= 2; ++first)
            for (int c = 0; c < Lead + 6; ++c)
                cell(Study[first - 1], c, c < Lead ? Blank : ((first - 1 + (c - Lead)) & 1) + 1);
    }
};

// The semester numbers a week column shows: those of its first day with
// SemWeek > 0, both 0 when it has none.
struct TColumnNumbers {
    int32_t SemWeek = 0;
    int32_t StudyWeek = 0;
    friend bool operator==(const TColumnNumbers&, const TColumnNumbers&) = default;
};

// The rows of a month a semester numbers straight through: the columns
// with a semester week follow one another, their weeks count up by one from
// w (the first of them, or 1 after blank columns), their study weeks
// alternate from 1 or 2, and all are below 100.  Each row is then a run of
// cells from the images, and the columns past the last numbered one are
// blanked.  False, and nothing written, for other rows.
bool PutStraightRows(const TCellImages& images, unsigned char* rows, const TColumnNumbers (&numbers)[6])
{
    int first = 0;  // [0, 6]: the first numbered column
    while (first < 6 && numbers[first].SemWeek <= 0)
        ++first;
    if (first == 6)
        return false;
    const int32_t week = numbers[first].SemWeek;    // > 0
    const int32_t study = numbers[first].StudyWeek;
    if ((study != 1 && study != 2) || (first > 0 && week != 1))
        return false;
    int last = first;  // [first, 5]: the last numbered column
    while (last < 5 && numbers[last + 1].SemWeek > 0)
        ++last;
    if (week > 99 - (last - first))
        return false;
    for (int k = first; k <= 5; ++k) {
        const int32_t step = k - first;  // [0, 5]
        const bool numbered = k <= last;
        if (numbered ? numbers[k].SemWeek != week + step ||
                           numbers[k].StudyWeek != ((study - 1 + step) & 1) + 1
                     : numbers[k].SemWeek > 0)
            return false;
    }
    // In order: an image covers the start of the next cell, a run does not.
    const auto blank = [&](int cell) {
        std::memcpy(rows + cell * sizeof(TPageCell), images.Images[TCellImages::Blank].Bytes,
                    sizeof(TCellImage));
    };
    std::memcpy(rows, images.Images[TCellImages::Star].Bytes, sizeof(TCellImage));
    std::memcpy(rows + sizeof(TPageCell),
                images.Study[study - 1] + (TCellImages::Lead - first) * sizeof(TPageCell),
                6 * sizeof(TPageCell));
    for (int k = last + 1; k < 6; ++k)
        blank(1 + k);
    std::memcpy(rows + 7 * sizeof(TPageCell), images.Images[TCellImages::Stars].Bytes, sizeof(TCellImage));
    std::memcpy(rows + 8 * sizeof(TPageCell),
                images.Weeks + (TCellImages::Lead + week - 1 - first) * sizeof(TPageCell),
                6 * sizeof(TPageCell));
    for (int k = last + 1; k < 6; ++k)
        blank(8 + k);
    return true;
}

// Writes the semester rows of a page, which begin at `rows` (the page's
// byte SemesterRowsAt), for week columns with `numbers` (zero past the
// month's last column): each column with a semester week shows its study
// week (row 8) and week (row 9), the labels stand on a page with such a
// column, and every other cell of the two rows is blank.
void PutSemesterRows(unsigned char* rows, const TColumnNumbers (&numbers)[6])
{
    static const TCellImages images;
    if (PutStraightRows(images, rows, numbers))
        return;
    bool numbered = false;
    bool wide = false;  // a number outside 0 .. 99: written as text after the images
    for (const TColumnNumbers& column : numbers)
        if (column.SemWeek > 0) {
            numbered = true;
            wide = wide || static_cast<uint32_t>(column.SemWeek) >= 100 ||
                   static_cast<uint32_t>(column.StudyWeek) >= 100;
        }
    // In order: each image covers the start of the next cell.
    const auto put = [&rows](uint32_t image) {
        std::memcpy(rows, images.Images[image].Bytes, sizeof(TCellImage));
        rows += sizeof(TPageCell);
    };
    const auto number = [](const TColumnNumbers& column, int32_t value) {
        const auto v = static_cast<uint32_t>(value);
        return column.SemWeek > 0 && v < 100 ? v : TCellImages::Blank;
    };
    put(numbered ? TCellImages::Star : TCellImages::Blank);
    for (const TColumnNumbers& column : numbers)
        put(number(column, column.StudyWeek));
    put(numbered ? TCellImages::Stars : TCellImages::Blank);
    for (const TColumnNumbers& column : numbers)
        put(number(column, column.SemWeek));
    if (wide) {  // beyond two digits, or negative: the first two characters of the text
        rows -= 14 * sizeof(TPageCell);
        for (int k = 0; k < 6; ++k)
            if (numbers[k].SemWeek > 0)
                for (const auto& [cell, value] : {std::pair{1 + k, numbers[k].StudyWeek},
                                                  std::pair{8 + k, numbers[k].SemWeek}}) {
                    TPageCell text;
                    text.Assign(IntToStr(value));
                    std::memcpy(rows + cell * sizeof(TPageCell), &text, sizeof text);
                }
    }
}

// The same from the week columns of a month.
void PutSemesterRows(TMonthPage& page, const TMonthColumns& columns)
{
    TColumnNumbers numbers[6];
    for (int k = 0; k < columns.Count; ++k)
        numbers[k] = {columns.Columns[k].SemWeek, columns.Columns[k].StudyWeek};
    PutSemesterRows(reinterpret_cast<unsigned char*>(&page) + SemesterRowsAt, numbers);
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

// A year without semester numbers, and what its months show without them:
// all of it depends only on the leap flag and the weekday of 1 January, so
// each of the fourteen kinds of year is made once.
struct TPlainYear {
    TArrYear Days;
    int32_t MonthStart[13] = {};  // day of the year (from 0) of each 1st; [12]: the year's length
    TMonthColumns Columns[12];    // week columns, SemWeek and StudyWeek 0
    uint32_t ColumnDays[12][6] = {};  // the days of each column: bit d is day d + 1 of the month
    const TMonthPage* Layout[12] = {};  // page without the semester rows
};

const TPlainYear& PlainYear(bool leap, int32_t firstWeekDay)
{
    static TPlainYear cache[2][8];  // [leap][weekday of 1 January]
    TPlainYear& plain = cache[leap ? 1 : 0][firstWeekDay];
    if (!plain.Days.empty())
        return plain;
    TArrYear year(12);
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
    for (size_t m = 0; m < 12; ++m) {
        plain.MonthStart[m + 1] = plain.MonthStart[m] + static_cast<int32_t>(year[m].size());
        plain.Columns[m] = WeekColumns(year[m]);
        for (int k = 0; k < plain.Columns[m].Count; ++k) {
            const TWeekColumn& column = plain.Columns[m].Columns[k];
            const int32_t width = column.LastDay - column.FirstDay + 1;  // [1, 7]
            plain.ColumnDays[m][k] = ((uint32_t{1} << width) - 1) << (column.FirstDay - 1);
        }
        plain.Layout[m] = &DaysLayout(Templates(), year[m]);
    }
    plain.Days = std::move(year);  // last: a year with days is a made one
    return plain;
}

// Copies the days of a year into `to`, keeping its arrays' capacity.
void CopyDays(const TArrYear& from, TArrYear& to)
{
    to.resize(12);
    for (size_t m = 0; m < 12; ++m) {
        if (to[m].size() == from[m].size())  // as a year of the same length left it
            std::memcpy(static_cast<void*>(to[m].data()), from[m].data(), from[m].size() * sizeof(TDayDesc));
        else
            to[m].assign(from[m].begin(), from[m].end());
    }
}

bool SameSemester(const TSemester& a, const TSemester& b)
{
    return a.StartDay == b.StartDay && a.StartMonth == b.StartMonth && a.Weeks == b.Weeks &&
           a.FirstWeek == b.FirstWeek && a.WeeksIndex == b.WeeksIndex &&
           a.FirstWeekIndex == b.FirstWeekIndex && a.Armed == b.Armed && a.Counting == b.Counting &&
           a.WeeksLeft == b.WeeksLeft && a.CurStudyWeek == b.CurStudyWeek;
}

// A year as the builder made it for one pair of semester records: the
// records at its start (the key) and at its end, the numbers of its days,
// and what the outputs read of each month: its page with the semester rows.
// All of it depends only on the leap flag, the weekday of 1 January and the
// records, so a year of a kind met before, with the semesters unchanged, is
// a copy; typing through the years meets the fourteen kinds again and again.
//
// A year made for new records is written straight into the caller's
// arrays.  When they still hold this entry's last making, only the days
// whose numbers changed are written, and only the months whose columns'
// numbers changed get new semester rows: moving a semester's start rewrites
// a few days and a page or two.  The kept copy of the days is made only when
// the year is met again.
struct TReadyYear {
    uint64_t Making = 0;  // which making of the builder this is; 0: none yet
    TSemester FirstIn{};
    TSemester SecondIn{};
    TSemester FirstOut{};
    TSemester SecondOut{};
    // The numbers of this making, Numbers[Current], none before the first;
    // the other buffer takes the next making's.
    TYearNumbers Numbers[2]{};
    int Current = 0;
    bool HasDays = false;    // Days holds this making's days
    TArrYear Days;
    const TMonthPage* Plain[12] = {};  // the pages without the semester rows
    // The numbers of each month's week columns (zero past its last) and
    // what they show: Numbered[m] when a column has a semester week, with
    // the semester rows Rows[m].  The three always agree, so a month whose
    // column numbers stay the same keeps its rows.
    TColumnNumbers Columns[12][6] = {};
    bool Numbered[12] = {};
    TSemesterRows Rows[12];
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

// Whether `year` still holds the days of the last making of `ready`, as the
// builder filled it.
bool HoldsMaking(const TArrYear& year, const TReadyYear& ready, const TPlainYear& plain)
{
    if (ready.Making == 0 || Filled != &ready || FilledMaking != ready.Making || year.size() != 12)
        return false;
    for (size_t m = 0; m < 12; ++m)
        if (FilledMonths[m] != year[m].data() || year[m].size() != plain.Days[m].size())
            return false;
    return true;
}

// Four days' numbers as one vector, so that the compare below takes a few
// wide instructions.
typedef uint64_t TPairQuad __attribute__((vector_size(32)));
constexpr int32_t DaysCompared = 32;  // days compared at a time
static_assert(std::size(TYearNumbers{}.Pairs) % DaysCompared == 0);

// Writes into `year`, the days of its kind numbered as `before` numbers
// them, the numbers of `after` on every day where they differ, and returns
// the months where they may differ (bit m: month index m), a superset.  A
// change of the semesters moves few days, so 32 days are compared at a time
// and only the spans that differ are written.
#if defined(__x86_64__) && defined(__ELF__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target_clones("avx512f", "avx2", "default")))
#endif
uint32_t Renumber(TArrYear& year, const int32_t (&monthStart)[13], const TYearNumbers& before,
                  const TYearNumbers& after)
{
    uint32_t changed = 0;
    size_t month = 0;
    for (int32_t first = 0; first < monthStart[12]; first += DaysCompared) {
        TPairQuad differ{};
        for (int32_t q = first; q < first + DaysCompared; q += 4) {
            TPairQuad from;
            TPairQuad to;
            std::memcpy(&from, &before.Pairs[q], sizeof from);
            std::memcpy(&to, &after.Pairs[q], sizeof to);
            differ |= from ^ to;
        }
        if ((differ[0] | differ[1] | differ[2] | differ[3]) == 0)
            continue;
        // The whole span, month by month: a day that did not change is
        // written with what it holds.
        const int32_t end = std::min(first + DaysCompared, monthStart[12]);
        for (int32_t q = first; q < end;) {
            while (q >= monthStart[month + 1])
                ++month;
            const int32_t monthEnd = std::min(end, monthStart[month + 1]);
            TDayDesc* day = year[month].data() + (q - monthStart[month]);
            for (; q < monthEnd; ++q, ++day)
                Number(*day, after.Pairs[q]);
            changed |= uint32_t{1} << month;
        }
    }
    return changed;
}

// The numbers of the first day with SemWeek > 0 among `days` (bit d: day
// d + 1 of the month, whose pairs begin at `month`), none when there is no
// such day.
TColumnNumbers FirstNumbered(const uint64_t* month, uint32_t days)
{
    for (; days != 0; days &= days - 1) {
        int32_t pair[2];  // SemWeek, StudyWeek
        std::memcpy(pair, &month[std::countr_zero(days)], sizeof pair);
        if (pair[0] > 0)
            return {pair[0], pair[1]};
    }
    return {};
}

// The pages of `ready` from the `numbers` of the days just marked, the days
// in `marked`: a month with semester numbers shows its semester rows,
// another its plain layout.  A column shows the numbers of its first day
// with SemWeek > 0, which is one of the marked days, nearly always the
// first.  Only the `months` given (bit m: month index m) are looked at,
// and rows are made only for those whose column numbers changed.
void LayOut(const TPlainYear& plain, const TYearNumbers& numbers, const TDaySet& marked,
            uint32_t months, TReadyYear& ready)
{
    for (size_t m = 0; m < 12; ++m) {
        ready.Plain[m] = plain.Layout[m];
        if ((months >> m & 1) == 0)
            continue;
        // Bit d: day d + 1 of the month; the column masks keep to the month.
        const auto days = static_cast<uint32_t>(marked.From(plain.MonthStart[m]));
        const uint32_t(&columnDays)[6] = plain.ColumnDays[m];
        const uint64_t* const month = numbers.Pairs + plain.MonthStart[m];
        // Each column compared and kept as it is found: a wide compare or
        // copy of numbers just written would wait for the stores.
        TColumnNumbers(&columns)[6] = ready.Columns[m];
        bool changed = false;
        bool numbered = false;
        for (int k = 0; k < 6; ++k) {
            const uint32_t bits = days & columnDays[k];
            const TColumnNumbers column = bits != 0 ? FirstNumbered(month, bits) : TColumnNumbers{};
            changed = changed || !(column == columns[k]);
            numbered = numbered || column.SemWeek > 0;
            columns[k] = column;
        }
        if (!changed)
            continue;
        ready.Numbered[m] = numbered;
        if (numbered)
            PutSemesterRows(ready.Rows[m].Bytes, columns);
    }
}

// The entry month index m of ArrYear was filled from, or nullptr.
const TReadyYear* FilledFrom(size_t m)
{
    if (Filled && Filled->Making == FilledMaking && FilledMonths[m] == ArrYear[m].data())
        return Filled;
    return nullptr;
}

const TYearNumbers NoNumbers{};

}  // namespace

void FillYear(bool leap, int32_t firstWeekDay, TArrYear& year)
{
    if (firstWeekDay < 1 || firstWeekDay > 7)
        firstWeekDay = 1;
    const TPlainYear& plain = PlainYear(leap, firstWeekDay);
    static TReadyYear cache[2][8];  // [leap][weekday of 1 January]
    TReadyYear& ready = cache[leap ? 1 : 0][firstWeekDay];
    if (ready.Making != 0 && SameSemester(ready.FirstIn, Sem1) && SameSemester(ready.SecondIn, Sem2)) {
        if (!ready.HasDays) {  // met again: keep its days from now on
            CopyDays(plain.Days, ready.Days);
            Renumber(ready.Days, plain.MonthStart, NoNumbers, ready.Numbers[ready.Current]);
            ready.HasDays = true;
        }
        CopyDays(ready.Days, year);
    } else {
        const bool holds = HoldsMaking(year, ready, plain);
        ready.FirstIn = ready.FirstOut = Sem1;
        ready.SecondIn = ready.SecondOut = Sem2;
        // On a day both semesters count, the first semester's numbers
        // stand: the second is marked first.
        TYearNumbers& numbers = ready.Numbers[1 - ready.Current];
        std::memset(&numbers, 0, sizeof numbers);
        TDaySet marked;
        MarkYear(plain.Days, plain.MonthStart, ready.SecondOut, numbers, marked);
        MarkYear(plain.Days, plain.MonthStart, ready.FirstOut, numbers, marked);
        // A month's columns follow from its days' numbers alone, so the
        // months whose numbers stayed keep their rows.
        uint32_t changed = 0xFFF;
        if (holds) {
            changed = Renumber(year, plain.MonthStart, ready.Numbers[ready.Current], numbers);
        } else {
            CopyDays(plain.Days, year);
            Renumber(year, plain.MonthStart, NoNumbers, numbers);
        }
        ready.Current = 1 - ready.Current;
        LayOut(plain, numbers, marked, changed, ready);
        ready.HasDays = false;
        ready.Making = ++Makings;
    }
    for (size_t m = 0; m < 12; ++m)
        FilledMonths[m] = year[m].data();
    Filled = &ready;
    FilledMaking = ready.Making;
    Sem2 = ready.SecondOut;
    Sem1 = ready.FirstOut;
}

const TMonthColumns& MonthColumns(int32_t month)
{
    static const TMonthColumns none{};
    static TMonthColumns made;
    if (month < 1 || month > 12 || ArrYear.size() < 12)
        return none;
    const size_t m = static_cast<size_t>(month - 1);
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
        const TMonthPage& plain = *built->Plain[m];
        CopyPage(page, plain, semesterRows && built->Numbered[m] ? &built->Rows[m] : nullptr);
        return;
    }
    CopyPage(page, DaysLayout(Templates(), days));
    if (semesterRows)
        PutSemesterRows(page, WeekColumns(days));
}
