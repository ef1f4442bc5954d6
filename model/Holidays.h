// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Holidays: Russia's public holidays and the days off moved around them.
//
//   HolidayDaysOfYear   every marked day of a year, in date order
//   HolidayDayOf        the mark of one date, if it has one
//   StatutoryHolidays   the public holidays the Labour Code names for a year
//
// Two inputs make a year's marks:
//
// - The Labour Code (art. 112) alone, for any year from 2005.  Its list of
//   holidays changed over the years, and each year gets the list in force
//   then:
//     2005-2012  1-5 January "Новогодние каникулы", 7 January, 23 February,
//                8 March, 1 May, 9 May, 12 June, 4 November
//     2013 on    1-6 and 8 January "Новогодние каникулы", 7 January
//                "Рождество Христово", 23 February, 8 March, 1 May, 9 May,
//                12 June, 4 November
//   A holiday on a Saturday or Sunday moves that day off to the next working
//   day (Monday to Friday, no holiday, not yet taken by another move).  From
//   2013 on the January holidays are the exception: only the yearly decree
//   moves their days off, so the rules move none of them.  The working day
//   right before a holiday is shortened by one hour (art. 95), 31 December
//   too when it is a working day, as the day before 1 January.
//   The versions of the list follow the laws that amended it (201-FZ of
//   29.12.2004, in force from 2005; 35-FZ of 23.04.2012, from 2013).  Years
//   before 2005 get no marks: the list of 2002-2004 (1 and 2 May, 7 November,
//   12 December) is not confirmed here date by date.  What only the yearly decree decides (the January
//   days off, working Saturdays, and the shortened Saturday before days off
//   it moves) is not in the rules: it comes from a production calendar.
//
// - A year's production calendar (TProductionCalendar, filled by the
//   platform layer from a file).  It replaces everything the rules compute
//   for that year beyond the holidays' fixed dates: moved days off, working
//   Saturdays and Sundays, shortened days all come from the file.
//
// Holidays only mark days: the semester and study weeks of the year model
// stay as they are.  Pure C++, no Qt.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What a marked day is.
enum class THolidayKind : uint8_t {
    Holiday,      // a public holiday ("нерабочий праздничный день")
    MovedDayOff,  // a working day made a day off: a holiday's day off moved onto it
    WorkingDay,   // a Saturday or Sunday made a working day
    Shortened,    // a working day one hour shorter before a holiday; on a
                  // Saturday or Sunday (Weekend) also a working weekend day
};

// One marked day of a year.
struct THolidayDay {
    int32_t Month = 0;  // 1..12
    int32_t Day = 0;    // 1..31
    THolidayKind Kind = THolidayKind::Holiday;
    // The holiday's name ("День России"); empty for the other kinds.
    std::string Name;
    // For a moved day off: the date whose day off it is (same year), when
    // known; 0 otherwise.
    int32_t FromMonth = 0;
    int32_t FromDay = 0;
    // The day is a Saturday or Sunday.
    bool Weekend = false;

    bool operator==(const THolidayDay&) const = default;
};

// One year of a production calendar as its file gives it (the format that
// Russian production-calendar libraries share):
//   <calendar year="2026" country="ru">
//     <holidays><holiday id="1" title="Новогодние каникулы"/>...</holidays>
//     <days><day d="01.09" t="1" f="01.03"/>...</days>
//   </calendar>
struct TProductionCalendar {
    struct Holiday {
        int32_t Id = 0;
        std::string Title;
    };
    // The file's day types.
    enum class DayType : uint8_t {
        DayOff = 1,     // t="1": a holiday (with h) or a moved day off
        Shortened = 2,  // t="2"
        Working = 3,    // t="3": a working day on a Saturday or Sunday
    };
    struct Day {
        int32_t Month = 0;
        int32_t Day = 0;
        DayType Type = DayType::DayOff;
        int32_t HolidayId = 0;  // h, 0 when absent
        int32_t FromMonth = 0;  // f, 0 when absent
        int32_t FromDay = 0;
    };

    int32_t Year = 0;
    // The decree the file names ("Постановление Правительства РФ от ..."),
    // empty when it names none.
    std::string Decree;
    std::vector<Holiday> Holidays;
    std::vector<Day> Days;
};

// The first year the rules mark (the list of holidays in force since 2005).
inline constexpr int32_t kFirstRulesYear = 2005;
// The first year whose January days off only the decree moves.
inline constexpr int32_t kJanuaryByDecreeYear = 2013;

// The public holidays of `year` by the Labour Code, in date order, each with
// its name; empty before kFirstRulesYear.
std::vector<THolidayDay> StatutoryHolidays(int32_t year);

// Every marked day of `year` in date order: the holidays, the moved days off,
// the working weekend days and the shortened days.  With a calendar of that
// year, its days replace the computed ones; a calendar of another year is
// not used.
std::vector<THolidayDay> HolidayDaysOfYear(int32_t year, const TProductionCalendar* calendar = nullptr);

// The mark of one day, from HolidayDaysOfYear's list of its year.
std::optional<THolidayDay> HolidayDayOf(const std::vector<THolidayDay>& yearDays, int32_t month,
                                        int32_t day);

// The mark of one date of `year`, with the year's calendar if there is one.
std::optional<THolidayDay> HolidayDayOf(int32_t year, int32_t month, int32_t day,
                                        const TProductionCalendar* calendar = nullptr);
