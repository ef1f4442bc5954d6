#include "Image.h"

#include <QPainter>

namespace platform {

TImage::TImage(QWidget* parent) : QWidget(parent)
{
    SetPictureSize(1, 1);
}

void TImage::SetPictureSize(int width, int height)
{
    canvas_.End();
    picture_ = QImage(width > 0 ? width : 1, height > 0 ? height : 1, QImage::Format_RGB32);
    picture_.fill(Qt::white);
    canvas_.SetDevice(&picture_);
    resize(picture_.size());
    setMinimumSize(picture_.size());
    update();
}

const QImage& TImage::Picture()
{
    canvas_.End();
    return picture_;
}

void TImage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, Picture());
}

}  // namespace platform
