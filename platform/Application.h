// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application object.  A failure is a value that the action's own
// handler shows (platform::Result); nothing is thrown through the event
// loop, so there is no catch-all here.
//
// It makes Qt's own texts (the print, save and colour dialogs, the
// buttons of the message boxes) Russian, keeps every window that opens
// inside the screen's available area, and draws the keyboard focus of flat
// picture buttons.

#include <QApplication>

class QTranslator;
class QWidget;

namespace platform {

// Moves (and if need be shrinks) a top-level window so that it lies wholly
// inside the available area of its screen; a window that fits where it is
// stays there.
void KeepInsideScreen(QWidget* window);

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    ~Application() override;
    bool notify(QObject* receiver, QEvent* event) override;

    // True when Qt's Russian texts were found and installed.
    bool HasQtTranslations() const { return qtTranslations_ != nullptr; }

private:
    QTranslator* qtTranslations_ = nullptr;
};

}  // namespace platform
