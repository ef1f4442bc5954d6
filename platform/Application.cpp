// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Application.h"

#include <QLibraryInfo>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleOption>
#include <QTranslator>
#include <QWidget>


namespace platform {

void KeepInsideScreen(QWidget* window)
{
    QScreen* screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame the window system adds, as far as it is known yet (nothing
    // before a window is first shown).
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    const int extraW = frame.width() - client.width();   // [0, a few dozen]
    const int extraH = frame.height() - client.height();

    // Too large for the area: shrink the client, never below its minimum.
    const int w = std::max(window->minimumWidth(), std::min(client.width(), area.width() - extraW));
    const int h = std::max(window->minimumHeight(), std::min(client.height(), area.height() - extraH));
    if (w != client.width() || h != client.height())
        window->resize(w, h);

    // move() places the frame; keep it inside, the top-left corner first so
    // that the caption stays reachable when nothing else helps.
    QPoint at = frame.topLeft();
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - (w + extraW))));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - (h + extraH))));
    if (at != frame.topLeft())
        window->move(at);
}

namespace {

// Fusion draws the focus of a flat (auto-raise) tool button as a faint frame
// in the highlight colour, hard to see around a picture, and only after a
// key has moved the focus.  Here a focused flat button stands raised, with a
// dotted frame in the text colour, as long as it has the focus.
class FocusStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        if (control == CC_ToolButton && (option->state & State_HasFocus) && (option->state & State_AutoRaise)) {
            if (const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option)) {
                QStyleOptionToolButton focused = *button;
                focused.state |= State_Raised;
                QProxyStyle::drawComplexControl(control, &focused, painter, widget);
                painter->save();
                QPen pen(option->palette.color(QPalette::WindowText), 1);
                pen.setDashPattern({1.0, 1.0});  // every other pixel, the classic focus frame
                painter->setPen(pen);
                painter->setBrush(Qt::NoBrush);
                painter->drawRect(option->rect.adjusted(2, 2, -3, -3));
                painter->restore();
                return;
            }
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
};

bool IsPlainWindow(QObject* receiver)
{
    auto* w = qobject_cast<QWidget*>(receiver);
    if (!w || !w->isWindow())
        return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // Every text of the program is Russian, so Qt's own are too, whatever
    // the user's locale.
    auto* translator = new QTranslator(this);
    if (translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        installTranslator(translator))
        qtTranslations_ = translator;
    else
        delete translator;
    setStyle(new FocusStyle(style()->name()));
}

Application::~Application() = default;

bool Application::notify(QObject* receiver, QEvent* event)
{
    // A window the program shows opens inside the screen; one that comes
    // back from the task bar (a spontaneous show) stays where it was.
    if (event->type() == QEvent::Show && !event->spontaneous() && IsPlainWindow(receiver))
        KeepInsideScreen(static_cast<QWidget*>(receiver));
    return QApplication::notify(receiver, event);
}

}  // namespace platform
