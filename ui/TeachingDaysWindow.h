// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TeachingDaysWindow: "Учебные дни семестра", how many teaching days each
// weekday of each study week has in the autumn and the spring semester of
// an academic year (model/TeachingDays.h), for planning a semester's hours.
//
// A tab per semester holds its table: a row per weekday Monday to Saturday
// (and Sunday where a decree makes one a working day), a column per study
// week and totals.  A cell's tooltip, and the list beside the table for the
// current cell, give its dates and name every holiday that took a day away.
// "Копировать" puts the shown table on the clipboard as tab-separated text.
// Esc or "Закрыть" closes the window.

#include <QWidget>
#include <cstdint>
#include <memory>

#include "model/MainData.h"
#include "model/TeachingDays.h"

class QTableWidget;

namespace Ui {
class TTeachingDaysWindow;
}

class TTeachingDaysWindow : public QWidget {
    Q_OBJECT

public:
    explicit TTeachingDaysWindow(QWidget* parent = nullptr);
    ~TTeachingDaysWindow() override;

    // The academic year startYear/startYear+1 with the holiday marks of its
    // two calendar years from `dataDir` (none when `markHolidays` is false);
    // shows the window and brings it to the front.
    void ShowYear(int32_t startYear, const TSemester& first, const TSemester& second, const QString& dataDir,
                  bool markHolidays = true);
    // Fills the tables from `classify`; `source` names where its marks come
    // from.  Does not show the window.
    void SetYear(int32_t startYear, const TSemester& first, const TSemester& second,
                 const TDayClassifier& classify, const QString& source);

    // The table of the semester whose tab is shown, as "Копировать" copies it.
    QString CopyText() const;
    void CopyClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FillTable(QTableWidget* table, const TTeachingTable& data);
    void ShowDetail();
    const TTeachingTable& Shown() const;
    QTableWidget* ShownTable() const;

    std::unique_ptr<Ui::TTeachingDaysWindow> ui;
    TTeachingTable tables_[2];  // autumn, spring
};
