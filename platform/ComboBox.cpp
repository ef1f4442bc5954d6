#include "ComboBox.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace platform {

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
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
