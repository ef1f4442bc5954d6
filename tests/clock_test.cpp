// SPDX-License-Identifier: GPL-3.0-or-later
// The analog clock: its geometry, and the pixels of a 300 x 300 picture at
// fixed times.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>
#include <cmath>
#include <memory>

#include "clock/AnalogClock.h"
#include "platform/Environment.h"
#include "platform/Image.h"
#include "ui/Main.h"
#include "model/MainData.h"
#include "ScriptedDialogs.h"
#include "TempProgramDir.h"
#include "Widgets.h"

namespace {

// ---------------------------------------------------------------- AngleToPoint

struct AngleCase {
    int angle;
    int radius;
    int dx;
    int dy;
};

class ClockAngle : public testing::TestWithParam<AngleCase> {};

TEST_P(ClockAngle, GivesOffsetsTruncatedTowardZero)
{
    const AngleCase& c = GetParam();
    EXPECT_EQ(AngleToPoint(c.angle, c.radius), QPoint(c.dx, c.dy));
}

INSTANTIATE_TEST_SUITE_P(
    Angles, ClockAngle,
    testing::Values(AngleCase{0, 100, 100, 0}, AngleCase{90, 88, 0, 88},
                    AngleCase{180, 75, -75, 0}, AngleCase{270, 60, 0, -60},
                    AngleCase{-90, 96, 0, -96}, AngleCase{360, 96, 96, 0},
                    // cos(-264) * 60 = -6.27, sin(-264) * 60 = 59.67
                    AngleCase{-264, 60, -6, 59},
                    // cos(135) * 100 = -70.71: toward zero, not down
                    AngleCase{135, 100, -70, 70}, AngleCase{225, 100, -70, -70},
                    AngleCase{60, 0, 0, 0}));

TEST(ClockAngleSweep, EveryMinuteStepLiesOnTheCircleAndMirrorsItsNegative)
{
    for (int radius : {2, 96, 500}) {
        for (int i = 0; i < 60; ++i) {
            const QPoint p = AngleToPoint(6 * i, radius);
            const double a = 6 * i * M_PI / 180.0;
            const double x = std::cos(a) * radius;
            const double y = std::sin(a) * radius;
            // Truncation: never farther from zero than the exact value, and
            // less than one pixel nearer (the bound allows for the rounding
            // of an exact whole number).
            EXPECT_LE(std::abs(p.x()), std::abs(x) + 1e-9) << i;
            EXPECT_LT(std::abs(x) - std::abs(p.x()), 1.0 + 1e-9) << i;
            EXPECT_LE(std::abs(p.y()), std::abs(y) + 1e-9) << i;
            EXPECT_LT(std::abs(y) - std::abs(p.y()), 1.0 + 1e-9) << i;
            EXPECT_TRUE(p.x() == 0 || (p.x() > 0) == (x > 0)) << i;
            EXPECT_TRUE(p.y() == 0 || (p.y() > 0) == (y > 0)) << i;
            const QPoint m = AngleToPoint(-6 * i, radius);
            EXPECT_EQ(m, QPoint(p.x(), -p.y())) << i;
        }
    }
}

TEST(ClockCaption, BlanksAroundTheTextCutTo32Characters)
{
    EXPECT_EQ(ClockCaption(QStringLiteral("05.03.2025")), QStringLiteral(" 05.03.2025 "));
    EXPECT_EQ(ClockCaption(QString()), QStringLiteral("  "));
    EXPECT_EQ(ClockCaption(QString(30, QLatin1Char('x'))),
              QLatin1Char(' ') + QString(30, QLatin1Char('x')) + QLatin1Char(' '));
    EXPECT_EQ(ClockCaption(QString(31, QLatin1Char('x'))),
              QLatin1Char(' ') + QString(31, QLatin1Char('x')));
    EXPECT_EQ(ClockCaption(QString(40, QChar(0x0416))).size(), 32);
}

// ---------------------------------------------------------------- the picture

const QColor kTab(212, 208, 200);
const QColor kWhite(255, 255, 255);
const QColor kGrey(100, 100, 100);
const QColor kBlack(0, 0, 0);
const QColor kCentre(50, 50, 50);
const QColor kCaptionBack(64, 64, 200);

class ClockPicture : public testing::Test {
protected:
    ClockPicture()
    {
        QPalette pal = tab.palette();
        pal.setColor(tab.backgroundRole(), kTab);
        tab.setPalette(pal);
        image = new platform::Image(&tab);
    }
    ~ClockPicture() override { platform::SetNowProvider({}); }

