#include "Application.h"

#include "Dialogs.h"

namespace platform {

void HandleException(const std::exception& e)
{
    Dialogs().Message({AppTitle(), QString::fromUtf8(e.what()), MsgDlgType::Error, MsgButtons::Ok});
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        HandleException(e);
    } catch (...) {
        HandleException(std::runtime_error("Unknown error"));
    }
    return false;
}

}  // namespace platform
