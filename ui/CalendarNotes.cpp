// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's note commands: open a day's note in the note window, delete it,
// and list the notes of the year.  The first two act on the grid's current
// cell (a right click makes the day under the mouse current first) and
// leave the cell showing the note marker exactly when the note file exists.
#include "ui/CalendarTab.h"

#include "ui_CalendarTab.h"

#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "model/MainData.h"
#include "ui/NotesYear.h"
#include "ui/UnitNote.h"
#include "platform/StringGrid.h"

namespace {

const char* const kDeleteQuestion = "Вы собираетесь УДАЛИТЬ заметку:\r\n";
const char* const kDeleteGoOn = "ВЫПОЛНЯТЬ?";
const char* const kDeleteError = "Ошибка удаления файла заметок:\r\n";

// The cell text of the note commands' day: its number, with the marker
// when it has a note.
QString DayCellText(const TProgramState& state)
{
    const bool hasNote = platform::FileExists(platform::FromStd(state.NoteFileName));
    return platform::FromStd(::DayCellText(state.NoteDay, hasNote));
}

}  // namespace

void TCalendarTab::MakeNotePath()
{
    state_->NoteDay.resize(DayOfNoteCell(state_->NoteDay).size());  // the marker goes
    state_->NoteMonth = IntToStr(state_->SelMonth);
    state_->NoteYear = IntToStr(state_->SelYear);
    state_->NoteFileName = NotePath(state_->ExeDir, state_->NoteYear, state_->NoteMonth, state_->NoteDay);
}

// Takes the grid's current cell as the day of the note commands: its text
// into NoteDay and the note path made from it.  False for an empty cell.
bool TCalendarTab::TakeCurrentDay(int& col, int& row)
{
    platform::StringGrid* grid = ui->StringGrid1;
    col = grid->Col();
    row = grid->Row();
    state_->NoteDay = platform::ToStd(grid->Cells(col, row));
    if (state_->NoteDay.empty())
        return false;
    MakeNotePath();
    return true;
}

void TCalendarTab::UpdateNoteCommands()
{
    platform::StringGrid* grid = ui->StringGrid1;
    const bool day = !grid->Cells(grid->Col(), grid->Row()).isEmpty();
    puMenuOpen_->setEnabled(day);
    puMenuDelete_->setEnabled(day);
}

void TCalendarTab::PUMenuOpenClick()
{
    int col = 0;
    int row = 0;
    if (!TakeCurrentDay(col, row))
        return;
    if (noteWindow_)
        platform::Dialogs().ShowModal(noteWindow_);
    ui->StringGrid1->SetCells(col, row, DayCellText(*state_));
}

void TCalendarTab::PUMenuDeleteClick()
{
    int col = 0;
    int row = 0;
    if (!TakeCurrentDay(col, row))
        return;
    const QString path = platform::FromStd(state_->NoteFileName);
    const QString question = QString::fromUtf8(kDeleteQuestion) + path + QStringLiteral("\r\n") +
                             QString::fromUtf8(kDeleteGoOn);
    // Enter answers No: a note is deleted only by choosing Yes.
    if (platform::ShowMessageBox(question, platform::MessageKind::Confirmation, platform::MessageButtons::YesNo,
                                 platform::MessageResult::No) != platform::MessageResult::Yes)
        return;
    // A note that cannot be deleted (protected, or refused by the system)
    // is still there: the user is told why, and the marker stays.
    QString reason;
    const bool existed = platform::FileExists(path);
    if (existed && !platform::RemoveFile(path, &reason))
        platform::ShowMessageBox(QString::fromUtf8(kDeleteError) + path + QStringLiteral("\r\n") + reason,
                                 platform::MessageKind::Error, platform::MessageButtons::Ok);
    ui->StringGrid1->SetCells(col, row, DayCellText(*state_));
    if (existed && !platform::FileExists(path))
        emit NoteDeleted();
}

void TCalendarTab::PUMenuNotesYearClick()
{
    if (!formNotesYear_) {
        // Beside the main window, and closed with it.
        formNotesYear_ = new TFormNotesYear(*state_, window());
        connect(formNotesYear_, &TFormNotesYear::DayChosen, this, &TCalendarTab::DayChosen);
    }
    formNotesYear_->ShowYear(state_->SelYear);
}

void TCalendarTab::RefreshNoteMarks()
{
    if (builtYear_.Year != state_->SelYear || state_->ArrYear.size() != 12)
        return;  // no year shown
    platform::StringGrid* grid = ui->StringGrid1;
    const int col = grid->Col();
    const int row = grid->Row();
    ShowMonth(grid, state_->SelMonth);
    grid->SetCurrentCell(col, row);
    UpdateDayStatus();
}
