// SPDX-License-Identifier: GPL-3.0-or-later
// The semester tab: taking its controls over into Sem1 and Sem2, and the
// settings file that keeps them between runs.
#include "ui/SemestersTab.h"

#include "ui_SemestersTab.h"

#include <QByteArray>
#include <QFileInfo>
#include <QSignalBlocker>

#include "platform/Dialogs.h"
#include "ui/EditToInt.h"
#include "platform/Files.h"
#include "ui/HolidayShown.h"
#include "platform/Icons.h"
#include "platform/Labels.h"
#include "platform/Preferences.h"
#include "model/AcademicYear.h"
#include "model/SemesterSettings.h"
#include "platform/SettingsFile.h"

namespace {

const char* const kLoadProblem = "Проблемы загрузки или обработки параметров из файла:\r\n";
const char* const kUnreadable = "файл не читается";
const char* const kLoadAdvice = "\r\nПереустановите и заново сохраните параметры.";
const char* const kSaved = "Параметры успешно сохранены.";
const char* const kImpossible = "Параметры не сохранены: семестр задан так, что его нет в календаре.\r\n";
const char* const kImpossibleAdvice = "\r\nИсправьте значения и сохраните снова.";
const char* const kSaveFailed = "Ошибка сохранения параметров в файл:\r\n";
const char* const kUnconfirmed = "Параметры сохранены, но диск не подтвердил запись:\r\n";
const char* const kChangedOutside =
    "Файл параметров изменён другой программой или другим окном после загрузки:\r\n";
const char* const kChangedQuestion =
    "Перезаписать его параметрами этого окна или загрузить параметры из файла заново?";
const char* const kReopenConfirm =
    "Параметры, изменённые в этом окне, будут заменены параметрами из файла. Загрузить их заново?";
const char* const kHolidaySaveFailed = "Не удалось сохранить настройку праздников:\r\n";
const char* const kUnsaved = "Параметры семестров изменены, но не сохранены. Сохранить их?";
const char* const kSaveAnswer = "Сохранить";
const char* const kDiscardAnswer = "Не сохранять";
const char* const kStayAnswer = "Отмена";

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

// The tab's values as the settings file fills them.  A list item outside
// its list leaves no item chosen, as the list itself does.
class SemesterValues final : public SettingsTarget {
public:
    explicit SemesterValues(TSemestersTab::Fields (&fields)[2]) : fields_(fields) {}

    void SetText(int semester, SemesterField field, const std::string& text) override
    {
        TSemestersTab::Fields& f = fields_[semester];
        (field == SemesterField::StartDay ? f.DayText : f.MonthText) = QString::fromStdString(text);
    }

    void SetItem(int semester, SemesterField field, int32_t item) override
    {
        TSemestersTab::Fields& f = fields_[semester];
        if (field == SemesterField::WeeksItem)
            f.WeeksItem = item >= 0 && item < WeeksItemCount ? item : -1;
        else
            f.FirstWeekItem = item >= 0 && item < FirstWeekItemCount ? item : -1;
    }

private:
    TSemestersTab::Fields (&fields_)[2];
};

// One semester's values taken over as its controls would be; false when a
// text is no number.
bool TakeOverFields(const TSemestersTab::Fields& f, TSemester& sem)
{
    sem = TSemester{};
    int32_t day = 0;
    int32_t month = 0;
    if (!StrToInt32(f.DayText.toStdString(), day) || !StrToInt32(f.MonthText.toStdString(), month))
        return false;
    sem = SemesterOfControls(day, month, f.WeeksItem, f.FirstWeekItem);
    return true;
}

}  // namespace

TSemestersTab::TSemestersTab(QWidget* parent) : TFormWithContent(parent)
{
    // The tab's defaults, before any file.
    SemesterValues values(fields_);
    ApplySettingsLines(DefaultSettingsLines(), values);
}

void TSemestersTab::BuildContent()
{
    ui = std::make_unique<Ui::TSemestersTab>();
    ui->setupUi(this);
    // Labels show their whole text in the font in use; these three wrap or
    // keep a place of their own.
    platform::AutoSizeLabels(this, {ui->Label13, ui->Label15, ui->Label16});
    ui->SpdButSaveIni->setIcon(platform::ButtonIcon("save"));
    ShowFields();
    LoadHolidayMarking();
    connect(ui->SpdButSaveIni, &QToolButton::clicked, this, &TSemestersTab::SpdButSaveIniClick);
    connect(ui->CmbBoxHolidays, &QComboBox::currentIndexChanged, this, &TSemestersTab::CmbBoxHolidaysChange);
}

