// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for start-up: the smallest Qt Widgets program with a window,
// one label in a plain widget, built against the same Qt as the calendar.
//
//   bare_window [WIDTH HEIGHT]
//
// startup_bench gives it the calendar's own size, so both paint as many
// pixels; without a size it takes the main form's.
#include <QApplication>
#include <QByteArray>
#include <QLabel>
#include <QWidget>
#include <algorithm>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int width = 359, height = 420;
    if (argc > 2) {
        width = std::max(1, QByteArray(argv[1]).toInt());
        height = std::max(1, QByteArray(argv[2]).toInt());
    }
    QWidget window;
    auto* label = new QLabel(QStringLiteral("Годник"), &window);
    label->move(16, 16);
    window.resize(width, height);
    window.show();
    return app.exec();
}