    void SetTime(int h, int m, int s)
    {
        const QDateTime at(QDate(2025, 3, 5), QTime(h, m, s));
        platform::SetNowProvider([at] { return at; });
    }

    QColor At(int x, int y) { return image->Picture().pixelColor(x, y); }

    // Sets the clock up on the tab and shows the tab, which draws it.
    void ShowClock()
    {
        SetupClock(image, 300, 300);
        tab.show();
    }

    // The pixel at distance t from the centre in the direction of `angle`.
    QPoint Along(int angle, double t) const
    {
        const double a = angle * M_PI / 180.0;
        return {150 + static_cast<int>(std::lround(std::cos(a) * t)),
                150 - static_cast<int>(std::lround(std::sin(a) * t))};
    }

    // Whether the colour is found within one pixel of p.
    bool Near(QPoint p, const QColor& color)
    {
        const QImage& img = image->Picture();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (img.pixelColor(p.x() + dx, p.y() + dy) == color)
                    return true;
        return false;
    }

    QWidget tab;
    platform::Image* image = nullptr;
};

TEST_F(ClockPicture, SetupSizesThePictureAndShowingDrawsRingAndNumerals)
{
    std::vector<platform::CanvasOp> ops;
    image->Canvas().SetRecorder(&ops);
    SetTime(12, 0, 0);
    SetupClock(image, 300, 300);
    ASSERT_EQ(image->PictureWidth(), 300);
    ASSERT_EQ(image->PictureHeight(), 300);
    EXPECT_EQ(image->width(), 300);
    EXPECT_EQ(image->height(), 300);
    // Nothing is drawn, ticks included, until the clock is shown.
    UpdateClock(image);
    EXPECT_TRUE(ops.empty());
    EXPECT_TRUE(image->DrawingWaits());
    tab.show();
    EXPECT_FALSE(image->DrawingWaits());
    image->Canvas().SetRecorder(nullptr);

    // Background everywhere the clock does not draw.
    EXPECT_EQ(At(0, 0), kTab);
    EXPECT_EQ(At(299, 299), kTab);
    EXPECT_EQ(At(299, 150), kTab);

    // 60 minute dots and 12 hour dots, white, on the ring of radius 96.
    for (int i = 0; i < 60; ++i) {
        const QPoint p = AngleToPoint(6 * i, 96);
        EXPECT_EQ(At(150 + p.x(), 150 - p.y()), kWhite) << i;
    }
    // The erasing disc of radius 90 stops short of the ring.
    EXPECT_EQ(At(150 - 89, 150), kTab);

    // Numerals centred on the circle at D + the height of "0", in 9 points bold black.
    platform::Canvas& canvas = image->Canvas();
    std::vector<platform::CanvasOp> numerals;
    for (const auto& op : ops)
        if (op.Name == QLatin1String("TextOut") && op.FontColor == kBlack)
            numerals.push_back(op);
    ASSERT_EQ(numerals.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        const QString n = QString::fromLatin1(ClockNumerals[i]);
        const platform::CanvasOp& op = numerals[i];
        EXPECT_EQ(op.Text, n);
        EXPECT_EQ(op.FontSize, 9);
        EXPECT_TRUE(op.FontBold);
        EXPECT_EQ(op.Brush, platform::BrushStyle::Clear);
        const QPoint p = AngleToPoint(30 * i, 100 + canvas.TextHeight(QStringLiteral("0")));
        EXPECT_EQ(op.Args, (QVector<int>{150 + p.x() - canvas.TextWidth(n) / 2,
                                         150 - p.y() - canvas.TextHeight(n) / 2}))
            << n.toStdString();
    }
}

struct HandsCase {
    const char* name;
    int h, m, s;
    int hourAngle, minuteAngle, secondAngle;
};

class ClockHands : public ClockPicture, public testing::WithParamInterface<HandsCase> {};

TEST_P(ClockHands, HandsPointWhereTheTimeSaysWithTheirLengthsAndColours)
{
    const HandsCase& c = GetParam();
    SetTime(1, 2, 3);
    ShowClock();
    SetTime(c.h, c.m, c.s);
    UpdateClock(image);

    // Second hand: black to 88 pixels.
    for (int t = 6; t <= 86; ++t)
        ASSERT_TRUE(Near(Along(c.secondAngle, t), kBlack)) << "second hand at " << t;
    EXPECT_NE(At(Along(c.secondAngle, 91).x(), Along(c.secondAngle, 91).y()), kBlack);
    // Minute hand: grey to 75 pixels, nothing grey farther out.
    for (int t = 6; t <= 73; ++t)
        ASSERT_TRUE(Near(Along(c.minuteAngle, t), kGrey)) << "minute hand at " << t;
    for (int t = 79; t <= 88; ++t)
        ASSERT_FALSE(Near(Along(c.minuteAngle, t), kGrey)) << "past the minute hand at " << t;
    // Hour hand: grey to 60 pixels; past it only where the minute hand lies.
    for (int t = 6; t <= 58; ++t)
        ASSERT_TRUE(Near(Along(c.hourAngle, t), kGrey)) << "hour hand at " << t;
    if (c.hourAngle != c.minuteAngle)
        for (int t = 64; t <= 88; ++t)
            ASSERT_FALSE(Near(Along(c.hourAngle, t), kGrey)) << "past the hour hand at " << t;
    // Nothing drawn in the opposite directions.
    for (int a : {c.hourAngle, c.minuteAngle, c.secondAngle}) {
        const QPoint p = Along(a + 180, 40);
        EXPECT_EQ(At(p.x(), p.y()), kTab) << "opposite " << a;
    }
    // The centre dot on top.
    EXPECT_EQ(At(150, 150), kCentre);
    EXPECT_EQ(At(149, 149), kCentre);
    EXPECT_EQ(At(147, 150), kCentre);
}

INSTANTIATE_TEST_SUITE_P(
    Times, ClockHands,
    testing::Values(HandsCase{"Noon", 12, 0, 0, 90, 90, 90},
                    HandsCase{"Midnight", 0, 0, 0, 90, 90, 90},
                    HandsCase{"Three", 3, 0, 0, 0, 90, 90},
                    // 90 - 330 - 4 * 6: six degrees short of 12 o'clock
                    HandsCase{"ElevenFiftyNineFiftyNine", 11, 59, 59, -264, -264, -264},
                    // the hour hand has made one 6-degree step of the hour
                    HandsCase{"TwentyPastTen", 22, 20, 40, -216, -30, -150}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClockPicture, TicksKeepTheRingAndTakeTheBackgroundEachTime)
{
    SetTime(10, 10, 10);
    ShowClock();
    for (const QTime t : {QTime(10, 10, 11), QTime(15, 45, 30), QTime(23, 59, 59), QTime(6, 30, 0)}) {
        SetTime(t.hour(), t.minute(), t.second());
        UpdateClock(image);
    }
    // The hour dots survive every tick.
    for (int i = 0; i < 12; ++i) {
        const QPoint p = AngleToPoint(30 * i, 96);
        const int x = 150 + p.x();
        const int y = 150 - p.y();
        for (const QPoint d : {QPoint(0, 0), QPoint(-1, -1), QPoint(-3, 0), QPoint(2, 0), QPoint(0, -3),
                               QPoint(0, 2)})
            EXPECT_EQ(At(x + d.x(), y + d.y()), kWhite) << i << " " << d.x() << "," << d.y();
    }
    // Only the last time's hands are left: at 6:30:00 the minute hand points
    // down and the second hand up; the hands of 10:10 are gone.
    EXPECT_TRUE(Near(Along(-90, 70), kGrey));
    EXPECT_TRUE(Near(Along(90, 80), kBlack));
    EXPECT_FALSE(Near(Along(30, 40), kGrey));
    EXPECT_FALSE(Near(Along(150, 40), kGrey));

    // The tab's colour is read again: the next tick erases in the new colour,
    // while what lies outside the disc keeps the old one.
    const QColor changed(180, 230, 180);
    QPalette pal = tab.palette();
    pal.setColor(tab.backgroundRole(), changed);
    tab.setPalette(pal);
    UpdateClock(image);
    EXPECT_EQ(At(150 + 50, 150 + 20), changed);
    EXPECT_EQ(At(5, 150), kTab);
}

TEST_F(ClockPicture, CaptionsShowDateAndTimeWhiteOnBlue)
{
    SetTime(9, 5, 7);
    ShowClock();
    std::vector<platform::CanvasOp> ops;
    image->Canvas().SetRecorder(&ops);
    UpdateClock(image);
    image->Canvas().SetRecorder(nullptr);

    std::vector<platform::CanvasOp> texts;
    for (const auto& op : ops)
        if (op.Name == QLatin1String("TextOut"))
            texts.push_back(op);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].Text, ClockCaption(platform::ShortDateText(QDate(2025, 3, 5))));
    EXPECT_EQ(texts[0].Args, (QVector<int>{15, 15}));
    EXPECT_EQ(texts[1].Text, ClockCaption(platform::LongTimeText(QTime(9, 5, 7))));
    EXPECT_EQ(texts[1].Args, (QVector<int>{15, 270}));
    for (const auto& op : texts) {
        EXPECT_EQ(op.Brush, platform::BrushStyle::Solid);
        EXPECT_EQ(op.BrushColor, kCaptionBack);
        EXPECT_EQ(op.FontColor, kWhite);
        EXPECT_EQ(op.FontSize, 9);
        EXPECT_TRUE(op.FontBold);
    }
    // The opaque box starts at the caption's corner (a blank stands there).
    EXPECT_EQ(At(15, 15), kCaptionBack);
    EXPECT_EQ(At(15, 270), kCaptionBack);
    EXPECT_EQ(At(14, 15), kTab);
}