void TSemestersTab::ShowFields()
{
    ui->EdSem1BDay->setText(fields_[0].DayText);
    ui->EdSem1BMonth->setText(fields_[0].MonthText);
    ui->CmbBoxSem1LMonth->SetItemIndex(fields_[0].WeeksItem);
    ui->CmbBoxSem1BWeek->SetItemIndex(fields_[0].FirstWeekItem);
    ui->EdSem2BDay->setText(fields_[1].DayText);
    ui->EdSem2BMonth->setText(fields_[1].MonthText);
    ui->CmbBoxSem2LMonth->SetItemIndex(fields_[1].WeeksItem);
    ui->CmbBoxSem2BWeek->SetItemIndex(fields_[1].FirstWeekItem);
}

TSemestersTab::Fields TSemestersTab::ShownFields(int index) const
{
    if (index == 0)
        return {ui->EdSem1BDay->text(), ui->EdSem1BMonth->text(), ui->CmbBoxSem1LMonth->ItemIndex(),
                ui->CmbBoxSem1BWeek->ItemIndex()};
    return {ui->EdSem2BDay->text(), ui->EdSem2BMonth->text(), ui->CmbBoxSem2LMonth->ItemIndex(),
            ui->CmbBoxSem2BWeek->ItemIndex()};
}

bool TSemestersTab::HasUnsavedChanges() const
{
    if (!HasContent())
        return false;  // nothing could be typed into controls not made yet
    for (int i = 0; i < 2; ++i) {
        const Fields shown = ShownFields(i);
        const Fields& loaded = fields_[i];
        if (shown.DayText != loaded.DayText || shown.MonthText != loaded.MonthText ||
            shown.WeeksItem != loaded.WeeksItem || shown.FirstWeekItem != loaded.FirstWeekItem)
            return true;
    }
    return false;
}

bool TSemestersTab::ConfirmLeaving()
{
    if (!HasUnsavedChanges())
        return true;
    const QStringList buttons = {QString::fromUtf8(kSaveAnswer), QString::fromUtf8(kDiscardAnswer),
                                 QString::fromUtf8(kStayAnswer)};
    const int choice = platform::ShowChoiceBox(QString::fromUtf8(kUnsaved), platform::MessageKind::Confirmation,
                                               buttons, 0);
    if (choice == 0) {
        // A save that fails or is cancelled keeps the values on screen.
        SpdButSaveIniClick();
        return !HasUnsavedChanges();
    }
    if (choice == 1) {
        ShowFields();
        ReadSemesters();
        emit Restored();
        return true;
    }
    return false;
}

TSemestersTab::~TSemestersTab() = default;

bool TSemestersTab::ReadSemesters()
{
    if (!HasContent()) {
        // The values loading left; a text that is no number needs its edit,
        // which shows it pink with its message.
        TSemester first;
        TSemester second;
        if (TakeOverFields(fields_[0], first) && TakeOverFields(fields_[1], second)) {
            state_->Sem1 = first;
            state_->Sem2 = second;
            return true;
        }
        MakeContent();
    }
    // Both semesters, the second also when the first fails.
    const bool first =
        TakeOver(ui->EdSem1BDay, ui->EdSem1BMonth, ui->CmbBoxSem1LMonth, ui->CmbBoxSem1BWeek, state_->Sem1);
    const bool second =
        TakeOver(ui->EdSem2BDay, ui->EdSem2BMonth, ui->CmbBoxSem2LMonth, ui->CmbBoxSem2BWeek, state_->Sem2);
    return first && second;
}

