// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ToView.h"

#include "ui_ToView.h"

#include <QApplication>
#include <QResizeEvent>
#include <QShowEvent>
#include <cctype>

#include "platform/Dialogs.h"
#include "ui/HolidayShown.h"
#include "platform/Icons.h"
#include "platform/Image.h"
#include "platform/ImageFiles.h"
#include "platform/Labels.h"
#include "model/MainData.h"
#include "platform/Preferences.h"
#include "platform/StaticText.h"
#include "ui/YearDrawing.h"
#include "model/YearLayout.h"

namespace {

constexpr int kPictureWidth = 900;
constexpr int kPictureHeight = 1420;
// The year layout in the picture, in pixels.
constexpr int kPictureMargin = 20;  // around the title and the blocks, between blocks
constexpr int kCellPadding = 10;    // a cell is the width of "1234" and this much more
constexpr int kRowPadding = 15;     // a row is the height of "1" and this much more
constexpr int kTitleGap = 5;        // below a month's (bold) title line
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

}  // namespace

TToViewForm1::TToViewForm1(TProgramState& state, QWidget* parent, FormContent content)
    : TFormWithContent(parent, Qt::Window), state_(state)
{
    move(212, 135);  // the form file keeps only the size of a window
    if (content == FormContent::Now)
        MakeContent();
}

void TToViewForm1::BuildContent()
{
    ui = std::make_unique<Ui::TToViewForm1>();
    ui->setupUi(this);
    platform::AutoSizeLabels(this, {});  // the colour names show whole in the font in use
    // Control states the form file cannot hold: system colours, list choices, icons.
    ui->StTxtFon->SetSystemColor(kWindowBackground);
    ui->StTxtField->SetSystemColor(kWindowBackground);
    ui->StTxtWday->SetSystemColor(kTooltipText);
    ui->StTxtFDay->SetColor(Qt::red);  // FormShow sets the weekend red
    ui->StTxtText->SetSystemColor(kButtonText);
    ui->CmbBoxBolds->SetItemIndex(Plain);
    ui->CmbBoxBorder->SetItemIndex(SharedLines);
    ui->SpButUnDoColors->setIcon(platform::ButtonIcon("undo"));
    ui->SpButSaveImg->setIcon(platform::ButtonIcon("save"));
    setWindowIcon(platform::ButtonIcon("picture"));

    connect(ui->StTxtFon, &platform::StaticText::Click, this, &TToViewForm1::StTxtFonClick);
    connect(ui->StTxtField, &platform::StaticText::Click, this, &TToViewForm1::StTxtFieldClick);
    connect(ui->StTxtWday, &platform::StaticText::Click, this, &TToViewForm1::StTxtWdayClick);
    connect(ui->StTxtFDay, &platform::StaticText::Click, this, &TToViewForm1::StTxtFDayClick);
    connect(ui->StTxtText, &platform::StaticText::Click, this, &TToViewForm1::StTxtTextClick);
    connect(ui->SpButUnDoColors, &QToolButton::clicked, this, &TToViewForm1::SpButUnDoColorsClick);
    connect(ui->CmbBoxBolds, &platform::ComboBox::Click, this, &TToViewForm1::CmbBoxBoldsClick);
    connect(ui->CmbBoxBorder, &platform::ComboBox::Click, this, &TToViewForm1::CmbBoxBorderClick);
    connect(ui->SpButSaveImg, &QToolButton::clicked, this, &TToViewForm1::SpButSaveImgClick);
}

TToViewForm1::~TToViewForm1() = default;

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
    ui->ScrollBox1->setGeometry(left, top, qMax(0, width() - left - right),
                               qMax(0, height() - top - bottom));
}

// ---------------------------------------------------------------- drawing

void TToViewForm1::FormShow()
{
    ui->Image1->SetPictureSize(kPictureWidth, kPictureHeight);
    // The window is made before the data folder is known: the kept colours
    // come in at the first showing.
    if (!keptColoursRead_) {
        keptColoursRead_ = true;
        ReadKeptColours();
    }
    ui->StTxtFDay->SetColor(weekendColour_);
    RedrawImage();
}

void TToViewForm1::RedrawImage()
{
    FillBackground(ui->Image1, ui->StTxtFon->Color());
    DrawYear(ui->Image1, QString::number(state_.SelYear) + QString::fromUtf8(YearTitleSuffix));
    ui->Image1->update();
}

