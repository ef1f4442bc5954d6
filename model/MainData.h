#pragma once
// MainData: the calendar model of Godnik.
//
// Everything that more than one window needs lives here: the constant
// reference tables (WeekDayNames, MonthDescs, DowRows), the records of the
// year model (TDayDesc, TArrMonth, TArrYear) and of a semester (TSemester),
// the month page every year output lays out (TMonthPage), and the program
// state as plain globals.  The routines are free functions that read and
// write that state:
//
//   CalcYear      checks a year and rebuilds ArrYear for it
//   FillYear      writes the days of a year, numbered by the semesters
//   MarkSemester  the per-day step of the semester numbering
//   FillMonthPage lays one month of ArrYear out as a 9 x 7 page
//   WeekColumns   the week columns of a month, which the grid and the page
//                 both show (MonthColumns: those of ArrYear)
//
// A year depends only on its leap flag, the weekday of 1 January and the two
// semester records, so the builder keeps each kind of year it makes, with
// its pages, and a year met again is a copy.  It marks a semester a week at
// a time, with the result of MarkSemester on every day.  Only the builder
// writes ArrYear: the kept pages are read for a month as long as its array
// is the one the builder filled, and a year of the same kind made again on
// those arrays for new semesters rewrites only the days whose numbers
// changed.
//
// The library is pure C++ and knows nothing of Qt; the windows (ui/) show
// what it computes.  Texts are UTF-8 in memory; files on disk are
// Windows-1251 and converted at the edge (platform/).
//
// Weekday numbers run 1 = Sunday .. 7 = Saturday everywhere (WeekDay); a
// week runs Monday to Sunday and a Sunday closes its week.  Rows of a month
// layout run Monday = 1 .. Sunday = 7 (DayRow, table DowRows).  The year
// outputs share their arrangement in YearLayout.h.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ---------------------------------------------------------------- records

struct TDayDesc {
    int32_t DayOfYear;   // 1 .. 365 (366)
    int32_t Month;       // 1 .. 12
    int32_t Day;         // 1 .. 31
    int32_t WeekDay;     // 1 = Sunday .. 7 = Saturday
    uint8_t IsWeekend;   // WeekDay is 1 or 7
    uint8_t IsSunday;    // WeekDay is 1
    int32_t WeekOfYear;  // 1 .. 54; 1 January opens week 1, a Sunday closes its week
    int32_t SemWeek;     // week within the semester, 0 outside any semester
    int32_t StudyWeek;   // alternating study week 1/2, 0 outside any semester
};

using TArrMonth = std::vector<TDayDesc>;  // element d-1 is day d
using TArrYear = std::vector<TArrMonth>;  // element m-1 is month m

struct TSemester {
    int32_t StartDay;        // as typed, not range-checked
    int32_t StartMonth;      // as typed, not range-checked
    int32_t Weeks;           // 17/18/19, 0 when no item is selected
    int32_t FirstWeek;       // 1/2, 0 when no item is selected
    int32_t WeeksIndex;      // item index of the weeks list (-1: none)
    int32_t FirstWeekIndex;  // item index of the first-week list (-1: none)
    // running state of the semester marking, zero before every build
    uint8_t Armed;           // start date reached, first working day awaited
    uint8_t Counting;        // days are being numbered
    int32_t WeeksLeft;       // weeks still to number, the current one included
    int32_t CurStudyWeek;    // study-week number of the current week
};

struct TMonthDesc {
    const char* Name;  // "01 ( ЯНВАРЬ / СІЧЕНЬ )" ...
    int32_t Days;      // length in a common year
};

struct TDowRow {
    int32_t Dow;  // weekday number, 1 = Sunday
    int32_t Row;  // layout row, 1 = Monday .. 7 = Sunday
};

// One cell of a month page: a text of at most two characters.  The two
// character slots hold UTF-8, so a slot takes up to four bytes.
struct TPageCell {
    uint8_t Len = 0;    // bytes in use, 0 .. 8
    char Text[8] = {};

    void Assign(std::string_view s);  // keeps the first two characters
    std::string_view View() const { return {Text, Len}; }
    std::string Str() const { return std::string(View()); }
};

// 9 rows x 7 columns, numbered from 1: row 1 at the top, column 1 (the row
// labels) at the left, as every output reads the page.  Aligned so that the
// copy that starts every fill moves whole cache lines.
struct alignas(64) TMonthPage {
    TPageCell Cells[9][7];

    TPageCell& operator()(int row, int col) { return Cells[row - 1][col - 1]; }
    const TPageCell& operator()(int row, int col) const { return Cells[row - 1][col - 1]; }
};

// ---------------------------------------------------------------- tables

extern const char* const WeekDayNames[8];   // [1..7], index 0 unused
extern const TMonthDesc MonthDescs[13];     // [1..12], index 0 unused
// [1..7], index 0 unused: the layout row of each weekday, Monday first.
inline constexpr TDowRow DowRows[8] = {{0, 0}, {1, 7}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 6}};

// ---------------------------------------------------------------- weekdays and rows

// A weekday number, as TDayDesc::WeekDay holds it.  Both a weekday and a
// layout row are small integers with Sunday at opposite ends; the two types
// keep them apart.
enum class WeekDay : int32_t { Sunday = 1, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };
// A weekday row of a month layout, in the grid and on the page.
enum class DayRow : int32_t { Monday = 1, Tuesday, Wednesday, Thursday, Friday, Saturday, Sunday };

