#include "ToView.h"

#include <QApplication>
#include <QResizeEvent>
#include <QShowEvent>
#include <cctype>

#include "Dialogs.h"
#include "Icons.h"
#include "Image.h"
#include "ImageFiles.h"
#include "Labels.h"
#include "MainData.h"
#include "StaticText.h"

TToViewForm1* ToViewForm1 = nullptr;

namespace {

constexpr int kPictureWidth = 900;
constexpr int kPictureHeight = 1420;
constexpr int kJpegQuality = 100;
const QColor kWeekendRed(190, 0, 0);

// System colours of the swatches, looked up in the palette when drawing.
constexpr QPalette::ColorRole kWindowBackground = QPalette::Base;
constexpr QPalette::ColorRole kTooltipText = QPalette::ToolTipText;
constexpr QPalette::ColorRole kButtonText = QPalette::ButtonText;

// Emphasis modes (items of CmbBoxBolds).
enum Emphasis { Plain = 0, BoldWeekends = 1, BoldWorkdays = 2, BoldAll = 3 };
// Frame styles (items of CmbBoxBorder).
enum Frame { SharedLines = 0, OwnFrames = 1 };

QString CellText(const TPageCell& cell)
{
    const std::string_view s = cell.View();
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

TToViewForm1::TToViewForm1(QWidget* parent) : QWidget(parent, Qt::Window)
{
    ToViewForm1 = this;
    ui.setupUi(this);
    platform::AutoSizeLabels(this, {});  // the colour names show whole in the font in use
    // What the window description holds beyond the form file.
    ui.StTxtFon->SetSystemColor(kWindowBackground);
    ui.StTxtField->SetSystemColor(kWindowBackground);
    ui.StTxtWday->SetSystemColor(kTooltipText);
    ui.StTxtFDay->SetColor(Qt::red);  // FormShow sets the weekend red
    ui.StTxtText->SetSystemColor(kButtonText);
    ui.CmbBoxBolds->SetItemIndex(Plain);
    ui.CmbBoxBorder->SetItemIndex(SharedLines);
    ui.SpButUnDoColors->setIcon(platform::ButtonIcon("undo"));
    ui.SpButSaveImg->setIcon(platform::ButtonIcon("save"));
    setWindowIcon(platform::ButtonIcon("picture"));
    move(212, 135);  // the form file keeps only the size of a window

    connect(ui.StTxtFon, &platform::TStaticText::Click, this, &TToViewForm1::StTxtFonClick);
    connect(ui.StTxtField, &platform::TStaticText::Click, this, &TToViewForm1::StTxtFieldClick);
    connect(ui.StTxtWday, &platform::TStaticText::Click, this, &TToViewForm1::StTxtWdayClick);
    connect(ui.StTxtFDay, &platform::TStaticText::Click, this, &TToViewForm1::StTxtFDayClick);
    connect(ui.StTxtText, &platform::TStaticText::Click, this, &TToViewForm1::StTxtTextClick);
    connect(ui.SpButUnDoColors, &QToolButton::clicked, this, &TToViewForm1::SpButUnDoColorsClick);
    connect(ui.CmbBoxBolds, &platform::ComboBox::Click, this, &TToViewForm1::CmbBoxBoldsClick);
    connect(ui.CmbBoxBorder, &platform::ComboBox::Click, this, &TToViewForm1::CmbBoxBorderClick);
    connect(ui.SpButSaveImg, &QToolButton::clicked, this, &TToViewForm1::SpButSaveImgClick);
}

TToViewForm1::~TToViewForm1()
{
    if (ToViewForm1 == this)
        ToViewForm1 = nullptr;
}

void TToViewForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window restored from the task bar is not shown anew.
    if (!event->spontaneous())
        FormShow();
}

void TToViewForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The scroll box keeps its distance to all four sides of the window.
    constexpr int left = 8, top = 72, right = 8, bottom = 8;
    ui.ScrollBox1->setGeometry(left, top, qMax(0, width() - left - right),
                               qMax(0, height() - top - bottom));
}

