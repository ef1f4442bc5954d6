// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ClockTab: the tab "Часы" of the main window, TClockTab: the analog clock
// (clock/AnalogClock) in the picture Image1.

#include <QWidget>
#include <memory>

namespace Ui {
class TClockTab;
}

class TClockTab : public QWidget {
    Q_OBJECT
public:
    explicit TClockTab(QWidget* parent = nullptr);
    ~TClockTab() override;

    // The clock's picture the size of the tab; drawn when the tab is first shown.
    void SetupClock(int width, int height);
    // The next tick of the main window's timer.
    void UpdateClock();

private:
    std::unique_ptr<Ui::TClockTab> ui;
};
