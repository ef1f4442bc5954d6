// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the calendar files for the script tests, without any window:
//   ics_writer weeks YEAR SETTINGS OUT     the semester weeks, the semesters
//                                          read from the settings file SETTINGS
//   ics_writer holidays YEAR DATADIR OUT   the holidays, with the year's
//                                          production calendar as the program
//                                          finds it for the data folder DATADIR
// Prints the number of weeks or events written; exits 1 when nothing was.
#include <QCoreApplication>
#include <QTextStream>
#include <string_view>

#include "Files.h"
#include "HolidayFiles.h"
#include "IcsFile.h"
#include "SemesterSettings.h"
#include "SettingsFile.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    bool yearOk = false;
    const int32_t year = args.size() == 5 ? args[2].toInt(&yearOk) : 0;
    if (!yearOk || (args[1] != "weeks" && args[1] != "holidays")) {
        err << "usage: ics_writer weeks|holidays YEAR SETTINGS|DATADIR OUT\n";
        return 2;
    }
    int32_t written = -1;
    if (args[1] == "weeks") {
        QByteArray data;
        std::vector<std::string> lines;
        if (platform::FileExists(args[3])) {
            if (!platform::ReadWholeFile(args[3], data, platform::SettingsFileMaxBytes)) {
                err << "cannot read " << args[3] << '\n';
                return 1;
            }
            lines = platform::ReadSettingsLines(std::string_view(data.constData(), data.size()));
        }
        TSemester first{};
        TSemester second{};
        if (SemestersFromSettingsLines(lines, first, second) == SettingsUse::Damaged) {
            err << "damaged settings " << args[3] << '\n';
            return 1;
        }
        written = ics::WriteSemesterWeeksCalendar(args[4], year, first, second);
    } else {
        const platform::HolidaySource source = platform::LoadHolidayCalendar(args[3], year);
        if (!source.Warning.isEmpty())
            err << source.Warning << '\n';
        written = ics::WriteHolidaysCalendar(args[4], year, source.Calendar ? &*source.Calendar : nullptr);
    }
    if (written < 0) {
        err << "not written: " << args[4] << '\n';
        return 1;
    }
    out << written << '\n';
    return 0;
}
