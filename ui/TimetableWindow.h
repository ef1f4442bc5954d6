// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TimetableWindow: "Расписание", the editor of one academic year's
// timetable (model/Timetable.h), kept in the data folder's timetables
// folder (platform/TimetableFiles.h).
//
// A tab per semester holds its rows, one lesson a row, in the columns of
// the timetable file (День, Пара, Неделя, Недели, Предмет, Вид, Группа,
// Аудитория, Время); below them the semester's week as a teacher reads it,
// study week 1 and study week 2 side by side, follows every change.  A
// third tab holds the bell schedule.  Rows are added, removed and pasted
// from a spreadsheet (tab-separated, as a spreadsheet copies cells) by
// buttons and keys; a cell that is no value is tinted and says why.
//
// "Сохранить" writes the year's files through the one safe writer; closing
// a changed timetable (the button, Esc, the title bar) asks first.  A
// timetable file that cannot be read is named with its line and reason, and
// the window then only shows: nothing is written over it.
// "Загрузить из файла…" reads a CSV file of the same columns and replaces
// the year's timetable with it once the user confirms.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>

#include "model/Timetable.h"

class QTableWidget;
class QTableWidgetItem;

namespace Ui {
class TTimetableWindow;
}

class TTimetableWindow : public QWidget {
    Q_OBJECT

public:
    // The columns of a semester's table.
    enum Column { ColDay, ColPair, ColWeek, ColWeeks, ColSubject, ColKind, ColGroups, ColRoom, ColTime, ColCount };

    explicit TTimetableWindow(QWidget* parent = nullptr);
    ~TTimetableWindow() override;

    // Reads the timetable of startYear/startYear+1 from `dataDir`, the
    // semesters and marks its page print with given, and shows the window.
    // A window that holds changes of that year is only brought to the front;
    // changes of another year are asked about first.
    void ShowYear(int32_t startYear, const QString& dataDir, const TTeachingCalendar& calendar);
    // Reads the year into the tables without showing the window.
    void LoadYear(int32_t startYear, const QString& dataDir, const TTeachingCalendar& calendar);

    // The timetable the tables hold, or the first cell that holds no value.
    struct TableRead {
        std::optional<TTimetable> Timetable;
        QString Error;                  // "Осенний семестр, строка 2, «День»: ..."
        QTableWidget* Table = nullptr;  // where the error is
        int Row = -1;
        int Column = -1;
    };
    TableRead Read() const;
    // Whether the tables differ from what was read or last saved.
    bool Modified() const;
    // Whether the year's files could be read (else the window only shows).
    bool Loaded() const { return !loadFailed_; }

    // The commands.  Save gives true when the files were written.
    bool Save();
    void AddRow();
    void RemoveRows();
    void ClearCells();
    void PasteClick();
    // Rows of tab-separated text into the shown semester: from the current
    // cell on, over the cells there (rows added as needed), or, when the
    // first line names the columns (the file's header words, "семестр"
    // among them), as new rows under the tables of their semesters.
    void PasteText(const QString& text);
    void ImportClick();
    void PrintClick();

    QTableWidget* Table(TDaySemester semester) const;
    QTableWidget* WeeksTable(TDaySemester semester) const;
    QTableWidget* BellsTable() const;

signals:
    // The year's files were written.
    void Saved(int32_t startYear);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fill(const TTimetable& timetable);
    void FillLessons(const std::vector<TLesson>& lessons);
    void SetRow(QTableWidget* table, int row, const TLesson& lesson);
    void CheckCell(QTableWidgetItem* item);
    void ShowWeeks(TDaySemester semester);
    void CellChanged(QTableWidgetItem* item);
    QTableWidget* ShownTable() const;
    QStringList Snapshot() const;
    void TakeSnapshot();
    // Asks about unsaved changes; true when the window may drop them.
    bool MayDropChanges();

    std::unique_ptr<Ui::TTimetableWindow> ui;
    int32_t startYear_ = 0;
    QString dataDir_;
    TTeachingCalendar calendar_;
    std::vector<TDayException> exceptions_;  // kept as read: the window does not edit them
    bool loadFailed_ = false;
    bool filling_ = false;  // the tables are being filled: no checks, no week view
    QStringList saved_;     // Snapshot() when read or saved
};
