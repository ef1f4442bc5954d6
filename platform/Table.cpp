// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Table.h"

#include <QFocusEvent>

namespace platform {

Table::Table(QWidget* parent) : QTableWidget(parent) {}

void Table::focusInEvent(QFocusEvent* event)
{
    // Without a current cell the view picks one as it takes the focus.
    if (!currentIndex().isValid()) {
        QTableWidget::focusInEvent(event);
        return;
    }
    // As the view does on taking the focus: typing goes to an input method
    // only where a typed key starts editing.
    setAttribute(Qt::WA_InputMethodEnabled, currentIndex().flags().testFlag(Qt::ItemIsEditable));
    UpdateFocusLook();
}

void Table::focusOutEvent(QFocusEvent*)
{
    UpdateFocusLook();
}

void Table::UpdateFocusLook()
{
    const QRect all = rect();
    const int frame = frameWidth();
    update(QRegion(all).subtracted(QRegion(all.adjusted(frame, frame, -frame, -frame))));
    viewport()->update(visualRect(currentIndex()));
}

}  // namespace platform
