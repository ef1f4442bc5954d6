#pragma once
// UnitNote: the note window TFormNote, which edits the note of one day.
//
// The grid's open command (MainNotes.cpp) sets NoteDay, NoteMonth, NoteYear
// and NoteFileName and shows the window modally.  Each showing loads the
// note file into the memo or starts a new note with a heading; the buttons
// save the memo into the note file (platform/NoteFile), close without saving,
// or print the memo on the program's printer.
//
// The memo (platform::NoteMemo) holds only what a note file can store: a
// character that Windows-1251 lacks is replaced, as it is typed or pasted,
// by the character the file will keep, so the text on screen is the text
// saved.
//
// A note file that exists but could not be loaded is never replaced by the
// memo's text: saving it is refused with a message, and the user deletes
// the note first to start it anew.

#include <QWidget>
#include <memory>

#include "FormContent.h"

namespace Ui {
class TFormNote;
}

class TFormNote : public TFormWithContent {
    Q_OBJECT
public:
    explicit TFormNote(QWidget* parent = nullptr, FormContent content = FormContent::Now);
    ~TFormNote() override;

    void FormShow();
    void BitBtnSaveNoteClick();
    void BitBtnCloseNoteClick();
    void BitBtnPrintNoneClick();

    // The memo's text, lines separated by '\n', every character as typed.
    QString MemoText() const;

signals:
    // The note file was written (the note sync follows it).
    void NoteSaved();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The widgets of UnitNote.ui.
    std::unique_ptr<Ui::TFormNote> ui;

    void BuildContent() override;

    // The note file of this showing exists but could not be loaded.
    bool loadFailed_ = false;
};
