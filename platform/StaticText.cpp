#include "StaticText.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace platform {

TStaticText::TStaticText(QWidget* parent) : QLabel(parent) {}

void TStaticText::SetColor(const QColor& color)
{
    system_ = false;
    color_ = color;
    update();
}

void TStaticText::SetSystemColor(QPalette::ColorRole role)
{
    system_ = true;
    role_ = role;
    update();
}

QColor TStaticText::Color() const
{
    return system_ ? QApplication::palette().color(QPalette::Active, role_) : color_;
}

void TStaticText::paintEvent(QPaintEvent* event)
{
    {
        QPainter p(this);
        p.fillRect(rect(), Color());
    }
    QLabel::paintEvent(event);  // the frame and the (usually empty) text
}

void TStaticText::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
}

}  // namespace platform
