// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// UnitNote: the note window TFormNote, which edits the note of one day.
//
// The grid's open command (MainNotes.cpp) sets NoteDay, NoteMonth, NoteYear
// and NoteFileName and shows the window modally.  Each showing loads the
// note file into the memo or starts a new note with a heading; the buttons
// save the memo into the note file (platform/NoteFile) and close, close, or
// print the memo on the program's printer; Ctrl+S saves and keeps the window
// open.  Every way of closing it (the close button, Esc, the window
// manager's close request) asks first whether to save a changed text.
//
// The memo (platform::NoteMemo) holds only what a note file can store: a
// character that Windows-1251 lacks is replaced, as it is typed or pasted,
// by its closest form or left out, and a warning names it at once, so the
// text on screen is the text saved.
//
// A note file that exists but could not be loaded, or whose text a zero
// byte cut short, is never replaced by the memo's text: saving it is
// refused with a message, and the user deletes the note first to start it
// anew, or copies the text into another day's note.
//
// Another running copy of the program, or another editor, may change the
// note while the window is open.  The window keeps a snapshot of what it
// loaded and compares before it saves: when the file changed, the user
// chooses to overwrite it, to open it anew (losing the window's edits), or
// to cancel; the window's text stays in every case but the second.

#include <QWidget>
#include <memory>
#include <optional>

#include "platform/FileSnapshot.h"
#include "ui/FormContent.h"

namespace Ui {
class TFormNote;
}
struct TProgramState;

class TFormNote : public TFormWithContent {
    Q_OBJECT
public:
    // `state`: the program state whose note day (NoteDay .. NoteFileName)
    // the window shows; it outlives the window.
    explicit TFormNote(TProgramState& state, QWidget* parent = nullptr, FormContent content = FormContent::Now);
    ~TFormNote() override;

    void FormShow();
    // Saves and closes the window; a failed save keeps it open.
    void BitBtnSaveNoteClick();
    // Saves the memo into the note file (Ctrl+S), the window staying open;
    // true when the file was written.
    bool SaveNote();
    void BitBtnCloseNoteClick();
    void BitBtnPrintNoneClick();
    // Esc: closes the window as the close button does.  Closing a window
    // whose memo differs from the text shown at opening or last saved asks
    // first whether to save it ("Сохранить", pressed by Enter), drop it
    // ("Не сохранять") or keep the window open ("Отмена", pressed by Esc).
    void EscapeClose();

    // The memo's text, lines separated by '\n', every character as typed.
    QString MemoText() const;

signals:
    // The note file was written (the note sync follows it).
    void NoteSaved();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TProgramState& state_;
    // The widgets of UnitNote.ui.
    std::unique_ptr<Ui::TFormNote> ui;

    void BuildContent() override;
    // The warning that names characters the memo replaced or left out.
    void TellCharactersChanged(const QStringList& characters);

    // The note file of this showing exists but could not be loaded.
    bool loadFailed_ = false;
    // The note file's text ended at a zero byte after this many characters.
    std::optional<qsizetype> zeroByteAfter_;
    // The memo's text when this showing began.
    QString shownText_;
    // What the note file held when it was loaded or last saved.
    platform::FileSnapshot snapshot_;

    // The note file changed since it was loaded: asks the user; true when
    // the save goes on and overwrites it.
    bool ConfirmReplacingChange(const QString& path, platform::FileChange change);
};
