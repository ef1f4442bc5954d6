// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Canvas.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

namespace platform {

Canvas::Canvas() = default;

Canvas::~Canvas()
{
    End();
}

void Canvas::SetDevice(QPaintDevice* device)
{
    End();
    device_ = device;
    current_ = nullptr;
    fonts_.clear();
}

void Canvas::End()
{
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
}

QPainter* Canvas::Painter()
{
    if (!device_)
        return nullptr;
    if (!painter_) {
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(device_)) {
            painter_.reset();
            return nullptr;
        }
        // Pixel-exact drawing, as a bitmap canvas draws.
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, true);
    }
    return painter_.get();
}

void Canvas::SetFontName(const QString& name)
{
    if (name != fontName_)
        current_ = nullptr;
    fontName_ = name;
}

void Canvas::SetFontSize(int points)
{
    if (points != fontSize_)
        current_ = nullptr;
    fontSize_ = points;
}

void Canvas::SetFontBold(bool bold)
{
    if (bold != fontBold_)
        current_ = nullptr;
    fontBold_ = bold;
}
void Canvas::SetFontColor(const QColor& color) { fontColor_ = color; }
void Canvas::SetPenColor(const QColor& color) { penColor_ = color; }
void Canvas::SetPenWidth(int width) { penWidth_ = width; }
void Canvas::SetPenStyle(PenStyle style) { penStyle_ = style; }
void Canvas::SetPenMode(PenMode mode) { penMode_ = mode; }

void Canvas::SetBrushColor(const QColor& color)
{
    brushColor_ = color;
    brushStyle_ = BrushStyle::Solid;
}

void Canvas::SetBrushStyle(BrushStyle style)
{
    brushStyle_ = style;
}

QFont Canvas::Font() const
{
    QFont font(fontName_);
    font.setPointSize(fontSize_ > 0 ? fontSize_ : 1);
    font.setBold(fontBold_);
    return font;
}

const QFontMetrics& Canvas::Metrics() const
{
    const int dpiX = device_ ? device_->logicalDpiX() : 0;
    const int dpiY = device_ ? device_->logicalDpiY() : 0;
    if (current_ && current_->DpiX == dpiX && current_->DpiY == dpiY)
        return current_->Metrics;
    for (const FontEntry& e : fonts_) {
        if (e.Size == fontSize_ && e.Bold == fontBold_ && e.DpiX == dpiX && e.DpiY == dpiY &&
            e.Name == fontName_) {
            current_ = &e;
            return e.Metrics;
        }
    }
    // current_ points into the vector, so it must never grow beyond the room
    // reserved for it: a full cache starts over instead.
    if (fonts_.size() >= kFontsKept)
        fonts_.clear();  // a drawing uses a handful of fonts
    if (fonts_.capacity() < kFontsKept)
        fonts_.reserve(kFontsKept);
    const QFont font = Font();
    fonts_.push_back({fontName_, fontSize_, fontBold_, dpiX, dpiY, font,
                      device_ ? QFontMetrics(font, device_) : QFontMetrics(font)});
    current_ = &fonts_.back();
    return current_->Metrics;
}

int Canvas::TextWidth(const QString& text) const
{
    return Metrics().horizontalAdvance(text);
}

int Canvas::TextHeight(const QString& text) const
{
    Q_UNUSED(text);  // every line of a font has the font's height
    return Metrics().height();
}

void Canvas::Record(const char* name, QVector<int> args, const QString& text)
{
    if (!recorder_)
        return;
    CanvasOp op;
    op.Name = QString::fromLatin1(name);
    op.Args = std::move(args);
    op.Text = text;
    op.FontName = fontName_;
    op.FontSize = fontSize_;
    op.FontBold = fontBold_;
    op.FontColor = fontColor_;
    op.PenColor = penColor_;
    op.PenWidth = penWidth_;
    op.BrushColor = brushColor_;
    op.Brush = brushStyle_;
    op.Pen = penStyle_;
    op.Mode = penMode_;
    recorder_->push_back(std::move(op));
}

void Canvas::ApplyMode(QPainter& p) const
{
    p.setCompositionMode(penMode_ == PenMode::Xor ? QPainter::RasterOp_SourceXorDestination
                                                  : QPainter::CompositionMode_SourceOver);
}

void Canvas::ApplyPen(QPainter& p) const
{
    if (penStyle_ == PenStyle::Clear) {
        p.setPen(Qt::NoPen);
        return;
    }
    QPen pen(penColor_);
    if (penWidth_ <= 1) {
        // One device pixel; a line leaves out its last point.
        pen.setWidth(0);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
    } else {
        // A wide pen is centred on the line, with round ends and corners.
        pen.setWidth(penWidth_);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    p.setPen(pen);
}

void Canvas::TextOut(int x, int y, const QString& text)
{
    Record("TextOut", {x, y}, text);
    QPainter* p = Painter();
    if (!p)
        return;
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QFontMetrics& fm = Metrics();
    if (p->font() != current_->Font)
        p->setFont(current_->Font);
    const int w = fm.horizontalAdvance(text);
    const int h = fm.height();
    if (brushStyle_ == BrushStyle::Solid && w > 0)
        p->fillRect(QRect(x, y, w, h), brushColor_);
    p->setPen(fontColor_);
    p->setBrush(Qt::NoBrush);
    p->drawText(x, y + fm.ascent(), text);
}

void Canvas::MoveTo(int x, int y)
{
    Record("MoveTo", {x, y});
    penX_ = x;
    penY_ = y;
}

void Canvas::LineTo(int x, int y)
{
    Record("LineTo", {x, y});
    if (QPainter* p = Painter(); p && penStyle_ != PenStyle::Clear) {
        ApplyMode(*p);
        ApplyPen(*p);
        p->drawLine(penX_, penY_, x, y);
    }
    penX_ = x;
    penY_ = y;
}

void Canvas::Rectangle(int left, int top, int right, int bottom)
{
    Record("Rectangle", {left, top, right, bottom});
    QPainter* p = Painter();
    if (!p || right <= left || bottom <= top)
        return;
    ApplyMode(*p);
    if (brushStyle_ == BrushStyle::Solid) {
        p->setPen(Qt::NoPen);
        p->setBrush(brushColor_);
        p->drawRect(QRect(left, top, right - left, bottom - top));
    }
    if (penStyle_ != PenStyle::Clear) {
        // The outline runs through the outermost pixels: left..right-1, top..bottom-1.
        ApplyPen(*p);
        p->setBrush(Qt::NoBrush);
        p->drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
    }
}

void Canvas::Ellipse(int left, int top, int right, int bottom)
{
    Record("Ellipse", {left, top, right, bottom});
    QPainter* p = Painter();
    if (!p || right <= left || bottom <= top)
        return;
    ApplyMode(*p);
    if (brushStyle_ == BrushStyle::Solid) {
        // The disc takes the pixels whose centres lie inside the ellipse.
        QPainterPath disc;
        disc.addEllipse(QRectF(left, top, right - left, bottom - top));
        p->fillPath(disc, brushColor_);
    }
    if (penStyle_ != PenStyle::Clear) {
        ApplyPen(*p);
        p->setBrush(Qt::NoBrush);
        p->drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
    }
}

void Canvas::FillRect(int left, int top, int right, int bottom)
{
    Record("FillRect", {left, top, right, bottom});
    QPainter* p = Painter();
    if (!p || right <= left || bottom <= top || brushStyle_ == BrushStyle::Clear)
        return;
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->fillRect(QRect(left, top, right - left, bottom - top), brushColor_);
}

}  // namespace platform
