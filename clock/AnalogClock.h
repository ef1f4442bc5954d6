// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// AnalogClock: the analog clock of the clock tab.
//
// The clock is drawn on a canvas (platform::Canvas) of a picture W x H: the
// background, a ring of white minute and hour dots with the twelve numerals
// outside it (DrawDial), the date and time captions (DrawDateTime) and the
// hands (DrawHands).  A tick covers the hand area with a disc of the
// background colour and draws the captions and the hands again; the ring
// and the numerals lie outside that disc and stay as they were drawn.
//
// The main window gives the clock the image control of its clock tab:
// SetupClock sizes the picture, which is drawn when the tab is first shown,
// and UpdateClock draws a tick at every timer event from then on.
//
// Angles are whole degrees counted counter-clockwise from 3 o'clock (90 is
// 12 o'clock); screen points are (cx + dx, cy - dy) for the offsets that
// AngleToPoint gives.  The unit keeps no state: the picture is the state.

#include <QColor>
#include <QDateTime>
#include <QPoint>
#include <QString>
#include <cstdint>

class QWidget;

namespace platform {
class Canvas;
class Image;
}  // namespace platform

// The numerals from 3 o'clock backwards around the dial: entry i stands at
// the angle 30 * i.
extern const char* const ClockNumerals[12];

// The clock's geometry in a picture W x H.
inline constexpr int32_t ClockDialInset = 50;  // the dial radius D is (W + H) / 4 less this
inline constexpr int32_t ClockHandInset = 60;  // the hand radius L is (W + H) / 4 less this
inline constexpr int ClockCaptionLeft = 15;    // both captions start here, the date this far down
inline constexpr int ClockTimeAboveBottom = 30;  // the time caption's top, from the picture's bottom

int32_t ClockDialRadius(int32_t width, int32_t height);
int32_t ClockHandRadius(int32_t width, int32_t height);

// Sizes the picture of `image`; the whole clock is drawn, for the time of
// that moment, when the image is first shown.
void SetupClock(platform::Image* image, int width, int height);
// A tick for the current time; nothing while the clock waits for its first
// showing, which draws the time of its own.
void UpdateClock(platform::Image* image);

// The whole clock in a picture width x height.
void DrawClock(platform::Canvas& canvas, int width, int height, const QColor& background,
               const QDateTime& moment);
// One tick: the hand area erased, the captions and the hands for `moment`.
void DrawClockTick(platform::Canvas& canvas, int width, int height, const QColor& background,
                   const QDateTime& moment);

// The whole picture in the background colour, without outline.
void FillClockBackground(platform::Canvas& canvas, int width, int height, const QColor& background);
// A filled disc without outline in the square (x - radius, y - radius) to
// (x + radius, y + radius).
void DrawDot(platform::Canvas& canvas, int32_t x, int32_t y, int32_t radius, const QColor& color);
// Offsets (dx, dy) of the point at `angle` degrees and `radius` pixels from
// the centre, each truncated toward zero; dy grows upward.
QPoint AngleToPoint(int32_t angle, int32_t radius);
void DrawDial(platform::Canvas& canvas, int32_t cx, int32_t cy, int32_t d);
// The date caption at the top left, the time caption at the bottom left of
// a picture `height` pixels high.
void DrawDateTime(platform::Canvas& canvas, int height, const QDateTime& moment);
void DrawHands(platform::Canvas& canvas, int32_t cx, int32_t cy, int32_t l, int hour, int minute,
               int second);

// The background colour: that of the control holding the picture, read
// again at every use.
QColor ClockBackground(const QWidget* image);
// A caption as drawn: one blank, the text, one blank, at most 32 characters.
QString ClockCaption(const QString& text);