void TToViewForm1::FillBackground(platform::Image* image, const QColor& color)
{
    platform::Canvas& canvas = image->Canvas();
    canvas.SetBrushColor(color);
    canvas.FillRect(0, 0, image->width(), image->height());
}

namespace {

// The picture's texts: the year and month titles and the legend in the text
// colour, the month titles bold, the cells on the field colour with each
// row's colour and weight.
class PictureLook : public YearLook {
public:
    PictureLook(TToViewForm1& form, const Ui::TToViewForm1& ui)
        : form_(form), ui_(ui), mode_(ui.CmbBoxBolds->ItemIndex())
    {
    }

    void YearTitle(platform::Canvas& canvas) override
    {
        canvas.SetFontColor(ui_.StTxtText->Color());
        // The pen's colour is never set: the frames are black.
        canvas.SetPenWidth(1);
        // The title keeps the bold style the previous drawing left on the canvas.
    }
    void MonthTitle(platform::Canvas& canvas) override
    {
        canvas.SetFontColor(ui_.StTxtText->Color());
        canvas.SetFontBold(true);
    }
    void Cells(platform::Canvas& canvas) override
    {
        // Cell texts stand on an opaque box of the field colour.
        canvas.SetBrushColor(ui_.StTxtField->Color());
    }
    void Row(platform::Canvas& canvas, int row) override { form_.SetRowFont(canvas, row, mode_); }
    // The colour the calendar grid gives a holiday's number; the weight stays the row's.
    void HolidayDay(platform::Canvas& canvas) override { canvas.SetFontColor(HolidayColour); }
    QString HolidayLegend() const override
    {
        return QStringLiteral("Красным — праздники и перенесённые выходные");
    }
    void Legend(platform::Canvas& canvas) override
    {
        canvas.SetFontColor(ui_.StTxtText->Color());
        canvas.SetFontBold(false);
        canvas.SetBrushStyle(platform::BrushStyle::Clear);
    }

private:
    TToViewForm1& form_;
    const Ui::TToViewForm1& ui_;
    int mode_;
};

}  // namespace

void TToViewForm1::DrawYear(platform::Image* image, const QString& title)
{
    YearGeometry g;
    g.Width = image->width();
    g.Margin = kPictureMargin;
    g.Gap = kPictureMargin;
    g.CellExtraWidth = kCellPadding;
    g.RowExtraHeight = kRowPadding;
    g.TitleGap = kTitleGap;
    g.LegendLineGap = 0;
    const int frame = ui->CmbBoxBorder->ItemIndex();
    g.Framed = frame == SharedLines || frame == OwnFrames;
    // An outline runs through a rectangle's outermost pixels: one pixel more
    // than the cell puts it on the neighbour's first pixel, one less leaves
    // that pixel to the background.
    g.FrameGrowth = frame == SharedLines ? 1 : -1;
    g.FontName = QStringLiteral("Arial");
    PictureLook look(*this, *ui);
    look.Holidays = holidayMarks_;
    DrawYearLayout(image->Canvas(), state_, title, g, look);
}

void TToViewForm1::SetRowFont(platform::Canvas& canvas, int row, int mode)
{
    if (mode < Plain || mode > BoldAll)
        return;  // no item selected: the font stays as it is
    if (IsWeekendRow(row)) {
        canvas.SetFontColor(ui->StTxtFDay->Color());
        canvas.SetFontBold(mode == BoldWeekends || mode == BoldAll);
    } else if (IsWorkdayRow(row)) {
        canvas.SetFontColor(ui->StTxtWday->Color());
        canvas.SetFontBold(mode == BoldWorkdays || mode == BoldAll);
    } else {  // the semester rows are never bold
        canvas.SetFontColor(ui->StTxtWday->Color());
        canvas.SetFontBold(false);
    }
}

// ---------------------------------------------------------------- handlers

void TToViewForm1::PickColor(platform::StaticText* swatch)
{
    // The dialog opens on the swatch's colour as it is drawn now.
    const std::optional<QColor> color = platform::Dialogs().ChooseColor(this, swatch->Color());
    if (!color)
        return;
    swatch->SetColor(*color);
    KeepColour(swatch);
    RedrawImage();
}

namespace {

QString DataFolder(const TProgramState& state)
{
    return QString::fromStdString(state.ExeDir);
}

QString ColourKey(const platform::StaticText* swatch)
{
    return QString::fromLatin1(platform::prefs::PictureColourGroup) + swatch->objectName();
}

}  // namespace

