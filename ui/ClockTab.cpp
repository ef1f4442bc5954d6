// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClockTab.h"

#include "ui_ClockTab.h"

#include "AnalogClock.h"

TClockTab::TClockTab(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TClockTab>())
{
    ui->setupUi(this);
}

TClockTab::~TClockTab() = default;

void TClockTab::SetupClock(int width, int height)
{
    ::SetupClock(ui->Image1, width, height);
}

void TClockTab::UpdateClock()
{
    ::UpdateClock(ui->Image1);
}
