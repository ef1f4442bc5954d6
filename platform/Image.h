// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An image control: shows a picture (a bitmap) and draws into it through its
// canvas.  The clock tab and the image export window draw their pictures here.
//
// A picture that is costly to draw and may never be seen can wait for its
// control to be shown (DrawWhenShown): the clock on a tab that is not the
// first one is drawn when the user first opens that tab.

#include <QImage>
#include <QWidget>
#include <functional>

#include "platform/Canvas.h"

namespace platform {

class Image : public QWidget {
    Q_OBJECT
public:
    explicit Image(QWidget* parent = nullptr);

    // Gives the picture a new size (its content is cleared to white) and
    // sizes the control to it.  A drawing still waiting is dropped with the
    // old picture.
    void SetPictureSize(int width, int height);
    int PictureWidth() const { return picture_.width(); }
    int PictureHeight() const { return picture_.height(); }

    // The canvas drawing into the picture.
    platform::Canvas& Canvas() { return canvas_; }
    // The picture with every drawing so far; a waiting drawing is made first,
    // so the picture never lacks it.
    const QImage& Picture();

    // Draws `drawing` into the picture when the control is first shown, or at
    // once when it is visible already; it replaces a drawing still waiting.
    void DrawWhenShown(std::function<void(platform::Canvas&)> drawing);
    // Whether a drawing is still waiting for the control to be shown.
    bool DrawingWaits() const { return static_cast<bool>(waiting_); }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawWaiting();

    QImage picture_;
    platform::Canvas canvas_;
    std::function<void(platform::Canvas&)> waiting_;
};

}  // namespace platform
