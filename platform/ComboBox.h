// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A drop-down list with an edit field.  Typing into the field selects the
// item whose text is exactly the text typed ("18" in a list of 17, 18, 19)
// and otherwise leaves no item selected (ItemIndex -1); typing never emits
// Click.  Choosing an item in the list emits Click.

#include <QComboBox>

namespace platform {

class ComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr);

    int ItemIndex() const { return currentIndex(); }
    // An index outside the list selects nothing and keeps the text empty.
    void SetItemIndex(int index);

signals:
    void Click();

private:
    void OnTextEdited(const QString& text);
};

}  // namespace platform
