// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Table: a QTableWidget that repaints only what the focus changes.
//
// An item view repaints every cell when it gains or loses the focus.  What
// the focus shows is the current cell's focus mark and the frame around the
// view; the selection looks the same either way (the palette's inactive
// colours are its active ones).  So a table here repaints only those: a
// window's first opening, where the focus arrives just after the first
// paint, and every switch between windows then paint the cells once, not
// twice.

#include <QTableWidget>

namespace platform {

class Table : public QTableWidget {
    Q_OBJECT
public:
    explicit Table(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void UpdateFocusLook();
};

}  // namespace platform
