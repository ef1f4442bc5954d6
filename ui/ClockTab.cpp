// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ClockTab.h"

#include "ui_ClockTab.h"

#include "clock/AnalogClock.h"

TClockTab::TClockTab(QWidget* parent) : TFormWithContent(parent) {}

TClockTab::~TClockTab() = default;

void TClockTab::BuildContent()
{
    ui = std::make_unique<Ui::TClockTab>();
    ui->setupUi(this);
    if (clockSize_.isValid())
        ::SetupClock(ui->Image1, clockSize_.width(), clockSize_.height());
}

void TClockTab::SetupClock(int width, int height)
{
    clockSize_ = QSize(width, height);
    if (HasContent())
        ::SetupClock(ui->Image1, width, height);
}

void TClockTab::UpdateClock()
{
    if (HasContent())
        ::UpdateClock(ui->Image1);
}
