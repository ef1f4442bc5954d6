// The semester tab: taking its controls over into Sem1 and Sem2, and the
// settings file beside the program that keeps them between runs.
#include "Main.h"

#include <QByteArray>
#include <QFileInfo>
#include <QStringList>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "Environment.h"
#include "Files.h"
#include "MainData.h"
#include "SettingsFile.h"

QString TForm1::GetIniFileName()
{
    // Beside the notes in the user's data folder when the program's folder
    // is not the user's to write.
    if (const QString data = platform::DataFolderOutsideProgram(); !data.isEmpty())
        return data + QStringLiteral("/godnik.ini");
    const QString path = platform::ProgramFilePath();
    // Compared letter by letter: an upper-case copy can be longer than the
    // path (ß becomes SS), and a position found in it would cut the path in
    // the wrong place.
    const int p = path.indexOf(QStringLiteral(".EXE"), 0, Qt::CaseInsensitive);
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

namespace {

const char* const kLoadProblem = "Проблемы загрузки или обработки параметров из файла:\r\n";
const char* const kLoadAdvice = "\r\nПереустановите и заново сохраните параметры.";
const char* const kSaved = "Параметры успешно сохранены.";
const char* const kSaveFailed = "Ошибка сохранения параметров в файл:\r\n";

// Puts the eight lines into the controls in file order; false at the first
// line that cannot be used, the controls before it keeping their new values.
bool ApplySettingsLines(Ui::TForm1& ui, const std::vector<std::string>& lines)
{
    struct Slot {
        QLineEdit* edit;
        platform::ComboBox* combo;
    };
    const Slot targets[8] = {
        {ui.EdSem1BDay, nullptr},       {ui.EdSem1BMonth, nullptr},
        {nullptr, ui.CmbBoxSem1LMonth}, {nullptr, ui.CmbBoxSem1BWeek},
        {ui.EdSem2BDay, nullptr},       {ui.EdSem2BMonth, nullptr},
        {nullptr, ui.CmbBoxSem2LMonth}, {nullptr, ui.CmbBoxSem2BWeek},
    };
    for (size_t i = 0; i < 8; ++i) {
        if (targets[i].edit) {
            targets[i].edit->setText(QString::fromStdString(lines[i]));
            continue;
        }
        int32_t index = 0;
        if (!StrToInt32(lines[i], index))
            return false;
        targets[i].combo->SetItemIndex(index);  // outside the list: no item
    }
    return true;
}

}  // namespace

void TForm1::LoadSemesters()
{
    const QString fileName = QString::fromStdString(IniFileName);
    if (platform::FileExists(fileName)) {
        QByteArray data;
        bool ok = platform::ReadWholeFile(fileName, data, platform::SettingsFileMaxBytes);
        if (ok) {
            const std::vector<std::string> lines =
                platform::ReadSettingsLines(std::string_view(data.constData(), data.size()));
            if (lines.size() == 8)
                ok = ApplySettingsLines(ui, lines);
        }
        if (!ok) {
            ui.PageControl1->setCurrentWidget(ui.TabSheet3);
            platform::MessageDlg(QString::fromUtf8(kLoadProblem) + fileName + QString::fromUtf8(kLoadAdvice),
                                 platform::MsgDlgType::Warning, platform::MsgButtons::Ok);
        }
    }
    ReadSemesters();
}

void TForm1::AddSemester(QStringList& lines, TSemester sem)
{
    lines << QString::number(sem.StartDay) << QString::number(sem.StartMonth)
          << QString::number(sem.WeeksIndex) << QString::number(sem.FirstWeekIndex);
}

void TForm1::SpdButSaveIniClick()
{
    ReadSemesters();
    QStringList lines;
    AddSemester(lines, Sem1);
    AddSemester(lines, Sem2);
    QByteArray data;
    for (const QString& line : lines)
        data += line.toLatin1() + "\r\n";  // decimal numbers: plain ASCII

    // All or nothing: a failed save leaves the previous file as it was.
    const QString fileName = QString::fromStdString(IniFileName);
    // The user's data folder may not exist before the first save.
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!platform::DirectoryExists(folder))
        platform::ForceDirectories(folder);
    if (!platform::WriteWholeFile(fileName, data)) {
        platform::MessageDlg(QString::fromUtf8(kSaveFailed) + fileName, platform::MsgDlgType::Error,
                             platform::MsgButtons::Ok);
        return;
    }
    LoadSemesters();
    // The saved semesters number the grid at once, as a year change would
    // number it; a year too small to be built has nothing to renumber.
    if (SelYear >= LowestYear)
        SetMonth(SelYear, SelMonth, ui.StringGrid1);
    platform::MessageDlg(QString::fromUtf8(kSaved), platform::MsgDlgType::Information,
                         platform::MsgButtons::Ok);
}
