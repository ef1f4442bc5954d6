// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/AnalogClock.h"

#include <QWidget>
#include <cmath>
#include <numbers>

#include "platform/Canvas.h"
#include "platform/Environment.h"
#include "platform/Image.h"

const char* const ClockNumerals[12] = {"3", "2", "1", "12", "11", "10", "9", "8", "7", "6", "5", "4"};

namespace {

const QColor kDotColor(255, 255, 255);
const QColor kNumeralColor(0, 0, 0);
const QColor kLongHandColor(100, 100, 100);  // hour and minute hands
const QColor kSecondHandColor(0, 0, 0);
const QColor kCentreColor(50, 50, 50);
const QColor kCaptionText(255, 255, 255);
const QColor kCaptionBack(64, 64, 200);

constexpr int kCaptionLength = 32;
constexpr int kNumeralPoints = 9;
// The dots sit this far inside the dial radius; the hour dots' inner edges
// (radius 4) then lie 2 pixels outside the erasing disc of the hand radius.
constexpr int32_t kRingInset = 4;
constexpr int32_t kMinuteDotRadius = 2;
constexpr int32_t kHourDotRadius = 4;
constexpr int32_t kCentreDotRadius = 4;

void DrawHand(platform::Canvas& canvas, int32_t cx, int32_t cy, int32_t angle, int32_t length,
              const QColor& color, int width)
{
    canvas.SetPenColor(color);
    canvas.SetPenWidth(width);
    canvas.MoveTo(cx, cy);
    const QPoint p = AngleToPoint(angle, length);
    canvas.LineTo(cx + p.x(), cy - p.y());
}

}  // namespace

int32_t ClockDialRadius(int32_t w, int32_t h) { return (w + h) / 4 - ClockDialInset; }
int32_t ClockHandRadius(int32_t w, int32_t h) { return (w + h) / 4 - ClockHandInset; }

QColor ClockBackground(const QWidget* image)
{
    const QWidget* holder = image->parentWidget() ? image->parentWidget() : image;
    return holder->palette().color(holder->backgroundRole());
}

QString ClockCaption(const QString& text)
{
    return (QLatin1Char(' ') + text + QLatin1Char(' ')).left(kCaptionLength);
}

QPoint AngleToPoint(int32_t angle, int32_t radius)
{
    // Extended precision.  A point whose exact coordinate is a whole number
    // (cos 240 degrees * 2 = -1) truncates to one pixel or its neighbour by
    // the last bit of the computation, so the precision decides where such a
    // dot or hand end lands; long double keeps them on the pixels they take.
    const long double radians = (2.0L * angle) * std::numbers::pi_v<long double> / 360.0L;
    const long double dx = std::cos(radians) * radius;  // |dx| <= |radius|
    const long double dy = std::sin(radians) * radius;
    return {static_cast<int>(std::trunc(dx)), static_cast<int>(std::trunc(dy))};
}

void FillClockBackground(platform::Canvas& canvas, int width, int height, const QColor& background)
{
    canvas.SetBrushColor(background);
    canvas.SetPenStyle(platform::PenStyle::Clear);
    canvas.FillRect(0, 0, width, height);
}

void DrawDot(platform::Canvas& canvas, int32_t x, int32_t y, int32_t radius, const QColor& color)
{
    canvas.SetBrushColor(color);
    canvas.SetPenMode(platform::PenMode::Copy);
    canvas.SetPenStyle(platform::PenStyle::Clear);
    canvas.Ellipse(x - radius, y - radius, x + radius, y + radius);
}

void DrawDial(platform::Canvas& canvas, int32_t cx, int32_t cy, int32_t d)
{
    for (int i = 0; i < 60; ++i) {
        const QPoint p = AngleToPoint(6 * i, d - kRingInset);
        DrawDot(canvas, cx + p.x(), cy - p.y(), kMinuteDotRadius, kDotColor);
    }
    for (int i = 0; i < 12; ++i) {
        const QPoint p = AngleToPoint(30 * i, d - kRingInset);
        DrawDot(canvas, cx + p.x(), cy - p.y(), kHourDotRadius, kDotColor);
    }

    // The numerals in the canvas's own face, without a background box.
    canvas.SetBrushStyle(platform::BrushStyle::Clear);
    canvas.SetFontSize(kNumeralPoints);
    canvas.SetFontBold(true);
    canvas.SetFontColor(kNumeralColor);
    for (int i = 0; i < 12; ++i) {
        const QPoint p = AngleToPoint(30 * i, d + canvas.TextHeight(QStringLiteral("0")));
        const QString n = QString::fromLatin1(ClockNumerals[i]);
        canvas.TextOut(cx + p.x() - canvas.TextWidth(n) / 2, cy - p.y() - canvas.TextHeight(n) / 2, n);
    }
}

void DrawDateTime(platform::Canvas& canvas, int height, const QDateTime& moment)
{
    // Opaque captions in the face and size the dial left.
    canvas.SetBrushColor(kCaptionBack);
    canvas.SetFontColor(kCaptionText);
    canvas.TextOut(ClockCaptionLeft, ClockCaptionLeft, ClockCaption(platform::ShortDateText(moment.date())));
    canvas.TextOut(ClockCaptionLeft, height - ClockTimeAboveBottom,
                   ClockCaption(platform::LongTimeText(moment.time())));
}

void DrawHands(platform::Canvas& canvas, int32_t cx, int32_t cy, int32_t l, int hour, int minute,
               int second)
{
    canvas.SetBrushStyle(platform::BrushStyle::Clear);
    canvas.SetPenStyle(platform::PenStyle::Solid);
    canvas.SetPenMode(platform::PenMode::Copy);
    // The hour hand steps 6 degrees every 12 minutes.
    DrawHand(canvas, cx, cy, 90 - (hour % 12) * 30 - (minute / 12) * 6, l - l / 3, kLongHandColor, 3);
    DrawHand(canvas, cx, cy, 90 - minute * 6, l - l / 6, kLongHandColor, 2);
    DrawHand(canvas, cx, cy, 90 - second * 6, l - 2, kSecondHandColor, 1);
    DrawDot(canvas, cx, cy, kCentreDotRadius, kCentreColor);
}

void DrawClockTick(platform::Canvas& canvas, int width, int height, const QColor& background,
                   const QDateTime& moment)
{
    const QTime time = moment.time();
    const int32_t l = ClockHandRadius(width, height);
    DrawDot(canvas, width / 2, height / 2, l, background);
    DrawDateTime(canvas, height, moment);
    DrawHands(canvas, width / 2, height / 2, l, time.hour(), time.minute(), time.second());
}

void DrawClock(platform::Canvas& canvas, int width, int height, const QColor& background,
               const QDateTime& moment)
{
    FillClockBackground(canvas, width, height, background);
    DrawDial(canvas, width / 2, height / 2, ClockDialRadius(width, height));
    DrawClockTick(canvas, width, height, background, moment);
}

void UpdateClock(platform::Image* image)
{
    if (image->DrawingWaits())
        return;
    DrawClockTick(image->Canvas(), image->PictureWidth(), image->PictureHeight(),
                  ClockBackground(image), platform::Now());
    image->update();
}

void SetupClock(platform::Image* image, int width, int height)
{
    image->SetPictureSize(width, height);
    // Drawing the clock is a good part of building the main window, and its
    // tab is not the one shown at start.
    image->DrawWhenShown([image](platform::Canvas& canvas) {
        DrawClock(canvas, image->PictureWidth(), image->PictureHeight(), ClockBackground(image),
                  platform::Now());
    });
}
