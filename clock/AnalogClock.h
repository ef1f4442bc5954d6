#pragma once
// AnalogClock: the analog clock of the clock tab, drawn into the picture of
// an image control.
//
// SetupClock sizes the picture and draws the whole clock once: the
// background, a ring of white minute and hour dots with the twelve numerals
// outside it, the captions and the hands.  UpdateClock, at every timer tick,
// covers the hand area with a disc of the background colour and draws the
// date and time captions and the three hands again; the ring and the
// numerals lie outside that disc and stay as they were drawn.
//
// Angles are whole degrees counted counter-clockwise from 3 o'clock (90 is
// 12 o'clock); screen points are (cx + dx, cy - dy) for the offsets that
// AngleToPoint gives.  The unit keeps no state: the picture is the state.

#include <QColor>
#include <QDateTime>
#include <QPoint>
#include <QString>
#include <cstdint>

namespace platform {
class TImage;
}

// The numerals from 3 o'clock backwards around the dial: entry i stands at
// the angle 30 * i.
extern const char* const ClockNumerals[12];

void SetupClock(platform::TImage* image, int width, int height);
void UpdateClock(platform::TImage* image);

// The whole picture in the background colour, without outline.
void FillClockBackground(platform::TImage* image);
// A filled disc without outline in the square (x - radius, y - radius) to
// (x + radius, y + radius).
void DrawDot(platform::TImage* image, int32_t x, int32_t y, int32_t radius, const QColor& color);
// Offsets (dx, dy) of the point at `angle` degrees and `radius` pixels from
// the centre, each truncated toward zero; dy grows upward.
QPoint AngleToPoint(int32_t angle, int32_t radius);
void DrawDial(platform::TImage* image, int32_t cx, int32_t cy, int32_t d);
void DrawDateTime(platform::TImage* image, const QDateTime& moment);
void DrawHands(platform::TImage* image, int32_t cx, int32_t cy, int32_t l, int hour, int minute,
               int second);

// The background colour: that of the control holding the picture, read
// again at every use.
QColor ClockBackground(platform::TImage* image);
// A caption as drawn: one blank, the text, one blank, at most 32 characters.
QString ClockCaption(const QString& text);
