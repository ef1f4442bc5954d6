// The semester tab: taking its controls over into Sem1 and Sem2, and the
// settings file beside the program that keeps them between runs.
#include "Main.h"
#include "ui_Main.h"

#include <QByteArray>
#include <QFileInfo>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "Environment.h"
#include "Files.h"
#include "MainData.h"
#include "SemesterSettings.h"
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

// Takes one semester's controls over into its record; false when an edit
// does not convert, which leaves the record all zero.
bool TakeOver(TForm1& form, QLineEdit* dayEdit, QLineEdit* monthEdit, platform::ComboBox* weeks,
              platform::ComboBox* firstWeek, TSemester& sem)
{
    sem = TSemester{};
    int32_t day = 0;
    int32_t month = 0;
    if (!form.EditToInt(dayEdit, day) || !form.EditToInt(monthEdit, month))
        return false;
    sem.StartDay = day;
    sem.StartMonth = month;
    sem.WeeksIndex = weeks->ItemIndex();
    sem.Weeks = WeeksOfItem(sem.WeeksIndex);
    sem.FirstWeekIndex = firstWeek->ItemIndex();
    sem.FirstWeek = FirstWeekOfItem(sem.FirstWeekIndex);
    return true;
}

// Both semesters, the second also when the first fails; true when both converted.
bool TakeOverSemesters(TForm1& form)
{
    const std::unique_ptr<Ui::TForm1>& ui = form.ui;
    const bool first =
        TakeOver(form, ui->EdSem1BDay, ui->EdSem1BMonth, ui->CmbBoxSem1LMonth, ui->CmbBoxSem1BWeek, Sem1);
    const bool second =
        TakeOver(form, ui->EdSem2BDay, ui->EdSem2BMonth, ui->CmbBoxSem2LMonth, ui->CmbBoxSem2BWeek, Sem2);
    return first && second;
}

}  // namespace

void TForm1::ReadSemesters()
{
    TakeOverSemesters(*this);
}

namespace {

const char* const kLoadProblem = "Проблемы загрузки или обработки параметров из файла:\r\n";
const char* const kLoadAdvice = "\r\nПереустановите и заново сохраните параметры.";
const char* const kSaved = "Параметры успешно сохранены.";
const char* const kSaveFailed = "Ошибка сохранения параметров в файл:\r\n";

// The semester tab's controls as the settings file fills them.
class SemesterControls final : public SettingsTarget {
public:
    explicit SemesterControls(Ui::TForm1& ui) : ui_(ui) {}

    void SetText(int semester, SemesterField field, const std::string& text) override
    {
        QLineEdit* edit = nullptr;
        if (field == SemesterField::StartDay)
            edit = semester == 0 ? ui_.EdSem1BDay : ui_.EdSem2BDay;
        else
            edit = semester == 0 ? ui_.EdSem1BMonth : ui_.EdSem2BMonth;
        edit->setText(QString::fromStdString(text));
    }

    void SetItem(int semester, SemesterField field, int32_t item) override
    {
        platform::ComboBox* list = nullptr;
        if (field == SemesterField::WeeksItem)
            list = semester == 0 ? ui_.CmbBoxSem1LMonth : ui_.CmbBoxSem2LMonth;
        else
            list = semester == 0 ? ui_.CmbBoxSem1BWeek : ui_.CmbBoxSem2BWeek;
        list->SetItemIndex(item);  // outside the list: no item
    }

private:
    Ui::TForm1& ui_;
};

}  // namespace

void TForm1::LoadSemesters()
{
    // The tab starts from the defaults; a file, when there is one, goes over them.
    SemesterControls controls(*ui);
    ApplySettingsLines(DefaultSettingsLines(), controls);
    const QString fileName = QString::fromStdString(IniFileName);
    if (platform::FileExists(fileName)) {
        QByteArray data;
        bool ok = platform::ReadWholeFile(fileName, data, platform::SettingsFileMaxBytes);
        if (ok) {
            ok = ApplySettingsLines(
                platform::ReadSettingsLines(std::string_view(data.constData(), data.size())), controls);
        }
        if (!ok) {
            ui->PageControl1->setCurrentWidget(ui->TabSheet3);
            platform::ShowMessageBox(QString::fromUtf8(kLoadProblem) + fileName + QString::fromUtf8(kLoadAdvice),
                                 platform::MessageKind::Warning, platform::MessageButtons::Ok);
        }
    }
    ReadSemesters();
}

void TForm1::AddSemester(std::vector<std::string>& lines, TSemester sem)
{
    AppendSemesterLines(lines, sem);
}

void TForm1::SpdButSaveIniClick()
{
    // An edit that does not convert has shown its message; saving the zeros
    // it leaves would wipe that semester from the file, so nothing is written.
    if (!TakeOverSemesters(*this))
        return;
    std::vector<std::string> lines;
    AddSemester(lines, Sem1);
    AddSemester(lines, Sem2);
    const std::string bytes = platform::SettingsFileBytes(lines);

    // All or nothing: a failed save leaves the previous file as it was.
    const QString fileName = QString::fromStdString(IniFileName);
    // The user's data folder may not exist before the first save.
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!platform::FolderExists(folder))
        platform::CreateFolderPath(folder);
    if (!platform::WriteWholeFile(fileName, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())))) {
        platform::ShowMessageBox(QString::fromUtf8(kSaveFailed) + fileName, platform::MessageKind::Error,
                             platform::MessageButtons::Ok);
        return;
    }
    LoadSemesters();
    // The saved semesters number the grid at once, as a year change would
    // number it; a year too small to be built has nothing to renumber.
    if (SelYear >= LowestYear)
        SetMonth(SelYear, SelMonth, ui->StringGrid1);
    platform::ShowMessageBox(QString::fromUtf8(kSaved), platform::MessageKind::Information,
                         platform::MessageButtons::Ok);
}