// ---------------------------------------------------------------- drawing

void TToViewForm1::FormShow()
{
    ui.Image1->SetPictureSize(kPictureWidth, kPictureHeight);
    ui.StTxtFDay->SetColor(kWeekendRed);
    RedrawImage();
}

void TToViewForm1::RedrawImage()
{
    FillBackground(ui.Image1, ui.StTxtFon->Color());
    DrawYear(ui.Image1, QString::number(SelYear) + QStringLiteral(" ГОД"));
    ui.Image1->update();
}

void TToViewForm1::FillBackground(platform::TImage* image, const QColor& color)
{
    platform::TCanvas& canvas = image->Canvas();
    canvas.SetBrushColor(color);
    canvas.FillRect(0, 0, image->width(), image->height());
}

void TToViewForm1::DrawYear(platform::TImage* image, const QString& title)
{
    platform::TCanvas& canvas = image->Canvas();
    canvas.SetFontName(QStringLiteral("Arial"));
    canvas.SetFontSize(14);
    canvas.SetFontColor(ui.StTxtText->Color());
    canvas.SetPenWidth(1);
    canvas.SetBrushStyle(platform::BrushStyle::Clear);
    // The title keeps the bold style the previous drawing left on the canvas.
    canvas.TextOut(image->width() / 2 - canvas.TextWidth(title) / 2, 20, title);
    const int titleHeight = canvas.TextHeight(title);
    canvas.SetFontSize(10);

    int y = 2 * titleHeight + 20;
    for (int r = 1; r <= 4; ++r) {
        int x = 20;
        int bottom = y;
        for (int c = 1; c <= 3; ++c) {
            const int m = (r - 1) * 3 + c;  // [1, 12]
            FillMonthPage(m, MonthPage);
            const auto [right, blockBottom] = DrawMonth(image, QString::fromUtf8(MonthDescs[m].Name),
                                                        ui.CmbBoxBolds->ItemIndex(), x, y);
            x = right + 20;
            bottom = blockBottom;
        }
        y = bottom + 20;
    }

    if (WithSemInfo == 1) {
        canvas.SetFontColor(ui.StTxtText->Color());
        canvas.SetFontBold(false);
        canvas.SetBrushStyle(platform::BrushStyle::Clear);
        canvas.TextOut(20, y, QStringLiteral("*  - Номер учебной недели"));
        canvas.TextOut(20, y + canvas.TextHeight(QStringLiteral("1")),
                       QStringLiteral("** - Номер недели в семестре"));
    }
}

std::pair<int, int> TToViewForm1::DrawMonth(platform::TImage* image, const QString& title, int mode,
                                            int left, int top)
{
    platform::TCanvas& canvas = image->Canvas();
    canvas.SetBrushStyle(platform::BrushStyle::Clear);
    // Cell size from the font in effect on entry (Arial 10, normally regular).
    const int w = canvas.TextWidth(QStringLiteral("1234")) + 10;
    const int h = canvas.TextHeight(QStringLiteral("1")) + 15;

    canvas.SetFontColor(ui.StTxtText->Color());
    canvas.SetFontBold(true);
    canvas.TextOut(left, top, title);

    // Cell texts stand on an opaque box of the field colour.
    canvas.SetBrushColor(ui.StTxtField->Color());
    const int frame = ui.CmbBoxBorder->ItemIndex();
    int y = top + canvas.TextHeight(QStringLiteral("1")) + 5;
    for (int i = 1; i <= 9; ++i) {
        SetRowFont(image, i, mode);
        int x = left;
        for (int j = 1; j <= 7; ++j) {
            if (frame == SharedLines)  // outline x..x+w: neighbours share a line
                canvas.Rectangle(x, y, x + w + 1, y + h + 1);
            else if (frame == OwnFrames)  // outline x..x+w-2: a pixel of background between
                canvas.Rectangle(x, y, x + w - 1, y + h - 1);
            canvas.TextOut(x + w / 4, y + 10, CellText(MonthPage(i, j)));
            x += w;
        }
        y += h;
    }
    canvas.SetBrushStyle(platform::BrushStyle::Clear);
    return {left + 7 * w, y};
}