void TSemestersTab::LoadSemesters()
{
    // The tab starts from the defaults; a file, when there is one, goes over them.
    fields_[0] = fields_[1] = Fields{};
    SemesterValues values(fields_);
    ApplySettingsLines(DefaultSettingsLines(), values);
    snapshot_.reset();
    platform::FileSnapshot loaded;
    const std::optional<std::vector<std::string>> lines = platform::ReadSettingsFile(state_->IniFileName, loaded);
    if (lines)
        snapshot_ = loaded;
    // A file that is there must say what the semesters are, all of it: one
    // with a problem anywhere is used not at all and stays as it is, and
    // the tab shows the defaults until the user saves.
    std::optional<SettingsProblem> problem;
    if (!lines)
        problem = SettingsProblem{0, kUnreadable};
    else if (platform::FileExists(QString::fromStdString(state_->IniFileName)))
        problem = CheckSettingsLines(*lines);
    if (!problem)
        ApplySettingsLines(*lines, values);
    if (HasContent())
        ShowFields();
    if (problem) {
        emit LoadFailed();
        platform::ShowMessageBox(QString::fromUtf8(kLoadProblem) + QString::fromStdString(state_->IniFileName) +
                                     QStringLiteral("\r\n") +
                                     QString::fromStdString(SettingsProblemText(*problem)) +
                                     QString::fromUtf8(kLoadAdvice),
                                 platform::MessageKind::Warning, platform::MessageButtons::Ok);
    }
    ReadSemesters();
}

void TSemestersTab::LoadHolidayMarking()
{
    if (!HasContent())
        return;  // the list shows the setting when it is made
    const QSignalBlocker quiet(ui->CmbBoxHolidays);
    ui->CmbBoxHolidays->setCurrentIndex(HolidayMarkingOn(*state_) ? 0 : 1);
}

void TSemestersTab::CmbBoxHolidaysChange()
{
    const bool on = ui->CmbBoxHolidays->currentIndex() == 0;
    const QString dataDir = QString::fromStdString(state_->ExeDir);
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
    AddSemester(lines, state_->Sem1);
    AddSemester(lines, state_->Sem2);
    // A file the program would refuse at the next start is not written: the
    // same check as loading, so that what is saved is what comes back.
    if (const std::optional<SettingsProblem> problem = CheckSettingsLines(lines)) {
        // The file's line 1..4 is the first semester's, 5..8 the second's.
        const QString which = problem->Line <= 4 ? QStringLiteral("первый семестр: ") : QStringLiteral("второй семестр: ");
        platform::ShowMessageBox(QString::fromUtf8(kImpossible) + which + QString::fromStdString(problem->Reason) +
                                     QString::fromUtf8(kImpossibleAdvice),
                                 platform::MessageKind::Warning, platform::MessageButtons::Ok);
        return;
    }
    const std::string bytes = platform::SettingsFileBytes(lines);

    // All or nothing: a failed save leaves the previous file as it was.
    const QString fileName = QString::fromStdString(state_->IniFileName);
    // The user's data folder may not exist before the first save.
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!platform::FolderExists(folder))
        platform::CreateFolderPath(folder);
    if (snapshot_ && snapshot_->Compare(fileName) != platform::FileChange::Unchanged &&
        !ConfirmReplacingChange(fileName))
        return;
    const platform::Result<platform::Written> written =
        platform::WriteWholeFile(fileName, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!written) {
        platform::ShowMessageBox(QString::fromUtf8(kSaveFailed) + fileName + QStringLiteral("\r\n") +
                                     written.Error().Reason,
                                 platform::MessageKind::Error, platform::MessageButtons::Ok);
        return;
    }
    // The file holds the new settings, confirmed by the disk or not: they
    // are read back and taken over either way.
    LoadSemesters();
    emit Saved();
    // Settings under which an autumn semester runs into the spring one are
    // saved as they are, and the message says what that does to the weeks,
    // from the academic year that ends in the shown year on.
    const int32_t shownYear = state_->SelYear >= LowestYear ? state_->SelYear : state_->NowYear;
    const std::string overlap = SemesterOverlapText(shownYear - 1, state_->Sem1, state_->Sem2);
    const QString overlapText =
        overlap.empty() ? QString() : QStringLiteral("\r\n\r\n") + QString::fromStdString(overlap);
    if (written.Value().Unconfirmed)
        platform::ShowMessageBox(QString::fromUtf8(kUnconfirmed) + fileName + QStringLiteral("\r\n") +
                                     written.Value().Warning.Reason + overlapText,
                                 platform::MessageKind::Warning, platform::MessageButtons::Ok);
    else
        platform::ShowMessageBox(QString::fromUtf8(kSaved) + overlapText,
                                 overlap.empty() ? platform::MessageKind::Information
                                                 : platform::MessageKind::Warning,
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
