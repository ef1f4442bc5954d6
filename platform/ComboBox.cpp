// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ComboBox.h"

#include <QCompleter>
#include <QLineEdit>
#include <QSignalBlocker>

namespace platform {

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent)
{
    // The edit field is made here rather than by setEditable(), which also
    // builds the drop-down list and, for a field without one, a completer
    // that is thrown away at once: together most of the cost of making the
    // box.  The list is built when it is first needed, as it is for any
    // combo box, and the field ends with no completer either way.
    auto* edit = new QLineEdit(this);
    edit->setPalette(palette());
    edit->setCompleter(new QCompleter(edit));
    setLineEdit(edit);
    if (!testAttribute(Qt::WA_Resized))
        adjustSize();
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    connect(lineEdit(), &QLineEdit::textEdited, this, &ComboBox::OnTextEdited);
    connect(this, &QComboBox::activated, this, &ComboBox::Click);
}

void ComboBox::SetItemIndex(int index)
{
    if (index < 0 || index >= count())
        index = -1;
    QSignalBlocker block(this);
    setCurrentIndex(index);
    if (index < 0)
        setEditText(QString());
}

void ComboBox::OnTextEdited(const QString& text)
{
    const int typed = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (typed == currentIndex())
        return;
    // Changing the index rewrites the field; keep the text and the caret
    // where the user has them.
    QLineEdit* edit = lineEdit();
    const int cursor = edit->cursorPosition();
    {
        QSignalBlocker block(this);
        setCurrentIndex(typed);
        setEditText(text);
    }
    edit->setCursorPosition(cursor);
}

}  // namespace platform
