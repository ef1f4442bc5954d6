// The grid's note commands: open a day's note in the note window, delete it.
// Both act on the grid's current cell (a right click makes the day under the
// mouse current first) and leave the cell showing the note marker exactly
// when the note file exists.
#include "Main.h"

#include <QFileInfo>

#include "Dialogs.h"
#include "Files.h"
#include "MainData.h"
#include "StringGrid.h"
#include "UnitNote.h"

namespace {

const char* const kDeleteQuestion = "Вы собираетесь УДАЛИТЬ заметку:\r\n";
const char* const kDeleteGoOn = "ВЫПОЛНЯТЬ?";

// The cell text of a day: its number, with the marker when it has a note.
QString DayCellText()
{
    QString text = platform::FromStd(NoteDay);
    if (platform::FileExists(platform::FromStd(NoteFileName)))
        text += QString::fromUtf8(NoteMarker);
    return text;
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
    platform::StringGrid* grid = form.ui.StringGrid1;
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
    platform::StringGrid* grid = ui.StringGrid1;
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
    platform::StringGrid* grid = ui.StringGrid1;
    int col = 0;
    int row = 0;
    if (!TakeCurrentDay(*this, col, row))
        return;
    const QString path = platform::FromStd(NoteFileName);
    const QString question = QString::fromUtf8(kDeleteQuestion) + path + QStringLiteral("\r\n") +
                             QString::fromUtf8(kDeleteGoOn);
    // Enter answers No: a note is deleted only by choosing Yes.
    if (platform::MessageDlg(question, platform::MsgDlgType::Confirmation, platform::MsgButtons::YesNo,
                             platform::MsgResult::No) != platform::MsgResult::Yes)
        return;
    // A note without its write permission is protected, as the save treats it.
    const QFileInfo info(path);
    if (platform::FileExists(path) && (info.permissions() & QFileDevice::WriteOwner))
        platform::DeleteFile(path);
    // The marker stays when the file could not be deleted.
    grid->SetCells(col, row, DayCellText());
}
