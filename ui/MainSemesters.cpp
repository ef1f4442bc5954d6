// The semester tab: taking its controls over into Sem1 and Sem2, and the
// settings file beside the program that keeps them between runs.
#include "Main.h"

#include <QStringList>

#include "Environment.h"
#include "MainData.h"

QString TForm1::GetIniFileName()
{
    const QString path = platform::ProgramFilePath();
    const int p = path.toUpper().indexOf(QStringLiteral(".EXE"));
    if (p >= 0)
        return path.left(p + 1) + QStringLiteral("ini");
    // A program here has no ".exe": the settings file stands beside it.
    return path + QStringLiteral(".ini");
}

namespace {

void TakeOver(TForm1& form, QLineEdit* dayEdit, QLineEdit* monthEdit, platform::ComboBox* weeks,
              platform::ComboBox* firstWeek, TSemester& sem)
{
    sem = TSemester{};
    int32_t day = 0;
    int32_t month = 0;
    if (!form.EditToInt(dayEdit, day) || !form.EditToInt(monthEdit, month))
        return;
    sem.StartDay = day;
    sem.StartMonth = month;
    sem.WeeksIndex = weeks->ItemIndex();
    sem.Weeks = (sem.WeeksIndex >= 0 && sem.WeeksIndex <= 2) ? 17 + sem.WeeksIndex : 0;
    sem.FirstWeekIndex = firstWeek->ItemIndex();
    sem.FirstWeek = (sem.FirstWeekIndex >= 0 && sem.FirstWeekIndex <= 1) ? 1 + sem.FirstWeekIndex : 0;
}

}  // namespace

void TForm1::ReadSemesters()
{
    TakeOver(*this, ui.EdSem1BDay, ui.EdSem1BMonth, ui.CmbBoxSem1LMonth, ui.CmbBoxSem1BWeek, Sem1);
    TakeOver(*this, ui.EdSem2BDay, ui.EdSem2BMonth, ui.CmbBoxSem2LMonth, ui.CmbBoxSem2BWeek, Sem2);
}

void TForm1::LoadSemesters()
{
    // TODO: read the settings file into the controls
    ReadSemesters();
}

void TForm1::AddSemester(QStringList& lines, TSemester sem)
{
    lines << QString::number(sem.StartDay) << QString::number(sem.StartMonth)
          << QString::number(sem.WeeksIndex) << QString::number(sem.FirstWeekIndex);
}

void TForm1::SpdButSaveIniClick()
{
    // TODO: write the settings file
}
