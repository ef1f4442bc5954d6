// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/TimetableCsv.h"

#include <algorithm>
#include <array>
#include <map>

#include "model/DayStatus.h"
#include "model/DayTexts.h"

namespace {

// The longest semester week a range may name: far beyond any semester.
constexpr int32_t kMaxRangeWeek = 60;

// One record of the file: its fields as read, unquoted and untrimmed, and the line where it
// starts, counted so that a quoted field holding line breaks pushes later records' Line forward by
// those breaks.
struct Record {
    int32_t Line = 0;  // where the record starts
    std::vector<std::string> Fields;
};

// Strips only spaces and tabs from both ends; an empty or all-blank text gives an empty view. The
// result points into `s`, so it lives no longer than the text behind it. Example: " ab\t" gives b
// = 1, e = 2, so substr(1, 2) is "ab".
std::string_view Trimmed(std::string_view s)
{
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos)
        return {};
    const size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// "«x»" with the text as the file has it.
std::string Quoted(std::string_view s)
{
    return "«" + std::string(s) + "»";
}

// The records of `text` by RFC 4180: fields split at `delimiter`, a field in
// double quotes may hold the delimiter, line breaks and "" for a quote.
// CR LF, LF and a lone CR end a record.  False with the error for a quote
// that is never closed or text after a closing quote.
bool SplitRecords(std::string_view text, char delimiter, std::vector<Record>& records, TCsvError& error)
{
    // Advanced at each record end and at each line break inside a quoted field, so errors name the
    // physical line.
    int32_t line = 1;
    size_t i = 0;
    // Each pass makes one record. A text ending in a line end gives no trailing empty record,
    // since the loop stops once `i` reaches the end. An empty line in the middle gives a record of
    // one empty field, which Blank later drops.
    while (i < text.size()) {
        Record record;
        record.Line = line;
        std::string field;
        bool recordEnd = false;
        while (!recordEnd) {
            field.clear();
            // A field counts as quoted only when the quote is its first character; a quote later
            // in an unquoted field stays as text.
            if (i < text.size() && text[i] == '"') {
                // Remembered so that a quote never closed is reported on the line where it opened,
                // not at the end of the text.
                const int32_t opened = line;
                ++i;
                for (;;) {
                    if (i >= text.size()) {
                        error = {opened, "кавычка не закрыта"};
                        return false;
                    }
                    const char c = text[i++];
                    if (c == '"') {
                        // A doubled quote inside quotes stands for one quote and does not close
                        // the field.
                        if (i < text.size() && text[i] == '"') {
                            field += '"';
                            ++i;
                            continue;
                        }
                        break;
                    }
                    // Counts a line break inside quotes: LF always, CR only when no LF follows, so
                    // CR LF counts once. The break characters themselves stay in the field.
                    if (c == '\n' || (c == '\r' && (i >= text.size() || text[i] != '\n')))
                        ++line;
                    field += c;
                }
                // After the closing quote only the delimiter, a line end or the end of the text
                // may follow; `"ab"c` and `"ab" ;` both fail here.
                if (i < text.size() && text[i] != delimiter && text[i] != '\r' && text[i] != '\n') {
                    error = {line, "после закрывающей кавычки идёт текст"};
                    return false;
                }
            } else {
                // An unquoted field runs to the delimiter or a line end; blanks around it are kept
                // here and trimmed later by FieldOf.
                while (i < text.size() && text[i] != delimiter && text[i] != '\r' && text[i] != '\n')
                    field += text[i++];
            }
            // Every field is kept, even an empty one, so "a;" gives two fields and ";" gives two
            // empty ones.
            record.Fields.push_back(field);
            if (i < text.size() && text[i] == delimiter) {
                ++i;
                continue;
            }
            // A line end or the end of the text.
            if (i < text.size() && text[i] == '\r')
                i += i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
            else if (i < text.size())
                ++i;  // '\n'
            ++line;
            recordEnd = true;
        }
        records.push_back(std::move(record));
    }
    return true;
}

// True when every field is empty after trimming, as for an empty line or ";;".
bool Blank(const Record& r)
{
    return std::all_of(r.Fields.begin(), r.Fields.end(),
                       [](const std::string& f) { return Trimmed(f).empty(); });
}

// A table: the header's columns and the records below it.
struct Table {
    // Keys are the trimmed, lower-cased header names; the index is the field's position in every
    // row.
    std::map<std::string, size_t> Columns;  // lower-case name -> field index
    // The header's field count; each kept row must have exactly this many.
    size_t Width = 0;
    std::vector<Record> Rows;  // blank records left out
};

// Splits the text into a table whose header names columns of `known`; those
// `required` must be there.
bool ReadTable(std::string_view text, const std::vector<std::string>& known,
               const std::vector<std::string>& required, Table& table, TCsvError& error)
{
    // Drops a UTF-8 byte-order mark before the header is looked at, so it neither becomes part of
    // the first column name nor affects the delimiter choice.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    // The header line decides the delimiter: a semicolon if it has one.
    const std::string_view header = text.substr(0, text.find_first_of("\r\n"));
    // Chosen once from the first physical line: a semicolon anywhere there, even inside a quoted
    // name, picks ';'. Data rows must then use the same delimiter, or their field count will not
    // match.
    const char delimiter = header.find(';') != std::string_view::npos ? ';' : ',';
    std::vector<Record> records;
    if (!SplitRecords(text, delimiter, records, error))
        return false;
    if (records.empty() || Blank(records.front())) {
        error = {1, "нет строки заголовка"};
        return false;
    }
    const Record& head = records.front();
    // Each header name must be one of `known`, compared after trimming and lower-casing, so "День"
    // and "день" are the same column and both together are rejected as a repeat.
    for (size_t i = 0; i < head.Fields.size(); ++i) {
        const std::string name = LowerText(Trimmed(head.Fields[i]));
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            error = {1, "неизвестный столбец " + Quoted(Trimmed(head.Fields[i]))};
            return false;
        }
        if (!table.Columns.emplace(name, i).second) {
            error = {1, "столбец " + Quoted(name) + " указан дважды"};
            return false;
        }
    }
    // Checked only after every name has proved known and unique.
    for (const std::string& name : required) {
        if (!table.Columns.count(name)) {
            error = {1, "нет столбца " + Quoted(name)};
            return false;
        }
    }
    table.Width = head.Fields.size();
    // Blank rows are skipped before the width check, so an empty line with one field is no error.
    for (size_t r = 1; r < records.size(); ++r) {
        if (Blank(records[r]))
            continue;
        // For example, a header of 8 fields and a row of 7 gives "полей 7, а в заголовке 8" at the
        // row's start line.
        if (records[r].Fields.size() != table.Width) {
            error = {records[r].Line, "полей " + IntToStr(static_cast<int64_t>(records[r].Fields.size())) +
                                          ", а в заголовке " + IntToStr(static_cast<int64_t>(table.Width))};
            return false;
        }
        table.Rows.push_back(std::move(records[r]));
    }
    return true;
}

