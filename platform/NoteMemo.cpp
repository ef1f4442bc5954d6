#include "NoteMemo.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

#include "NoteFile.h"

namespace platform {

NoteMemo::NoteMemo(QWidget* parent) : QPlainTextEdit(parent) {}

void NoteMemo::keyPressEvent(QKeyEvent* event)
{
    // Shift+Enter would put a line separator inside a line; the file knows
    // only line breaks, so it starts a new line like Enter.
    if (event->matches(QKeySequence::InsertLineSeparator)) {
        QKeyEvent enter(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier,
                        event->nativeScanCode(), event->nativeVirtualKey(), event->nativeModifiers(),
                        event->text(), event->isAutoRepeat(), event->count());
        QPlainTextEdit::keyPressEvent(&enter);
        event->setAccepted(enter.isAccepted());
        return;
    }
    const QString text = event->text();
    // A control character is no typed text (the editor ignores it), so it
    // is left as it is rather than turned into a '?' that would be typed.
    const QString stored = StoredNoteText(text);
    if (text.isEmpty() || stored == text || text.front().category() == QChar::Other_Control) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent replaced(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                       event->nativeVirtualKey(), event->nativeModifiers(), stored,
                       event->isAutoRepeat(), event->count());
    QPlainTextEdit::keyPressEvent(&replaced);
    event->setAccepted(replaced.isAccepted());
}

void NoteMemo::inputMethodEvent(QInputMethodEvent* event)
{
    const QString stored = StoredNoteText(event->commitString());
    if (stored == event->commitString()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent replaced(event->preeditString(), event->attributes());
    replaced.setCommitString(stored, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&replaced);
    event->setAccepted(replaced.isAccepted());
}

void NoteMemo::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText())
        return;  // pictures and the like have no place in a note
    QMimeData stored;
    stored.setText(StoredNoteText(source->text()));
    QPlainTextEdit::insertFromMimeData(&stored);
}

}  // namespace platform
