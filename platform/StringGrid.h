#pragma once
// A grid of texts with one fixed (header) row and column, addressed as
// Cells(column, row) like the month grid describes it.  Fixed cells never
// become current; a right click opens the context menu without moving the
// current cell.

#include <QTableWidget>

namespace platform {

class StringGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit StringGrid(QWidget* parent = nullptr);

    int ColCount() const { return columnCount(); }
    int RowCount() const { return rowCount(); }
    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString& text);

    // The current cell.
    int Col() const;
    int Row() const;
    // Makes (col, row) the current cell and the whole selection.
    void SetCurrentCell(int col, int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    void MakeItems();
};

}  // namespace platform
