// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StringGrid.h"

#include "platform/ItemViews.h"

#include <QHeaderView>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

namespace platform {

StringGrid::StringGrid(QWidget* parent) : Table(parent)
{
    // The fixed row and column are cells; the headers are hidden before the
    // cells exist, so that no header is measured (in a bold font the grid
    // never shows).
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setRowCount(8);
    setColumnCount(7);
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setDefaultSectionSize(BaseColumnWidth);
    verticalHeader()->setDefaultSectionSize(BaseRowHeight);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setShowGrid(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);  // a text wider than its cell is cut, as in a grid
    // Tab leaves the grid as it leaves any other control; the arrow keys
    // move between the cells.
    setTabKeyNavigation(false);
    // The selection looks the same whether or not the grid has the focus, so
    // today's cell shows as selected from the start.
    QPalette pal = palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        pal.setBrush(QPalette::Inactive, role, pal.brush(QPalette::Active, role));
    setPalette(pal);
    RepaintOnlyWhenActivationShows(this);
    // Never edited, so no input method either.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    MakeItems();
    connect(this, &QTableWidget::itemSelectionChanged, this, [this] {
        // the focused cell is always drawn as selected
        QTableWidgetItem* cur = currentItem();
        if (cur && !cur->isSelected() && selectedItems().isEmpty())
            cur->setSelected(true);
    });
}

void StringGrid::MakeItems()
{
    const QBrush fixed = palette().brush(QPalette::Button);
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            auto* item = new QTableWidgetItem;
            if (r == 0 || c == 0) {
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(fixed);
            } else {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            }
            setItem(r, c, item);
        }
    }
}

QString StringGrid::Cells(int col, int row) const
{
    const QTableWidgetItem* it = item(row, col);
    return it ? it->text() : QString();
}

void StringGrid::SetCells(int col, int row, const QString& text)
{
    if (QTableWidgetItem* it = item(row, col))
        it->setText(text);
}

int StringGrid::Col() const
{
    return currentColumn();
}

int StringGrid::Row() const
{
    return currentRow();
}

void StringGrid::SetCurrentCell(int col, int row)
{
    setCurrentCell(row, col, QItemSelectionModel::ClearAndSelect);
}

void StringGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();  // the context menu event that follows moves the current cell
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && (index.row() == 0 || index.column() == 0)) {
        event->accept();  // fixed cells never become current
        return;
    }
    Table::mousePressEvent(event);
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    event->accept();
    if (event->button() != Qt::LeftButton || !index.isValid() || index.row() == 0 || index.column() == 0)
        return;
    SetCurrentCell(index.column(), index.row());
    emit CellActivated();
}

bool StringGrid::event(QEvent* event)
{
    // Ctrl with Home or End would move to a corner cell, and the window's
    // shortcuts for today and the like would never see the keys: the grid
    // leaves them to the shortcuts.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & Qt::ControlModifier) && (key->key() == Qt::Key_Home || key->key() == Qt::Key_End)) {
            event->ignore();
            return true;
        }
    }
    return Table::event(event);
}

void StringGrid::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & ~Qt::KeypadModifier) && currentIndex().isValid()) {
        event->accept();
        emit CellActivated();
        return;
    }
    Table::keyPressEvent(event);
}

void StringGrid::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (event->reason() == QContextMenuEvent::Mouse) {
        // The menu acts on the day under the mouse; a fixed cell or the
        // space beside the cells is no day, and there is no menu.
        const QModelIndex index = indexAt(event->pos());
        if (!index.isValid() || index.row() == 0 || index.column() == 0)
            return;
        SetCurrentCell(index.column(), index.row());
        emit ContextMenu(event->globalPos());
        return;
    }
    // The Menu key: the current cell.
    const QRect cell = visualRect(currentIndex());
    emit ContextMenu(cell.isValid() ? viewport()->mapToGlobal(cell.center()) : event->globalPos());
}

void StringGrid::paintEvent(QPaintEvent* event)
{
    Table::paintEvent(event);
    if (!hasFocus())
        return;
    // The current cell is always drawn selected, so the style's focus frame
    // (in the selection colour) would not show on it: a dotted frame in the
    // selected text's colour does.
    const QRect cell = visualRect(currentIndex());
    if (!cell.isValid())
        return;
    QPainter p(viewport());
    QPen pen(palette().color(QPalette::HighlightedText), 1);
    pen.setDashPattern({1.0, 1.0});  // every other pixel, the classic focus frame
    p.setPen(pen);
    p.drawRect(cell.adjusted(1, 1, -3, -3));
}

QModelIndex StringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    QModelIndex next = Table::moveCursor(action, modifiers);
    if (next.isValid() && (next.row() == 0 || next.column() == 0))
        return currentIndex();
    return next;
}

}  // namespace platform

namespace platform {

void StringGrid::resizeEvent(QResizeEvent* event)
{
    Table::resizeEvent(event);
    FitCells();
}

void StringGrid::FitCells()
{
    if (!baseTaken_) {
        baseFont_ = font();  // the form's font, set after construction
        baseTaken_ = true;
    }
    const int cols = columnCount();
    const int rows = rowCount();
    const QSize area = viewport()->size();
    const int width = std::max(area.width(), BaseColumnWidth * cols);
    const int height = std::max(area.height(), BaseRowHeight * rows);
    // Section k spans [total * k / n, total * (k + 1) / n): the cells fill
    // the viewport exactly, the odd pixels spread among them.
    for (int c = 0; c < cols; ++c)
        setColumnWidth(c, width * (c + 1) / cols - width * c / cols);
    for (int r = 0; r < rows; ++r)
        setRowHeight(r, height * (r + 1) / rows - height * r / rows);
    const double scale = std::min(double(width) / (BaseColumnWidth * cols), double(height) / (BaseRowHeight * rows));
    QFont scaled = baseFont_;
    if (baseFont_.pointSizeF() > 0)
        scaled.setPointSizeF(baseFont_.pointSizeF() * scale);
    else if (baseFont_.pixelSize() > 0)
        scaled.setPixelSize(std::max(1, int(baseFont_.pixelSize() * scale)));
    if (scaled == font())
        return;
    setFont(scaled);
    // A cell with a font of its own (an underlined day) keeps its look at the new size.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (QTableWidgetItem* it = item(r, c); it && it->data(Qt::FontRole).isValid()) {
                QFont own = scaled;
                own.setUnderline(it->font().underline());
                it->setFont(own);
            }
}

}  // namespace platform
