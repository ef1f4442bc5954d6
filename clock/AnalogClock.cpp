#include "AnalogClock.h"

#include <QWidget>
#include <cmath>
#include <numbers>

#include "Environment.h"
#include "Image.h"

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

// Dial radius D and hand radius L of a picture W x H.
int32_t DialRadius(int32_t w, int32_t h) { return (w + h) / 4 - 50; }
int32_t HandRadius(int32_t w, int32_t h) { return (w + h) / 4 - 60; }

void DrawHand(platform::TCanvas& canvas, int32_t cx, int32_t cy, int32_t angle, int32_t length,
              const QColor& color, int width)
{
    canvas.SetPenColor(color);
    canvas.SetPenWidth(width);
    canvas.MoveTo(cx, cy);
    const QPoint p = AngleToPoint(angle, length);
    canvas.LineTo(cx + p.x(), cy - p.y());
}

}  // namespace

QColor ClockBackground(platform::TImage* image)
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
    // Extended precision, as the dial has always been computed.
    const long double radians = (2.0L * angle) * std::numbers::pi_v<long double> / 360.0L;
    const long double dx = std::cos(radians) * radius;  // |dx| <= |radius|
    const long double dy = std::sin(radians) * radius;
    return {static_cast<int>(std::trunc(dx)), static_cast<int>(std::trunc(dy))};
}

void FillClockBackground(platform::TImage* image)
{
    platform::TCanvas& canvas = image->Canvas();
    canvas.SetBrushColor(ClockBackground(image));
    canvas.SetPenStyle(platform::PenStyle::Clear);
    canvas.FillRect(0, 0, image->PictureWidth(), image->PictureHeight());
}

void DrawDot(platform::TImage* image, int32_t x, int32_t y, int32_t radius, const QColor& color)
{
    platform::TCanvas& canvas = image->Canvas();
    canvas.SetBrushColor(color);
    canvas.SetPenMode(platform::PenMode::Copy);
    canvas.SetPenStyle(platform::PenStyle::Clear);
    canvas.Ellipse(x - radius, y - radius, x + radius, y + radius);
}

void DrawDial(platform::TImage* image, int32_t cx, int32_t cy, int32_t d)
{
    for (int i = 0; i < 60; ++i) {
        const QPoint p = AngleToPoint(6 * i, d - 4);
        DrawDot(image, cx + p.x(), cy - p.y(), 2, kDotColor);
    }
    for (int i = 0; i < 12; ++i) {
        const QPoint p = AngleToPoint(30 * i, d - 4);
        DrawDot(image, cx + p.x(), cy - p.y(), 4, kDotColor);
    }

    platform::TCanvas& canvas = image->Canvas();
    canvas.SetBrushStyle(platform::BrushStyle::Clear);
    canvas.SetFontSize(9);
    canvas.SetFontBold(true);
    canvas.SetFontColor(kNumeralColor);
    for (int i = 0; i < 12; ++i) {
        const QPoint p = AngleToPoint(30 * i, d + canvas.TextHeight(QStringLiteral("0")));
        const QString n = QString::fromLatin1(ClockNumerals[i]);
        canvas.TextOut(cx + p.x() - canvas.TextWidth(n) / 2, cy - p.y() - canvas.TextHeight(n) / 2, n);
    }
}

void DrawDateTime(platform::TImage* image, const QDateTime& moment)
{
    platform::TCanvas& canvas = image->Canvas();
    canvas.SetBrushColor(kCaptionBack);
    canvas.SetFontColor(kCaptionText);
    canvas.TextOut(15, 15, ClockCaption(platform::ShortDateText(moment.date())));
    canvas.TextOut(15, image->PictureHeight() - 30, ClockCaption(platform::LongTimeText(moment.time())));
}

void DrawHands(platform::TImage* image, int32_t cx, int32_t cy, int32_t l, int hour, int minute,
               int second)
{
    platform::TCanvas& canvas = image->Canvas();
    canvas.SetBrushStyle(platform::BrushStyle::Clear);
    canvas.SetPenStyle(platform::PenStyle::Solid);
    canvas.SetPenMode(platform::PenMode::Copy);
    // The hour hand steps 6 degrees every 12 minutes.
    DrawHand(canvas, cx, cy, 90 - (hour % 12) * 30 - (minute / 12) * 6, l - l / 3, kLongHandColor, 3);
    DrawHand(canvas, cx, cy, 90 - minute * 6, l - l / 6, kLongHandColor, 2);
    DrawHand(canvas, cx, cy, 90 - second * 6, l - 2, kSecondHandColor, 1);
    DrawDot(image, cx, cy, 4, kCentreColor);
}

void UpdateClock(platform::TImage* image)
{
    const QDateTime now = platform::Now();
    const QTime time = now.time();
    const int32_t w = image->PictureWidth();
    const int32_t h = image->PictureHeight();
    DrawDot(image, w / 2, h / 2, HandRadius(w, h), ClockBackground(image));
    DrawDateTime(image, now);
    DrawHands(image, w / 2, h / 2, HandRadius(w, h), time.hour(), time.minute(), time.second());
    image->update();
}

void SetupClock(platform::TImage* image, int width, int height)
{
    image->SetPictureSize(width, height);
    FillClockBackground(image);
    const int32_t w = image->PictureWidth();
    const int32_t h = image->PictureHeight();
    DrawDial(image, w / 2, h / 2, DialRadius(w, h));
    UpdateClock(image);
}
