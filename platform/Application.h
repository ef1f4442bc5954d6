#pragma once
// The application object.  Errors that escape an event handler end that
// handler and reach one default handler, which shows the error's own text;
// the program goes on running.
//
// It also makes Qt's own texts (the print, save and colour dialogs, the
// buttons of the message boxes) Russian, keeps every window that opens
// inside the screen's available area, and draws the keyboard focus of flat
// picture buttons.

#include <QApplication>
#include <stdexcept>

class QTranslator;
class QWidget;

namespace platform {

// An error with a text meant for the user (the program's own errors and
// those of the layer: printing, writing a picture, ...).
class Error : public std::runtime_error {
public:
    explicit Error(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString Text() const { return QString::fromStdString(what()); }
};

// Shows the text of an error that nobody handled (an Error box captioned
// with the application title).
void HandleException(const std::exception& e);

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
