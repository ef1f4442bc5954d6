// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drawing canvas of the program's outputs: the printer page, the picture
// of the image export and the analog clock all draw through Canvas, so one
// drawing routine serves every surface.
//
// It keeps its own font, pen and brush, so they can be set and text measured
// before a painter is open (the printer sets its canvas up before the
// document begins).  Rectangles and ellipses take left, top, right, bottom
// with the right and bottom edges exclusive: Rectangle(0, 0, 10, 10) covers
// the pixels 0..9 in both directions, filled with the brush and outlined with
// the pen.  The outline runs through the outermost pixels (0 and 9 here); a
// pen wider than one pixel is centred on it.  The pen mode (copy or xor)
// applies to lines, rectangles and ellipses.  A one-pixel line leaves out its
// end point.  Text goes out with its top-left corner at the point given; with
// a solid brush it stands on an opaque box of the brush colour, as wide as
// the text and as high as the font.
//
// A test can record every drawing call (SetRecorder) while the canvas still
// draws, and read the calls back in order.

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <QVector>
#include <memory>
#include <vector>

class QPaintDevice;
class QPainter;

namespace platform {

enum class BrushStyle { Solid, Clear };
enum class PenStyle { Solid, Clear };
enum class PenMode { Copy, Xor };

// One recorded drawing call: its name, its integer arguments, its text.
struct CanvasOp {
    QString Name;   // "TextOut", "Rectangle", "Ellipse", "FillRect", "MoveTo", "LineTo"
    QVector<int> Args;
    QString Text;
    // State in effect for the call.
    QString FontName;
    int FontSize = 0;
    bool FontBold = false;
    QColor FontColor;
    QColor PenColor;
    int PenWidth = 0;
    QColor BrushColor;
    BrushStyle Brush = BrushStyle::Solid;
    PenStyle Pen = PenStyle::Solid;
    PenMode Mode = PenMode::Copy;
};

class Canvas {
public:
    Canvas();
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // The device drawn on (not owned); nullptr detaches.  Painting starts
    // lazily at the first drawing call and stops at End() or on a new device.
    void SetDevice(QPaintDevice* device);
    QPaintDevice* Device() const { return device_; }
    // Closes the painter, so the device can be read or shown.
    void End();
    // The open painter, beginning it when needed (nullptr without a device).
    QPainter* Painter();

    // Font
    QString FontName() const { return fontName_; }
    int FontSize() const { return fontSize_; }
    bool FontBold() const { return fontBold_; }
    QColor FontColor() const { return fontColor_; }
    void SetFontName(const QString& name);
    void SetFontSize(int points);
    void SetFontBold(bool bold);
    void SetFontColor(const QColor& color);
    QFont Font() const;

    // Pen
    QColor PenColor() const { return penColor_; }
    int PenWidth() const { return penWidth_; }
    void SetPenColor(const QColor& color);
    void SetPenWidth(int width);
    void SetPenStyle(PenStyle style);
    void SetPenMode(PenMode mode);

    // Brush.  Setting a colour makes a clear brush solid.
    QColor BrushColor() const { return brushColor_; }
    BrushStyle BrushStyleValue() const { return brushStyle_; }
    void SetBrushColor(const QColor& color);
    void SetBrushStyle(BrushStyle style);

    // Text measured in the current font on the current device.
    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;

    void TextOut(int x, int y, const QString& text);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Rectangle(int left, int top, int right, int bottom);
    void Ellipse(int left, int top, int right, int bottom);
    // Fills with the brush, no outline; a clear brush fills nothing.
    void FillRect(int left, int top, int right, int bottom);

    // Recording for tests: every drawing call is appended to `ops` (not owned).
    void SetRecorder(std::vector<CanvasOp>* ops) { recorder_ = ops; }

private:
    void Record(const char* name, QVector<int> args, const QString& text = QString());
    // The current font and its metrics on the current device, made again
    // only when the font, the device or the device's resolution changed.
    const QFontMetrics& Metrics() const;
    void ApplyPen(QPainter& p) const;
    void ApplyMode(QPainter& p) const;

    QPaintDevice* device_ = nullptr;
    std::unique_ptr<QPainter> painter_;
    QString fontName_ = QStringLiteral("Tahoma");
    int fontSize_ = 8;
    bool fontBold_ = false;
    QColor fontColor_ = Qt::black;
    QColor penColor_ = Qt::black;
    int penWidth_ = 1;
    PenStyle penStyle_ = PenStyle::Solid;
    PenMode penMode_ = PenMode::Copy;
    QColor brushColor_ = Qt::white;
    BrushStyle brushStyle_ = BrushStyle::Solid;
    int penX_ = 0;
    int penY_ = 0;
    std::vector<CanvasOp>* recorder_ = nullptr;
    // Fonts met on this device, so a drawing that switches between regular
    // and bold row by row does not look its faces up again every time.  At
    // most kFontsKept, in room reserved once, so current_ stays valid.
    struct FontEntry {
        QString Name;
        int Size;
        bool Bold;
        int DpiX;
        int DpiY;
        QFont Font;
        QFontMetrics Metrics;
    };
    static constexpr size_t kFontsKept = 16;
    mutable std::vector<FontEntry> fonts_;
    mutable const FontEntry* current_ = nullptr;
};

}  // namespace platform
