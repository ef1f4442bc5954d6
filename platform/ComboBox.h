#pragma once
// A drop-down list with an edit field.  Typing into the field leaves no item
// selected (ItemIndex -1); choosing an item in the list emits Click.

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
