// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ClockTab: the tab "Часы" of the main window, TClockTab: the analog clock
// (clock/AnalogClock) in the picture Image1.  Its widgets are made on the
// tab's first showing, or when the main window asks for them at once.

#include <QSize>
#include <memory>

#include "ui/FormContent.h"

namespace Ui {
class TClockTab;
}

class TClockTab : public TFormWithContent {
    Q_OBJECT
public:
    explicit TClockTab(QWidget* parent = nullptr);
    ~TClockTab() override;

    // The clock's picture the size of the tab; drawn when the tab is first shown.
    void SetupClock(int width, int height);
    // The next tick of the main window's timer; nothing before the widgets exist.
    void UpdateClock();

protected:
    void BuildContent() override;

private:
    std::unique_ptr<Ui::TClockTab> ui;
    QSize clockSize_;  // invalid until SetupClock
};
