// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Image.h"

#include <QPainter>
#include <utility>

namespace platform {

Image::Image(QWidget* parent) : QWidget(parent)
{
    SetPictureSize(1, 1);
}

void Image::SetPictureSize(int width, int height)
{
    waiting_ = nullptr;
    canvas_.End();
    picture_ = QImage(width > 0 ? width : 1, height > 0 ? height : 1, QImage::Format_RGB32);
    picture_.fill(Qt::white);
    canvas_.SetDevice(&picture_);
    resize(picture_.size());
    setMinimumSize(picture_.size());
    update();
}

void Image::DrawWhenShown(std::function<void(platform::Canvas&)> drawing)
{
    waiting_ = std::move(drawing);
    if (isVisible())
        DrawWaiting();
}

void Image::DrawWaiting()
{
    if (!waiting_)
        return;
    // Taken out first: the drawing may read the picture, which would run it again.
    const std::function<void(platform::Canvas&)> drawing = std::exchange(waiting_, nullptr);
    drawing(canvas_);
    update();
}

const QImage& Image::Picture()
{
    DrawWaiting();
    canvas_.End();
    return picture_;
}

void Image::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    DrawWaiting();
}

void Image::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, Picture());
}

}  // namespace platform
