// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The note window's editor: a plain text editor that lets in only what a
// note file keeps.  Text that is typed, composed by an input method, pasted
// or dropped is turned into the stored text (StoredNoteText) before it
// enters the document, so the text on screen is the text saved, and undo and
// redo only ever step through stored text.  Each time characters were
// replaced or left out on their way in, it says which (CharactersChanged),
// so that the window can tell the user at once.
//
// The editor lays a line out as a whole, at about a second per million
// characters, on loading and again for every key typed in it.  So a note
// line longer than MaxMemoLineChars is shown broken into lines of that
// length.  While the editor shows just that, the note's text is still the
// text loaded, so a note saved unchanged keeps its content byte for byte;
// once it is edited, the broken lines are lines of the note.

#include <QPlainTextEdit>

namespace platform {

// The longest line the editor holds when a note is loaded: laying it out
// again for a key takes about 10 ms.
constexpr qsizetype MaxMemoLineChars = 10000;

// `text` with each line longer than `maxChars` broken into lines of
// `maxChars` characters, the last piece possibly shorter.
QString BreakLongLines(const QString& text, qsizetype maxChars = MaxMemoLineChars);

class NoteMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit NoteMemo(QWidget* parent = nullptr);

    // Puts the note text `text` (lines separated by '\n') into the editor,
    // with its long lines broken as above.  True when a line was broken.
    bool SetNoteText(const QString& text);

    // The note's text, lines separated by '\n': the text given to
    // SetNoteText while the editor shows it unchanged, otherwise the
    // editor's lines, every character as typed.
    QString NoteText() const;

signals:
    // `characters` (each one once) could not enter as they were: they were
    // replaced by their closest form or left out.
    void CharactersChanged(const QStringList& characters);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    QString loaded_;  // the text given to SetNoteText when it broke a line
};

}  // namespace platform