// The field of `column` in `record`; empty when the header lacks the column.
std::string_view FieldOf(const Table& table, const Record& record, const std::string& column)
{
    // An optional column left out of the header reads as an empty value, which the callers take as
    // the value being left out. The view points into the record, so it lives only as long as the
    // table.
    const auto it = table.Columns.find(column);
    return it == table.Columns.end() ? std::string_view() : Trimmed(record.Fields[it->second]);
}

// Only unsigned digits, at most 9 of them, so the value stays below 10^9 and fits an int32_t;
// leading zeros pass, as in "08".
bool ReadNumber(std::string_view s, int32_t& n)
{
    if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    return StrToInt32(s, n);
}

// Minutes since midnight for "H:MM" or "HH:MM"; for example "08:30" gives 8 * 60 + 30 = 510.
std::optional<int32_t> ParseClock(std::string_view s)
{
    const size_t colon = s.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    int32_t h = 0, m = 0;
    if (!ReadNumber(Trimmed(s.substr(0, colon)), h) || !ReadNumber(Trimmed(s.substr(colon + 1)), m))
        return std::nullopt;
    // The minutes part must be exactly two characters as written, so "8:5" and "8: 05" fail, while
    // blanks around the hour pass.
    if (s.substr(colon + 1).size() != 2 || h > 23 || m > 59)
        return std::nullopt;
    return h * 60 + m;  // [0, 1439]
}

// Splits "a-b" (hyphen or en dash) into its two sides; false without a dash.
bool SplitDash(std::string_view s, std::string_view& a, std::string_view& b)
{
    // The en dash is looked for first, and only when there is none, the first hyphen. For
    // "08:30-10:00" that gives "08:30" and "10:00".
    size_t at = s.find("–");
    size_t len = 3;  // the en dash in UTF-8
    if (at == std::string_view::npos) {
        at = s.find('-');
        len = 1;
    }
    if (at == std::string_view::npos)
        return false;
    a = Trimmed(s.substr(0, at));
    b = Trimmed(s.substr(at + len));
    return true;
}

