// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// NotesYear: the window TFormNotesYear, every note of one year in a list.
//
// The grid's command "Заметки года…" (MainNotes.cpp) shows it for the year
// the main window shows.  It looks up the note file of every day of that
// year by the note path rule (NotePath, the rule the grid's markers follow),
// so a file named otherwise, or for a day the year does not have, is no
// note of the year.  A row shows the date with its weekday and the first
// line of the note's own text (model/YearNotes); rows run in date order.
// The filter edit keeps the rows whose note holds the typed text in any
// letter case.  Enter or a double click on a row emits DayChosen, on which
// the main window shows that day and opens its note; the list is read again
// afterwards, and whenever the window becomes active, so it follows notes
// saved or deleted in the meantime.
//
// The window is modeless: the main window stays usable beside it.

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <memory>
#include <cstdint>
#include <vector>

namespace Ui {
class TFormNotesYear;
}
struct TProgramState;

class TFormNotesYear : public QWidget {
    Q_OBJECT
public:
    // `state`: the program state whose data folder holds the notes; it
    // outlives the window.
    explicit TFormNotesYear(const TProgramState& state, QWidget* parent = nullptr);
    ~TFormNotesYear() override;

    // Lists the notes of `year` with an empty filter and shows the window,
    // raised and with the focus in the filter edit.
    void ShowYear(int32_t year);
    // Reads the notes of the year shown again, keeping the filter, the
    // current row's day (when it is still listed) and the scroll position.
    void ReadNotes();
    int32_t Year() const { return year_; }

    // Shows only the rows whose note holds the filter text.
    void EdFilterChange();
    // Emits DayChosen for the current row, when there is a visible one.
    void OpenCurrentRow();

    // The texts of the visible rows, "Пн. 15.03.2027|first line", for checks.
    QStringList VisibleRows() const;

signals:
    void DayChosen(int32_t year, int32_t month, int32_t day);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    const TProgramState& state_;
    // The widgets of NotesYear.ui.
    std::unique_ptr<Ui::TFormNotesYear> ui;

    struct Note {
        bool Readable;
        QByteArray Bytes;  // the file; as the search compares it (SearchBytes) once folded_ is set
    };
    std::vector<Note> notes_;  // one per row of the list, in the same order
    int32_t year_ = 0;
    bool placed_ = false;  // placed beside the main window at its first showing
    bool reading_ = false;
    bool stale_ = false;   // the window was left since the notes were read
    bool folded_ = false;  // the notes' bytes are folded for the filter
    bool clearButtonDue_ = false;  // the filter's clear button is set up after the first paint

    void MakeCurrentVisible();
};
