#pragma once
// What the program asks of the system: its own path, the local date and
// time, the user's date and time formats.  Tests put fixed values in place.

#include <QDateTime>
#include <QString>
#include <functional>

namespace platform {

// Full path of the running program file.
QString ProgramFilePath();
// Replaces the program path (tests: a temporary program folder); empty restores.
void SetProgramFilePath(const QString& path);

// The current local date and time.
QDateTime Now();
// Replaces the clock (tests); an empty function restores the system clock.
void SetNowProvider(std::function<QDateTime()> provider);

// Weekday of a date, 1 = Sunday .. 7 = Saturday.
int WeekDayOf(const QDate& date);

// The date in the user's short date format, the time in the long time format.
QString ShortDateText(const QDate& date);
QString LongTimeText(const QTime& time);

}  // namespace platform