// Quotes a value only when it holds the delimiter, a quote, CR or LF, doubling each quote inside;
// a"b becomes "a""b", which SplitRecords reads back as a"b.
std::string Field(std::string_view value, char delimiter)
{
    if (value.find_first_of(std::string{delimiter, '"', '\r', '\n'}) == std::string_view::npos)
        return std::string(value);
    std::string out = "\"";
    for (const char c : value) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

// Always ';' and CR LF. Since the written header has a ';', ReadTable picks ';' again when the
// text is read back.
std::string Line(const std::vector<std::string>& fields)
{
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i)
            line += ';';
        line += Field(fields[i], ';');
    }
    line += "\r\n";
    return line;
}

std::string DateCsvText(const TCivilDate& d)
{
    return DateText(d.Year, d.Month, d.Day);
}

}  // namespace

std::string CsvErrorText(const TCsvError& error)
{
    return "строка " + IntToStr(error.Line) + ": " + error.Reason;
}

std::optional<TDaySemester> ParseSemesterName(std::string_view text)
{
    const std::string s = LowerText(Trimmed(text));
    if (s == "осенний")
        return TDaySemester::First;
    if (s == "весенний")
        return TDaySemester::Second;
    return std::nullopt;
}

std::optional<WeekDay> ParseWeekDayName(std::string_view text)
{
    const std::string s = LowerText(Trimmed(text));
    // Monday to Saturday only, so a Sunday name never matches. The short name is compared
    // lower-cased; the full name is compared exactly as WeekDayFullName gives it.
    for (int32_t d = Number(WeekDay::Monday); d <= Number(WeekDay::Saturday); ++d) {
        const WeekDay day{d};
        if (s == LowerText(NameOf(day)) || s == WeekDayFullName(day))
            return day;
    }
    return std::nullopt;
}

std::optional<int32_t> ParsePair(std::string_view text)
{
    int32_t n = 0;
    if (!ReadNumber(Trimmed(text), n) || n < 1 || n > kPairCount)
        return std::nullopt;
    return n;
}

std::optional<TStudyWeeks> ParseStudyWeeks(std::string_view text)
{
    // The неделя column is required, but an empty value in it means both weeks.
    const std::string s = LowerText(Trimmed(text));
    if (s.empty() || s == "обе")
        return TStudyWeeks::Both;
    if (s == "1")
        return TStudyWeeks::First;
    if (s == "2")
        return TStudyWeeks::Second;
    return std::nullopt;
}

std::optional<std::pair<int32_t, int32_t>> ParseWeekRange(std::string_view text)
{
    const std::string_view s = Trimmed(text);
    // {0, 0} means the whole semester; WeekRangeText turns a first week of 0 back into an empty
    // text.
    if (s.empty())
        return std::pair<int32_t, int32_t>{0, 0};
    std::string_view a = s, b = s;
    // The result is ignored on purpose: without a dash `a` and `b` both stay the whole text, so
    // "5" gives {5, 5}.
    SplitDash(s, a, b);
    int32_t first = 0, last = 0;
    // "9-1" fails as last < first, "0-3" as first < 1, and "1-61" as beyond kMaxRangeWeek.
    if (!ReadNumber(a, first) || !ReadNumber(b, last) || first < 1 || last < first || last > kMaxRangeWeek)
        return std::nullopt;
    return std::pair<int32_t, int32_t>{first, last};
}

std::optional<TPairTime> ParsePairTime(std::string_view text)
{
    std::string_view a, b;
    if (!SplitDash(Trimmed(text), a, b))
        return std::nullopt;
    const std::optional<int32_t> start = ParseClock(a);
    const std::optional<int32_t> end = ParseClock(b);
    // The start must be strictly before the end, so "10:00-10:00" and "10:00-08:30" both fail.
    if (!start || !end || *start >= *end)
        return std::nullopt;
    return TPairTime{*start, *end};
}

std::optional<TCivilDate> ParseDate(std::string_view text)
{
    const std::string_view s = Trimmed(text);
    int32_t y = 0, m = 0, d = 0;
    bool read = false;
    // Exactly two 10-character forms, DD.MM.YYYY and YYYY-MM-DD; "25.12.2026" gives d = 25, m =
    // 12, y = 2026, while "5.1.2026" fails on its length.
    if (s.size() == 10 && s[2] == '.' && s[5] == '.')
        read = ReadNumber(s.substr(0, 2), d) && ReadNumber(s.substr(3, 2), m) && ReadNumber(s.substr(6), y);
    else if (s.size() == 10 && s[4] == '-' && s[7] == '-')
        read = ReadNumber(s.substr(0, 4), y) && ReadNumber(s.substr(5, 2), m) && ReadNumber(s.substr(8), d);
    // The day is checked against DaysInMonth for that year and month, and years below LowestYear
    // are refused.
    if (!read || y < LowestYear || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m))
        return std::nullopt;
    return TCivilDate{y, m, d};
}

