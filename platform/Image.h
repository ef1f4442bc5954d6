#pragma once
// An image control: shows a picture (a bitmap) and draws into it through its
// canvas.  The clock tab and the image export window draw their pictures here.

#include <QImage>
#include <QWidget>

#include "Canvas.h"

namespace platform {

class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    // Gives the picture a new size (its content is cleared to white) and
    // sizes the control to it.
    void SetPictureSize(int width, int height);
    int PictureWidth() const { return picture_.width(); }
    int PictureHeight() const { return picture_.height(); }

    // The canvas drawing into the picture.
    TCanvas& Canvas() { return canvas_; }
    // The picture with every drawing so far.
    const QImage& Picture();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    TCanvas canvas_;
};

}  // namespace platform