void TToViewForm1::ReadKeptColours()
{
    weekendColour_ = kWeekendRed;
    if (DataFolder(state_).isEmpty())
        return;
    // A swatch with no kept colour keeps its system colour, which follows
    // the palette.
    for (platform::StaticText* swatch : {ui->StTxtFon, ui->StTxtField, ui->StTxtWday, ui->StTxtText}) {
        if (const QColor c = platform::ReadColourPreference(DataFolder(state_), ColourKey(swatch), QColor());
            c.isValid())
            swatch->SetColor(c);
    }
    weekendColour_ = platform::ReadColourPreference(DataFolder(state_), ColourKey(ui->StTxtFDay), kWeekendRed);
}

void TToViewForm1::KeepColour(platform::StaticText* swatch)
{
    // The colour is in use for this run in any case; a preferences file that
    // cannot be written only loses it for the next run, so no message.
    if (DataFolder(state_).isEmpty() ||
        !platform::WriteColourPreference(DataFolder(state_), ColourKey(swatch), swatch->Color()))
        return;
    if (swatch == ui->StTxtFDay)
        weekendColour_ = swatch->Color();
}

void TToViewForm1::ForgetKeptColours()
{
    weekendColour_ = kWeekendRed;
    if (DataFolder(state_).isEmpty())
        return;
    for (const platform::StaticText* swatch :
         {ui->StTxtFon, ui->StTxtField, ui->StTxtWday, ui->StTxtFDay, ui->StTxtText})
        (void)platform::RemovePreference(DataFolder(state_), ColourKey(swatch));
}

void TToViewForm1::StTxtFonClick() { PickColor(ui->StTxtFon); }
void TToViewForm1::StTxtFieldClick() { PickColor(ui->StTxtField); }
void TToViewForm1::StTxtWdayClick() { PickColor(ui->StTxtWday); }
void TToViewForm1::StTxtFDayClick() { PickColor(ui->StTxtFDay); }
void TToViewForm1::StTxtTextClick() { PickColor(ui->StTxtText); }

void TToViewForm1::SpButUnDoColorsClick()
{
    ui->StTxtFon->SetSystemColor(kWindowBackground);
    ui->StTxtField->SetSystemColor(kWindowBackground);
    ui->StTxtText->SetSystemColor(kButtonText);
    ui->StTxtWday->SetSystemColor(kButtonText);  // not the tooltip text the window starts with
    ui->StTxtFDay->SetColor(kWeekendRed);
    ForgetKeptColours();  // the next run starts with these colours too
    RedrawImage();
}

void TToViewForm1::CmbBoxBoldsClick() { RedrawImage(); }
void TToViewForm1::CmbBoxBorderClick() { RedrawImage(); }

void TToViewForm1::SpButSaveImgClick()
{
    const std::optional<QString> name =
        platform::Dialogs().SaveFileName(this, QStringLiteral("JPEG files (*.jpg)|*.JPG"));
    if (!name)
        return;
    // A failed write is told here; the window stays open, the picture as it was.
    if (const platform::Result<> saved = SaveImage(ui->Image1, *name, ImageKind::Jpeg); !saved)
        platform::ShowFailure(saved.Text());
}

// ---------------------------------------------------------------- saving

std::optional<ImageKind> ImageKindOfLetter(char letter)
{
    switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'B': return ImageKind::Bmp;
    case 'J': return ImageKind::Jpeg;
    default: return std::nullopt;
    }
}

QString ImageTargetName(const QString& fileName, ImageKind kind)
{
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    const QString folder = fileName.left(slash + 1);  // with its separator
    QString name = fileName.mid(slash + 1);
    const qsizetype firstDot = name.indexOf(QLatin1Char('.'));
    if (firstDot == 0)
        return QString();  // ".jpg", ".hidden": nothing is saved
    if (firstDot > 0)
        name.truncate(firstDot);  // "my.year.jpg" -> "my"
    return folder + name + (kind == ImageKind::Bmp ? QStringLiteral(".bmp") : QStringLiteral(".jpg"));
}

platform::Result<> SaveImage(platform::Image* image, const QString& fileName, ImageKind kind)
{
    const QString target = ImageTargetName(fileName, kind);
    if (target.isEmpty())
        return platform::Result<>();
    if (kind == ImageKind::Bmp)
        return platform::WriteBmpFile(target, image->Picture());
    return platform::WriteJpegFile(target, image->Picture(), kJpegQuality);
}