std::string StudyWeeksText(TStudyWeeks weeks)
{
    switch (weeks) {
    case TStudyWeeks::First: return "1";
    case TStudyWeeks::Second: return "2";
    // Both leaves the switch and gets "обе" below, as does any value outside the three.
    case TStudyWeeks::Both: break;
    }
    return "обе";
}

std::string WeekRangeText(int32_t first, int32_t last)
{
    // The inverse of ParseWeekRange's empty case; a single week is written as "5-5", which reads
    // back as {5, 5}.
    if (first <= 0)
        return {};
    return IntToStr(first) + "-" + IntToStr(last);
}

std::string PairTimeCsvText(const TPairTime& time)
{
    return ClockText(time.Start) + "-" + ClockText(time.End);
}

TCsvResult<std::vector<TLesson>> ParseLessonsCsv(std::string_view text)
{
    // Value stays empty on every early return, with Error saying why.
    TCsvResult<std::vector<TLesson>> result;
    Table table;
    // недели and время are known but not required, so a header may leave them out.
    if (!ReadTable(text,
                   {"семестр", "день", "пара", "неделя", "недели", "предмет", "вид", "группа", "аудитория", "время"},
                   {"семестр", "день", "пара", "неделя", "предмет", "вид", "группа", "аудитория"}, table,
                   result.Error))
        return result;
    std::vector<TLesson> lessons;
    for (const Record& r : table.Rows) {
        // Records the error at the row's start line and returns the result with no Value; reading
        // stops at the first bad row.
        const auto bad = [&](const std::string& reason) {
            result.Error = {r.Line, reason};
            return result;
        };
        TLesson lesson;
        const std::string_view semester = FieldOf(table, r, "семестр");
        if (const auto v = ParseSemesterName(semester))
            lesson.Semester = *v;
        else
            return bad("семестр " + Quoted(semester) + ": нужно «осенний» или «весенний»");
        const std::string_view day = FieldOf(table, r, "день");
        if (const auto v = ParseWeekDayName(day))
            lesson.Day = *v;
        else
            return bad("день " + Quoted(day) + ": нужен день недели от Пн до Сб");
        const std::string_view pair = FieldOf(table, r, "пара");
        if (const auto v = ParsePair(pair))
            lesson.Pair = *v;
        else
            return bad("пара " + Quoted(pair) + ": нужно число от 1 до " + IntToStr(kPairCount));
        const std::string_view week = FieldOf(table, r, "неделя");
        if (const auto v = ParseStudyWeeks(week))
            lesson.Weeks = *v;
        else
            return bad("неделя " + Quoted(week) + ": нужно 1, 2 или «обе»");
        const std::string_view weeks = FieldOf(table, r, "недели");
        if (const auto v = ParseWeekRange(weeks)) {
            lesson.FirstWeek = v->first;
            lesson.LastWeek = v->second;
        } else {
            return bad("недели " + Quoted(weeks) + ": нужен промежуток недель семестра, например «1-9»");
        }
        const std::string_view time = FieldOf(table, r, "время");
        // An empty or missing time leaves lesson.Time as TLesson sets it by default.
        if (!time.empty()) {
            if (const auto v = ParsePairTime(time))
                lesson.Time = *v;
            else
                return bad("время " + Quoted(time) + ": нужно начало и конец, например «08:30-10:00»");
        }
        // Only the subject must be non-empty; вид, группа and аудитория may be empty.
        lesson.Subject = FieldOf(table, r, "предмет");
        if (lesson.Subject.empty())
            return bad("не указан предмет");
        lesson.Kind = FieldOf(table, r, "вид");
        lesson.Groups = FieldOf(table, r, "группа");
        lesson.Room = FieldOf(table, r, "аудитория");
        lessons.push_back(std::move(lesson));
    }
    // Set only after every row has passed.
    result.Value = std::move(lessons);
    return result;
}

std::string LessonsCsvText(const std::vector<TLesson>& lessons)
{
    // The full header in a fixed order, whatever order the file read in had.
    std::string text = Line({"семестр", "день", "пара", "неделя", "недели", "предмет", "вид", "группа",
                             "аудитория", "время"});
    for (const TLesson& l : lessons)
        text += Line({SemesterName(l.Semester), NameOf(l.Day), IntToStr(l.Pair), StudyWeeksText(l.Weeks),
                      WeekRangeText(l.FirstWeek, l.LastWeek), l.Subject, l.Kind, l.Groups, l.Room,
                      l.Time ? PairTimeCsvText(*l.Time) : std::string()});
    return text;
}

