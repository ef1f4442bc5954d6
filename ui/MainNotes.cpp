// The grid's note commands: open a day's note in the note window, delete it.
// Both act on the grid's current cell (a right click makes the day under the
// mouse current first) and leave the cell showing the note marker exactly
// when the note file exists.
#include "Main.h"
#include "ui_Main.h"

#include <QMenu>

#include "Dialogs.h"
#include "Files.h"
#include "MainData.h"
#include "NotesYear.h"
#include "ui_NotesYear.h"
#include "StringGrid.h"
#include "UnitNote.h"
#include "ui_UnitNote.h"
#include "YearNotes.h"

namespace {

const char* const kDeleteQuestion = "Вы собираетесь УДАЛИТЬ заметку:\r\n";
const char* const kDeleteGoOn = "ВЫПОЛНЯТЬ?";
const char* const kDeleteError = "Ошибка удаления файла заметок:\r\n";

// The cell text of a day: its number, with the marker when it has a note.
QString DayCellText()
{
    const bool hasNote = platform::FileExists(platform::FromStd(NoteFileName));
    return platform::FromStd(::DayCellText(NoteDay, hasNote));
}

}  // namespace

void TForm1::MakeNotePath()
{
    // Only the marker's last character is compared; a marked cell loses both.
    const std::string_view marker(NoteMarker);
    if (!NoteDay.empty() && NoteDay.back() == marker.back())
        NoteDay.erase(NoteDay.size() - std::min(NoteDay.size(), marker.size()));
    NoteMonth = IntToStr(SelMonth);
    NoteYear = IntToStr(SelYear);
    NoteFileName = NotePath(ExeDir, NoteYear, NoteMonth, NoteDay);
}

namespace {

// Takes the grid's current cell as the day of the note commands: its text
// into NoteDay and the note path made from it.  False for an empty cell.
bool TakeCurrentDay(TForm1& form, int& col, int& row)
{
    platform::StringGrid* grid = form.ui->StringGrid1;
    col = grid->Col();
    row = grid->Row();
    NoteDay = platform::ToStd(grid->Cells(col, row));
    if (NoteDay.empty())
        return false;
    form.MakeNotePath();
    return true;
}

}  // namespace

void TForm1::PUMenuOpenClick()
{
    platform::StringGrid* grid = ui->StringGrid1;
    int col = 0;
    int row = 0;
    if (!TakeCurrentDay(*this, col, row))
        return;
    if (FormNote)
        platform::Dialogs().ShowModal(FormNote);
    grid->SetCells(col, row, DayCellText());
}

void TForm1::PUMenuDeleteClick()
{
    platform::StringGrid* grid = ui->StringGrid1;
    int col = 0;
    int row = 0;
    if (!TakeCurrentDay(*this, col, row))
        return;
    const QString path = platform::FromStd(NoteFileName);
    const QString question = QString::fromUtf8(kDeleteQuestion) + path + QStringLiteral("\r\n") +
                             QString::fromUtf8(kDeleteGoOn);
    // Enter answers No: a note is deleted only by choosing Yes.
    if (platform::ShowMessageBox(question, platform::MessageKind::Confirmation, platform::MessageButtons::YesNo,
                             platform::MessageResult::No) != platform::MessageResult::Yes)
        return;
    // A note that cannot be deleted (protected, or refused by the system)
    // is still there: the user is told why, and the marker stays.
    QString reason;
    if (platform::FileExists(path) && !platform::RemoveFile(path, &reason))
        platform::ShowMessageBox(QString::fromUtf8(kDeleteError) + path + QStringLiteral("\r\n") + reason,
                             platform::MessageKind::Error, platform::MessageButtons::Ok);
    grid->SetCells(col, row, DayCellText());
}

// ---------------------------------------------------------------- notes of the year

void TForm1::AddNotesYearCommand()
{
    PUMenuSep2 = PopupMenuNotes->addSeparator();
    PUMenuNotesYear = PopupMenuNotes->addAction(QStringLiteral("Заметки года…"));
    connect(PUMenuNotesYear, &QAction::triggered, this, &TForm1::PUMenuNotesYearClick);
}

void TForm1::PUMenuNotesYearClick()
{
    if (!FormNotesYear) {
        FormNotesYear = new TFormNotesYear(this);
        connect(FormNotesYear, &TFormNotesYear::DayChosen, this, &TForm1::ShowDayNote);
    }
    FormNotesYear->ShowYear(SelYear);
}

void TForm1::ShowDayNote(int32_t year, int32_t month, int32_t day)
{
    if (year < LowestYear || day < 1 || day > DaysInMonth(year, month))
        return;
    ui->PageControl1->setCurrentWidget(ui->TabSheet1);
    if (year != SelYear || BuiltYear.Year != year) {
        // The year edit's handler builds the year and shows SelMonth.
        ui->CmbBoxRqMonth->SetItemIndex(month - 1);
        SelMonth = month;
        const QString text = QString::number(year);
        if (ui->EdYear->text() == text)
            EdYearChange();
        else
            ui->EdYear->setText(text);
    } else if (month != SelMonth) {
        ui->CmbBoxRqMonth->SetItemIndex(month - 1);
        CmbBoxRqMonthClick();
    }
    if (BuiltYear.Year != year || SelYear != year || SelMonth != month || ArrYear.size() != 12)
        return;  // the year could not be shown
    const TArrMonth& days = ArrYear[static_cast<size_t>(month - 1)];
    if (static_cast<size_t>(day) > days.size())
        return;
    // The day's cell: the column of its week, the row of its weekday.
    const int col = 1 + ColumnOfDay(MonthColumns(month), day);  // [1, 6]
    const TDayDesc& target = days[static_cast<size_t>(day - 1)];
    ui->StringGrid1->SetCurrentCell(col, Number(RowOf(WeekDayOf(target))));
    PUMenuOpenClick();
}
