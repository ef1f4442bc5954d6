#pragma once
// The application object.  Errors that escape an event handler end that
// handler and reach one default handler, which shows the error's own text;
// the program goes on running.

#include <QApplication>
#include <stdexcept>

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

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace platform