TCsvResult<std::vector<TDayException>> ParseExceptionsCsv(std::string_view text)
{
    TCsvResult<std::vector<TDayException>> result;
    Table table;
    if (!ReadTable(text, {"дата", "занятия"}, {"дата", "занятия"}, table, result.Error))
        return result;
    std::vector<TDayException> exceptions;
    // The line of each date already seen, for the duplicate message.
    std::map<TCivilDate, int32_t> lineOf;
    for (const Record& r : table.Rows) {
        const std::string_view dateText = FieldOf(table, r, "дата");
        const std::optional<TCivilDate> date = ParseDate(dateText);
        if (!date) {
            result.Error = {r.Line, "дата " + Quoted(dateText) + ": нужна дата, например «25.12.2026»"};
            return result;
        }
        // A repeated date is caught before its занятия value is checked.
        if (const auto it = lineOf.find(*date); it != lineOf.end()) {
            result.Error = {r.Line, "дата " + DateCsvText(*date) + " уже указана в строке " + IntToStr(it->second)};
            return result;
        }
        lineOf[*date] = r.Line;
        const std::string_view what = FieldOf(table, r, "занятия");
        TDayException e{*date, std::nullopt};
        // "нет", in any case, means no lessons that day; anything else must name a weekday whose
        // timetable the date follows.
        if (LowerText(what) != "нет") {
            e.Follows = ParseWeekDayName(what);
            if (!e.Follows) {
                result.Error = {r.Line, "занятия " + Quoted(what) + ": нужно «нет» или день недели от Пн до Сб"};
                return result;
            }
        }
        exceptions.push_back(e);
    }
    // Sorted after reading, so the file's row order does not matter; dates are unique here, so no
    // ties arise.
    std::sort(exceptions.begin(), exceptions.end(),
              [](const TDayException& a, const TDayException& b) { return a.Date < b.Date; });
    result.Value = std::move(exceptions);
    return result;
}

std::string ExceptionsCsvText(const std::vector<TDayException>& exceptions)
{
    // Written in the order given, without sorting.
    std::string text = Line({"дата", "занятия"});
    for (const TDayException& e : exceptions)
        text += Line({DateCsvText(e.Date), e.Follows ? std::string(NameOf(*e.Follows)) : std::string("нет")});
    return text;
}

TCsvResult<TBellSchedule> ParseBellsCsv(std::string_view text)
{
    TCsvResult<TBellSchedule> result;
    Table table;
    if (!ReadTable(text, {"пара", "время"}, {"пара", "время"}, table, result.Error))
        return result;
    // Starts from the defaults, so pairs the file does not name keep their default times.
    TBellSchedule bells = DefaultBellSchedule();
    std::array<int32_t, kPairCount> lineOf{};
    for (const Record& r : table.Rows) {
        const std::string_view pairText = FieldOf(table, r, "пара");
        const std::optional<int32_t> pair = ParsePair(pairText);
        if (!pair) {
            result.Error = {r.Line, "пара " + Quoted(pairText) + ": нужно число от 1 до " + IntToStr(kPairCount)};
            return result;
        }
        // ParsePair has already bounded the pair to 1 .. kPairCount, so the index is in range.
        int32_t& seen = lineOf[static_cast<size_t>(*pair - 1)];
        if (seen) {
            result.Error = {r.Line, "пара " + IntToStr(*pair) + " уже указана в строке " + IntToStr(seen)};
            return result;
        }
        seen = r.Line;
        const std::string_view timeText = FieldOf(table, r, "время");
        const std::optional<TPairTime> time = ParsePairTime(timeText);
        if (!time) {
            result.Error = {r.Line, "время " + Quoted(timeText) + ": нужно начало и конец, например «08:30-10:00»"};
            return result;
        }
        bells.Pairs[static_cast<size_t>(*pair - 1)] = *time;
    }
    result.Value = bells;
    return result;
}

std::string BellsCsvText(const TBellSchedule& bells)
{
    std::string text = Line({"пара", "время"});
    // Every pair is written, so reading the text back sets all of them rather than relying on
    // defaults.
    for (size_t p = 0; p < bells.Pairs.size(); ++p)
        text += Line({IntToStr(static_cast<int64_t>(p + 1)), PairTimeCsvText(bells.Pairs[p])});
    return text;
}
