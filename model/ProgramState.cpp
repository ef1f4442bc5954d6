// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ProgramState.h"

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