void TToViewForm1::SetRowFont(platform::TImage* image, int row, int mode)
{
    if (mode < Plain || mode > BoldAll)
        return;  // no item selected: the font stays as it is
    platform::TCanvas& canvas = image->Canvas();
    if (row >= 6 && row <= 7) {
        canvas.SetFontColor(ui.StTxtFDay->Color());
        canvas.SetFontBold(mode == BoldWeekends || mode == BoldAll);
    } else if (row >= 1 && row <= 5) {
        canvas.SetFontColor(ui.StTxtWday->Color());
        canvas.SetFontBold(mode == BoldWorkdays || mode == BoldAll);
    } else {  // the semester rows are never bold
        canvas.SetFontColor(ui.StTxtWday->Color());
        canvas.SetFontBold(false);
    }
}

// ---------------------------------------------------------------- handlers

void TToViewForm1::PickColor(platform::TStaticText* swatch)
{
    // One dialog for all swatches: it opens with the colour last confirmed.
    const std::optional<QColor> color = platform::Dialogs().ChooseColor(this, ColorDialog1Color);
    if (!color)
        return;
    ColorDialog1Color = *color;
    swatch->SetColor(*color);
    RedrawImage();
}

void TToViewForm1::StTxtFonClick() { PickColor(ui.StTxtFon); }
void TToViewForm1::StTxtFieldClick() { PickColor(ui.StTxtField); }
void TToViewForm1::StTxtWdayClick() { PickColor(ui.StTxtWday); }
void TToViewForm1::StTxtFDayClick() { PickColor(ui.StTxtFDay); }
void TToViewForm1::StTxtTextClick() { PickColor(ui.StTxtText); }

void TToViewForm1::SpButUnDoColorsClick()
{
    ui.StTxtFon->SetSystemColor(kWindowBackground);
    ui.StTxtField->SetSystemColor(kWindowBackground);
    ui.StTxtText->SetSystemColor(kButtonText);
    ui.StTxtWday->SetSystemColor(kButtonText);  // not the tooltip text the window starts with
    ui.StTxtFDay->SetColor(kWeekendRed);
    RedrawImage();
}

void TToViewForm1::CmbBoxBoldsClick() { RedrawImage(); }
void TToViewForm1::CmbBoxBorderClick() { RedrawImage(); }

void TToViewForm1::SpButSaveImgClick()
{
    const std::optional<QString> name =
        platform::Dialogs().SaveFileName(this, QStringLiteral("JPEG files (*.jpg)|*.JPG"));
    if (name)
        SaveImage(ui.Image1, *name, 'J');
}

// ---------------------------------------------------------------- saving

QString ImageTargetName(const QString& fileName, char kind)
{
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    const QString folder = fileName.left(slash + 1);  // with its separator
    QString name = fileName.mid(slash + 1);
    const qsizetype firstDot = name.indexOf(QLatin1Char('.'));
    if (firstDot == 0)
        return QString();  // ".jpg", ".hidden": nothing is saved
    if (firstDot > 0)
        name.truncate(firstDot);  // "my.year.jpg" -> "my"
    switch (std::toupper(static_cast<unsigned char>(kind))) {
    case 'B': return folder + name + QStringLiteral(".bmp");
    case 'J': return folder + name + QStringLiteral(".jpg");
    default: return QString();
    }
}

void SaveImage(platform::TImage* image, const QString& fileName, char kind)
{
    const QString target = ImageTargetName(fileName, kind);
    if (target.isEmpty())
        return;
    if (std::toupper(static_cast<unsigned char>(kind)) == 'B')
        platform::WriteBmpFile(target, image->Picture());
    else
        platform::WriteJpegFile(target, image->Picture(), kJpegQuality);
}
