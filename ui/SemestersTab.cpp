// SPDX-License-Identifier: GPL-3.0-or-later
// The semester tab: taking its controls over into Sem1 and Sem2, and the
// settings file that keeps them between runs.
#include "SemestersTab.h"

#include "ui_SemestersTab.h"

#include <QByteArray>
#include <QFileInfo>
#include <QSignalBlocker>

#include "Dialogs.h"
#include "EditToInt.h"
#include "Files.h"
#include "HolidayShown.h"
#include "Icons.h"
#include "Preferences.h"
#include "SemesterSettings.h"
#include "SettingsFile.h"

namespace {

const char* const kLoadProblem = "Проблемы загрузки или обработки параметров из файла:\r\n";
const char* const kLoadAdvice = "\r\nПереустановите и заново сохраните параметры.";
const char* const kSaved = "Параметры успешно сохранены.";
const char* const kSaveFailed = "Ошибка сохранения параметров в файл:\r\n";
const char* const kUnconfirmed = "Параметры сохранены, но диск не подтвердил запись:\r\n";
const char* const kChangedOutside =
    "Файл параметров изменён другой программой или другим окном после загрузки:\r\n";
const char* const kChangedQuestion =
    "Перезаписать его параметрами этого окна или загрузить параметры из файла заново?";
const char* const kReopenConfirm =
    "Параметры, изменённые в этом окне, будут заменены параметрами из файла. Загрузить их заново?";
const char* const kHolidaySaveFailed = "Не удалось сохранить настройку праздников:\r\n";

// Takes one semester's controls over into its record; false when an edit
// does not convert, which leaves the record all zero.  The month edit is
// read only when the day edit converted.
bool TakeOver(QLineEdit* dayEdit, QLineEdit* monthEdit, platform::ComboBox* weeks,
              platform::ComboBox* firstWeek, TSemester& sem)
{
    sem = TSemester{};
    int32_t day = 0;
    int32_t month = 0;
    if (!EditToInt(dayEdit, day) || !EditToInt(monthEdit, month))
        return false;
    sem = SemesterOfControls(day, month, weeks->ItemIndex(), firstWeek->ItemIndex());
    return true;
}

// The semester tab's controls as the settings file fills them.
class SemesterControls final : public SettingsTarget {
public:
    explicit SemesterControls(Ui::TSemestersTab& ui) : ui_(ui) {}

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
    Ui::TSemestersTab& ui_;
};

}  // namespace

TSemestersTab::TSemestersTab(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TSemestersTab>())
{
    ui->setupUi(this);
    // Settings a form file cannot hold: the lists' first items, the icon.
    ui->CmbBoxSem1LMonth->SetItemIndex(0);
    ui->CmbBoxSem1BWeek->SetItemIndex(0);
    ui->CmbBoxSem2LMonth->SetItemIndex(1);
    ui->CmbBoxSem2BWeek->SetItemIndex(0);
    ui->SpdButSaveIni->setIcon(platform::ButtonIcon("save"));
    connect(ui->SpdButSaveIni, &QToolButton::clicked, this, &TSemestersTab::SpdButSaveIniClick);
    connect(ui->CmbBoxHolidays, &QComboBox::currentIndexChanged, this, &TSemestersTab::CmbBoxHolidaysChange);
}

TSemestersTab::~TSemestersTab() = default;

bool TSemestersTab::ReadSemesters()
{
    // Both semesters, the second also when the first fails.
    const bool first =
        TakeOver(ui->EdSem1BDay, ui->EdSem1BMonth, ui->CmbBoxSem1LMonth, ui->CmbBoxSem1BWeek, Sem1);
    const bool second =
        TakeOver(ui->EdSem2BDay, ui->EdSem2BMonth, ui->CmbBoxSem2LMonth, ui->CmbBoxSem2BWeek, Sem2);
    return first && second;
}

void TSemestersTab::LoadSemesters()
{
    // The tab starts from the defaults; a file, when there is one, goes over them.
    SemesterControls controls(*ui);
    ApplySettingsLines(DefaultSettingsLines(), controls);
    snapshot_.reset();
    platform::FileSnapshot loaded;
    const std::optional<std::vector<std::string>> lines = platform::ReadSettingsFile(IniFileName, loaded);
    if (lines)
        snapshot_ = loaded;
    if (!lines || !ApplySettingsLines(*lines, controls)) {
        emit LoadFailed();
        platform::ShowMessageBox(QString::fromUtf8(kLoadProblem) + QString::fromStdString(IniFileName) +
                                     QString::fromUtf8(kLoadAdvice),
                                 platform::MessageKind::Warning, platform::MessageButtons::Ok);
    }
    ReadSemesters();
}

void TSemestersTab::LoadHolidayMarking()
{
    const QSignalBlocker quiet(ui->CmbBoxHolidays);
    ui->CmbBoxHolidays->setCurrentIndex(HolidayMarkingOn() ? 0 : 1);
}

void TSemestersTab::CmbBoxHolidaysChange()
{
    const bool on = ui->CmbBoxHolidays->currentIndex() == 0;
    const QString dataDir = QString::fromStdString(ExeDir);
    // The data folder may not exist before the first save.
    if (!platform::FolderExists(dataDir))
        platform::CreateFolderPath(dataDir);
    QString reason;
    if (!platform::WriteBoolPreference(dataDir, platform::prefs::HolidayMarking, on, &reason)) {
        LoadHolidayMarking();  // the list shows what is in force
        platform::ShowMessageBox(QString::fromUtf8(kHolidaySaveFailed) + reason, platform::MessageKind::Error,
                                 platform::MessageButtons::Ok);
        return;
    }
    emit HolidayMarkingChanged();
}

void TSemestersTab::AddSemester(std::vector<std::string>& lines, TSemester sem)
{
    AppendSemesterLines(lines, sem);
}

void TSemestersTab::SpdButSaveIniClick()
{
    // An edit that does not convert has shown its message; saving the zeros
    // it leaves would wipe that semester from the file, so nothing is written.
    if (!ReadSemesters())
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
    if (snapshot_ && snapshot_->Compare(fileName) != platform::FileChange::Unchanged &&
        !ConfirmReplacingChange(fileName))
        return;
    const platform::WriteResult written =
        platform::WriteWholeFile(fileName, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!written) {
        platform::ShowMessageBox(QString::fromUtf8(kSaveFailed) + fileName + QStringLiteral("\r\n") +
                                     written.Reason(),
                                 platform::MessageKind::Error, platform::MessageButtons::Ok);
        return;
    }
    // The file holds the new settings, confirmed by the disk or not: they
    // are read back and taken over either way.
    LoadSemesters();
    emit Saved();
    if (written.Unconfirmed())
        platform::ShowMessageBox(QString::fromUtf8(kUnconfirmed) + fileName + QStringLiteral("\r\n") +
                                     written.Reason(),
                                 platform::MessageKind::Warning, platform::MessageButtons::Ok);
    else
        platform::ShowMessageBox(QString::fromUtf8(kSaved), platform::MessageKind::Information,
                                 platform::MessageButtons::Ok);
}

bool TSemestersTab::ConfirmReplacingChange(const QString& fileName)
{
    const platform::ChangedFileAnswer answer = platform::AskAboutChangedFile(
        QString::fromUtf8(kChangedOutside) + fileName + QStringLiteral("\r\n") + QString::fromUtf8(kChangedQuestion),
        QString::fromUtf8(kReopenConfirm));
    if (answer == platform::ChangedFileAnswer::Reopen)
        LoadSemesters();
    return answer == platform::ChangedFileAnswer::Overwrite;
}
