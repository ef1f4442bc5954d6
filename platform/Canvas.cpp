#include "Canvas.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

namespace platform {

TCanvas::TCanvas() = default;

TCanvas::~TCanvas()
{
    End();
}

void TCanvas::SetDevice(QPaintDevice* device)
{
    End();
    device_ = device;
}

void TCanvas::End()
{
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
}

QPainter* TCanvas::Painter()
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

void TCanvas::SetFontName(const QString& name) { fontName_ = name; }
void TCanvas::SetFontSize(int points) { fontSize_ = points; }
void TCanvas::SetFontBold(bool bold) { fontBold_ = bold; }
void TCanvas::SetFontColor(const QColor& color) { fontColor_ = color; }
void TCanvas::SetPenColor(const QColor& color) { penColor_ = color; }
void TCanvas::SetPenWidth(int width) { penWidth_ = width; }
void TCanvas::SetPenStyle(PenStyle style) { penStyle_ = style; }
void TCanvas::SetPenMode(PenMode mode) { penMode_ = mode; }

void TCanvas::SetBrushColor(const QColor& color)
{
    brushColor_ = color;
    brushStyle_ = BrushStyle::Solid;
}

void TCanvas::SetBrushStyle(BrushStyle style)
{
    brushStyle_ = style;
}

QFont TCanvas::Font() const
{
    QFont font(fontName_);
    font.setPointSize(fontSize_ > 0 ? fontSize_ : 1);
    font.setBold(fontBold_);
    return font;
}

int TCanvas::TextWidth(const QString& text) const
{
    QFontMetrics fm = device_ ? QFontMetrics(Font(), device_) : QFontMetrics(Font());
    return fm.horizontalAdvance(text);
}

int TCanvas::TextHeight(const QString& text) const
{
    Q_UNUSED(text);  // every line of a font has the font's height
    QFontMetrics fm = device_ ? QFontMetrics(Font(), device_) : QFontMetrics(Font());
    return fm.height();
}

void TCanvas::Record(const char* name, QVector<int> args, const QString& text)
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
    recorder_->push_back(std::move(op));
}

void TCanvas::ApplyPen(QPainter& p) const
{
    if (penStyle_ == PenStyle::Clear) {
        p.setPen(Qt::NoPen);
        return;
    }
    QPen pen(penColor_);
    pen.setWidth(penWidth_ <= 1 ? 0 : penWidth_);  // width 1: one device pixel
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setCompositionMode(penMode_ == PenMode::Xor ? QPainter::RasterOp_SourceXorDestination
                                                  : QPainter::CompositionMode_SourceOver);
}

void TCanvas::ApplyBrush(QPainter& p) const
{
    if (brushStyle_ == BrushStyle::Clear)
        p.setBrush(Qt::NoBrush);
    else
        p.setBrush(brushColor_);
}

void TCanvas::TextOut(int x, int y, const QString& text)
{
    Record("TextOut", {x, y}, text);
    QPainter* p = Painter();
    if (!p)
        return;
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QFont font = Font();
    p->setFont(font);
    QFontMetrics fm(font, device_);
    const int w = fm.horizontalAdvance(text);
    const int h = fm.height();
    if (brushStyle_ == BrushStyle::Solid)
        p->fillRect(QRect(x, y, w, h), brushColor_);
    p->setPen(fontColor_);
    p->drawText(x, y + fm.ascent(), text);
}

void TCanvas::MoveTo(int x, int y)
{
    Record("MoveTo", {x, y});
    penX_ = x;
    penY_ = y;
}

void TCanvas::LineTo(int x, int y)
{
    Record("LineTo", {x, y});
    if (QPainter* p = Painter()) {
        ApplyPen(*p);
        p->drawLine(penX_, penY_, x, y);
    }
    penX_ = x;
    penY_ = y;
}

void TCanvas::Rectangle(int left, int top, int right, int bottom)
{
    Record("Rectangle", {left, top, right, bottom});
    QPainter* p = Painter();
    if (!p || right <= left || bottom <= top)
        return;
    if (brushStyle_ == BrushStyle::Solid)
        p->fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), brushColor_);
    if (penStyle_ == PenStyle::Clear)
        return;
    ApplyPen(*p);
    p->setBrush(Qt::NoBrush);
    if (penWidth_ <= 1) {
        // A one-pixel outline on the outermost pixels: left..right-1, top..bottom-1.
        p->drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
    } else {
        // A wide pen lies inside the rectangle's edges.
        const qreal half = penWidth_ / 2.0;
        p->drawRect(QRectF(left + half, top + half, right - left - penWidth_, bottom - top - penWidth_));
    }
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TCanvas::Ellipse(int left, int top, int right, int bottom)
{
    Record("Ellipse", {left, top, right, bottom});
    QPainter* p = Painter();
    if (!p || right <= left || bottom <= top)
        return;
    ApplyPen(*p);
    ApplyBrush(*p);
    p->setRenderHint(QPainter::Antialiasing, false);
    p->drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TCanvas::FillRect(int left, int top, int right, int bottom)
{
    Record("FillRect", {left, top, right, bottom});
    QPainter* p = Painter();
    if (!p || right <= left || bottom <= top)
        return;
    p->fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), brushColor_);
}

}  // namespace platform
