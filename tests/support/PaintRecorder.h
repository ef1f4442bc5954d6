// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a widget painted, gathered from its paint events, so that a test can
// say which part of it was drawn again.

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>

struct PaintRecorder : QObject {
    QRegion Painted;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            Painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};
