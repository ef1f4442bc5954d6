#pragma once
// The note window's editor: a plain text editor that lets in only what a
// note file keeps.  Text that is typed, composed by an input method, pasted
// or dropped is turned into the stored text (StoredNoteText) before it
// enters the document, so the text on screen is the text saved, and undo and
// redo only ever step through stored text.

#include <QPlainTextEdit>

namespace platform {

class NoteMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit NoteMemo(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
};

}  // namespace platform