constexpr WeekDay WeekDayOf(const TDayDesc& day) { return WeekDay{day.WeekDay}; }
constexpr int32_t Number(WeekDay d) { return static_cast<int32_t>(d); }
constexpr int32_t Number(DayRow r) { return static_cast<int32_t>(r); }
// The row a weekday takes (DowRows); weekday 1..7.
constexpr DayRow RowOf(WeekDay d) { return DayRow{DowRows[Number(d)].Row}; }
// The two-letter name of a weekday ("Вс", "Пн" ...); weekday 1..7.
inline const char* NameOf(WeekDay d) { return WeekDayNames[Number(d)]; }

// ---------------------------------------------------------------- state

extern int32_t SelYear;
extern int32_t SelMonth;
extern int32_t NowYear;
extern int32_t NowMonth;
extern int32_t NowDay;
extern std::string ExeDir;       // program folder, no trailing separator
extern std::string IniFileName;  // semester settings file
extern TArrYear ArrYear;         // model of the last year built
extern TMonthPage MonthPage;     // the one page buffer shared by all outputs
extern TSemester Sem1;           // first (autumn) semester
extern TSemester Sem2;           // second (spring) semester
extern int32_t ShowMode;         // grid header: a WeekNumbering, 0 before the first display
extern int32_t WithSemInfo;      // 1: outputs carry the semester rows
extern std::string NoteDay;
extern std::string NoteMonth;
extern std::string NoteYear;
extern std::string NoteFileName;

// Puts every state variable back to its start-up value (zero or empty).
void ResetProgramState();

// ---------------------------------------------------------------- texts

extern const char* const YearTooSmallMessage;  // shown when CalcYear refuses a year
constexpr int32_t LowestYear = 1582;

// Separator between the folders of a path on this system.
constexpr char PathDelim = '/';
// Notes folder inside the program folder.
extern const char* const NotesFolderName;  // "NOTEs"
// Marker behind a day number in the grid for a day that has a note.
extern const char* const NoteMarker;  // " #"

// The text of a day's cell in the grid: the day's number, followed by
// NoteMarker when the day has a note.
std::string DayCellText(std::string_view day, bool hasNote);
// The day part of a cell's text: the text without the marker.  Only the
// marker's last character is compared; a cell that ends in it loses as many
// characters as the marker has.
std::string_view DayOfNoteCell(std::string_view cell);

// ---------------------------------------------------------------- routines

// Rebuilds ArrYear for `year`.  Returns false, and leaves the model as it
// was, for a year below LowestYear; the caller shows YearTooSmallMessage.
// Leap years and weekdays follow the proleptic Gregorian calendar for every
// year up to INT32_MAX.
bool CalcYear(int32_t year);

// Fills `year` with 12 months; `firstWeekDay` is the weekday of 1 January
// (1 = Sunday).  Numbers the days as MarkSemester with Sem2 and then Sem1 on
// every day would, and leaves both records as that would leave them.
void FillYear(bool leap, int32_t firstWeekDay, TArrYear& year);

// Advances `sem` by the day just filled and numbers the day when the
// semester counts it.
void MarkSemester(TDayDesc& day, TSemester& sem);

// Lays month `month` of ArrYear out into `page`; month outside 1..12 leaves
// the page blank.  The semester rows are filled only when WithSemInfo > 0.
void FillMonthPage(int32_t month, TMonthPage& page);

// ---------------------------------------------------------------- week columns

// One week column of a month layout: the days from the 1st or a Monday up to
// the Sunday that closes the column, or up to the month's last day.
struct TWeekColumn {
    int32_t FirstDay;    // day of the month, 1 .. 31
    int32_t LastDay;     // FirstDay .. FirstDay + 6
    int32_t WeekOfYear;  // of its first day (all its days share it)
    // Of the column's first day with SemWeek > 0; both 0 when it has none.
    int32_t SemWeek;
    int32_t StudyWeek;
};

// The week columns of a month, left to right: at most six, since 31 days
// from a Sunday end in the sixth.
struct TMonthColumns {
    int32_t Count = 0;  // 0 .. 6
    TWeekColumn Columns[6];  // the first Count are set
    const TWeekColumn* begin() const { return Columns; }
    const TWeekColumn* end() const { return Columns + Count; }
};

// Splits the days of a month (in order, as the builder makes them) into
// week columns; this is where a Sunday closes a column.
TMonthColumns WeekColumns(const TArrMonth& days);
// Index (0 .. 5) of the column that holds day `day` of the month; -1 for a
// day the columns do not hold.
int ColumnOfDay(const TMonthColumns& columns, int32_t day);
// The week columns of month `month` (1 .. 12) of ArrYear; none for another
// month or before the first build.  The reference holds until the next call.
const TMonthColumns& MonthColumns(int32_t month);

// The numbering a week column shows in the grid's header row (ShowMode).
enum class WeekNumbering : int32_t { OfYear = 1, InSemester = 2, Study = 3 };

// The number a week column shows in `numbering`; false, and nothing shown,
// for a semester numbering of a column without semester days or for an
// unknown numbering.
bool ColumnNumber(const TWeekColumn& column, WeekNumbering numbering, int32_t& number);

// Leap-year and weekday rules of the civil calendar, exposed for the UI and
// for tests.
bool IsLeapYear(int64_t year);
int32_t WeekDayOfNewYear(int64_t year);  // 1 = Sunday .. 7 = Saturday

// Note file path for a day: ExeDir + "/NOTEs/" + year "-" month "-" day ".txt".
std::string NotePath(std::string_view exeDir, std::string_view year, std::string_view month,
                     std::string_view day);

// Text to a 32-bit signed integer, as the program reads every number typed
// or stored: leading blanks and one sign are accepted; empty text, anything
// but digits after them, and values outside the 32-bit range fail.
bool StrToInt32(std::string_view text, int32_t& value);

// Decimal text of an integer, no leading zeros.
std::string IntToStr(int64_t value);