// ---------------------------------------------------------------- main window

TEST(ClockTab, MainWindowDrawsTheClockWhenItsTabIsShownAndTheTimerMovesIt)
{
    TProgramState state;
    TempProgramDir dir;
    ScriptedDialogs dialogs;
    QDateTime now(QDate(2025, 3, 5), QTime(11, 0, 0));
    platform::SetNowProvider([&now] { return now; });
    {
        TForm1 form{state};
        platform::Image* image = Child<platform::Image>(form, "Image1");
        // The window opens on the calendar tab: the clock waits, ticks too.
        form.show();
        QCoreApplication::processEvents();
        form.ClockTimerTimer();
        EXPECT_TRUE(image->DrawingWaits());
        EXPECT_FALSE(form.ClockTimer->isActive());
        now = QDateTime(QDate(2025, 3, 5), QTime(12, 0, 0));
        Child<QTabWidget>(form, "PageControl1")->setCurrentWidget(Child<QWidget>(form, "TabSheet2"));
        EXPECT_FALSE(image->DrawingWaits());
        EXPECT_TRUE(form.ClockTimer->isActive());
        // The picture takes the size the page has once the window is shown.
        EXPECT_EQ(image->PictureWidth(), Child<QWidget>(form, "TabSheet2")->width());
        EXPECT_EQ(image->PictureHeight(), Child<QWidget>(form, "TabSheet2")->height());
        EXPECT_LT(image->PictureWidth(), Child<QTabWidget>(form, "PageControl1")->width());
        EXPECT_LT(image->PictureHeight(), Child<QTabWidget>(form, "PageControl1")->height());
        const int cx = image->PictureWidth() / 2;
        const int cy = image->PictureHeight() / 2;
        const int l = (image->PictureWidth() + image->PictureHeight()) / 4 - 60;
        ASSERT_GT(l, 30);
        EXPECT_EQ(image->Picture().pixelColor(cx, cy - l / 2), QColor(0, 0, 0));

        now = QDateTime(QDate(2025, 3, 5), QTime(12, 0, 15));  // second hand to 3 o'clock
        form.ClockTimerTimer();
        EXPECT_EQ(image->Picture().pixelColor(cx + l / 2, cy), QColor(0, 0, 0));
        EXPECT_NE(image->Picture().pixelColor(cx, cy - (l - l / 6) - 3), QColor(0, 0, 0));
    }
    platform::SetNowProvider({});
}

}  // namespace
