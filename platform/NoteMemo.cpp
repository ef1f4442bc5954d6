// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NoteMemo.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

#include "platform/NoteFile.h"

namespace platform {

QString BreakLongLines(const QString& text, qsizetype maxChars)
{
    QString out;
    out.reserve(text.size() + text.size() / maxChars + 1);
    const QStringView all(text);
    qsizetype start = 0;
    while (start <= all.size()) {
        qsizetype end = all.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = all.size();
        // The line [start, end) in pieces of maxChars, a break between them.
        for (qsizetype piece = start; piece < end; piece += maxChars) {
            if (piece > start)
                out.append(QLatin1Char('\n'));
            out.append(all.sliced(piece, std::min(maxChars, end - piece)));
        }
        if (end < all.size())
            out.append(QLatin1Char('\n'));
        start = end + 1;
    }
    return out;
}

NoteMemo::NoteMemo(QWidget* parent) : QPlainTextEdit(parent) {}

bool NoteMemo::SetNoteText(const QString& text)
{
    const QString shown = BreakLongLines(text);
    const bool broken = shown.size() != text.size();
    loaded_ = broken ? text : QString();
    setPlainText(shown);
    return broken;
}

QString NoteMemo::NoteText() const
{
    // The blocks' own texts: QTextDocument::toPlainText would turn a
    // no-break space (a character of the code page) into a blank.
    const QTextDocument* doc = document();
    QString text;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (block != doc->begin())
            text += QLatin1Char('\n');
        text += block.text();
    }
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    // Still the text loaded, as shown: its lines are whole again.
    if (!loaded_.isNull() && text == BreakLongLines(loaded_))
        return loaded_;
    return text;
}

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
    // is left as it is.
    QStringList changed;
    const QString stored = StoredNoteText(text, &changed);
    if (text.isEmpty() || changed.isEmpty() || text.front().category() == QChar::Other_Control) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (stored.isEmpty()) {
        event->accept();  // nothing of the key can be kept
    } else {
        QKeyEvent replaced(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                           event->nativeVirtualKey(), event->nativeModifiers(), stored,
                           event->isAutoRepeat(), event->count());
        QPlainTextEdit::keyPressEvent(&replaced);
        event->setAccepted(replaced.isAccepted());
    }
    emit CharactersChanged(changed);
}

void NoteMemo::inputMethodEvent(QInputMethodEvent* event)
{
    QStringList changed;
    const QString stored = StoredNoteText(event->commitString(), &changed);
    if (changed.isEmpty()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent replaced(event->preeditString(), event->attributes());
    replaced.setCommitString(stored, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&replaced);
    event->setAccepted(replaced.isAccepted());
    emit CharactersChanged(changed);
}

void NoteMemo::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText())
        return;  // pictures and the like have no place in a note
    QStringList changed;
    QMimeData stored;
    stored.setText(StoredNoteText(source->text(), &changed));
    QPlainTextEdit::insertFromMimeData(&stored);
    if (!changed.isEmpty())
        emit CharactersChanged(changed);
}

}  // namespace platform
