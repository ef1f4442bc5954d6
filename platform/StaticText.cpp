// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StaticText.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace platform {

StaticText::StaticText(QWidget* parent) : QLabel(parent) {}

void StaticText::SetColor(const QColor& color)
{
    system_ = false;
    color_ = color;
    update();
}

void StaticText::SetSystemColor(QPalette::ColorRole role)
{
    system_ = true;
    role_ = role;
    update();
}

QColor StaticText::Color() const
{
    return system_ ? QApplication::palette().color(QPalette::Active, role_) : color_;
}

void StaticText::paintEvent(QPaintEvent* event)
{
    {
        QPainter p(this);
        p.fillRect(rect(), Color());
    }
    QLabel::paintEvent(event);  // the frame and the (usually empty) text
}

void StaticText::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
}

}  // namespace platform
