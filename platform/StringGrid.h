// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A grid of texts with one fixed (header) row and column, addressed as
// Cells(column, row), column first, as the month grid reads a week column.  Fixed cells never
// become current.  A right click on a cell that is not fixed makes it the
// current cell and then asks for the context menu (ContextMenu), so a menu
// command acts on the cell under the mouse; the Menu key asks for it at the
// current cell.  Tab and Shift+Tab move the focus out of the grid, not from
// cell to cell.  While the grid has the focus, its current cell carries a
// dotted focus frame.  Enter on the current cell and a double click on a
// cell that is not fixed ask for that cell's command (CellActivated).
//
// The cells fill the grid: as the grid grows past its base cells of
// BaseColumnWidth x BaseRowHeight pixels, the cells share its width and
// height, and the font grows with them from the font the grid had when it
// was first laid out.

#include "platform/Table.h"

namespace platform {

class StringGrid : public Table {
    Q_OBJECT
public:
    explicit StringGrid(QWidget* parent = nullptr);

    static constexpr int BaseColumnWidth = 34;
    static constexpr int BaseRowHeight = 22;

    int ColCount() const { return columnCount(); }
    int RowCount() const { return rowCount(); }
    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString& text);

    // The current cell.
    int Col() const;
    int Row() const;
    // Makes (col, row) the current cell and the whole selection.
    void SetCurrentCell(int col, int row);

signals:
    // The context menu is wanted at `globalPos` (screen coordinates).
    void ContextMenu(const QPoint& globalPos);
    // Enter, or a double click, on the current cell.
    void CellActivated();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void MakeItems();
    // Shares the viewport among the cells and scales the font.
    void FitCells();
    QFont baseFont_;
    bool baseTaken_ = false;
};

}  // namespace platform
