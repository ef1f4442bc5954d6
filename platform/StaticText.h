// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A static text used as a colour swatch: a small framed field whose
// background shows a colour.  The colour is either a fixed one or a system
// colour (a role of the application palette) that is looked up each time it
// is used, so a swatch set to "window background" follows the palette.
// A click with the left button emits Click.

#include <QColor>
#include <QLabel>
#include <QPalette>

namespace platform {

class StaticText : public QLabel {
    Q_OBJECT
public:
    explicit StaticText(QWidget* parent = nullptr);

    // A fixed colour.
    void SetColor(const QColor& color);
    // A system colour: `role` of the application palette, resolved on use.
    void SetSystemColor(QPalette::ColorRole role);

    // The colour in use now (a system colour resolved from the palette).
    QColor Color() const;
    bool IsSystemColor() const { return system_; }
    QPalette::ColorRole SystemColor() const { return role_; }

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool system_ = true;
    QPalette::ColorRole role_ = QPalette::Button;
    QColor color_;
};

}  // namespace platform
