// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ToView: the image export window TToViewForm1.
//
// The window draws the whole selected year into one 900 x 1420 picture
// (Image1): a title, twelve month blocks in four rows of three, each laid
// out from the shared month page (FillMonthPage), and a two-line legend when
// the outputs carry semester information.  The year layout is drawn by
// DrawYearLayout (YearDrawing), as on the printed page; the picture adds
// its geometry, colours and emphasis.  Five colour swatches, the
// emphasis list and the frame list choose how it looks; every change
// redraws the whole picture.  The save button writes it as a JPEG file
// (SaveImage).  Its settings are the state of its controls and last for
// the whole run; the colours the user chose are also kept between runs in
// the preferences file of the data folder (read at the first showing).
// Holidays and moved days off that the window is given (SetHolidayMarks,
// by the outputs tab as it opens the window) are drawn in the holiday
// colour with one more legend line; given none, the picture is as without
// holidays.

#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>
#include <memory>
#include <utility>
#include <vector>

#include "ui/FormContent.h"
#include "model/Holidays.h"
#include "platform/Result.h"

namespace Ui {
class TToViewForm1;
}
struct TProgramState;

namespace platform {
class Canvas;
class Image;
class StaticText;
}  // namespace platform

class TToViewForm1 : public TFormWithContent {
    Q_OBJECT
public:
    // `state`: the program state whose year the picture shows; it outlives
    // the window.
    explicit TToViewForm1(TProgramState& state, QWidget* parent = nullptr, FormContent content = FormContent::Now);
    ~TToViewForm1() override;

    // The days the picture marks as holidays from its next drawing on: the
    // drawn year's, or none.
    void SetHolidayMarks(std::vector<THolidayDay> marks) { holidayMarks_ = std::move(marks); }

    // drawing
    void FormShow();
    void RedrawImage();
    void FillBackground(platform::Image* image, const QColor& color);
    // The year layout in the picture's geometry, colours and emphasis.
    void DrawYear(platform::Image* image, const QString& title);
    // Colour and weight of page row `row` (1 .. 9) in emphasis mode `mode`
    // (item index of CmbBoxBolds); no item leaves the font as it is.
    void SetRowFont(platform::Canvas& canvas, int row, int mode);

    // handlers
    void StTxtFonClick();
    void StTxtFieldClick();
    void StTxtWdayClick();
    void StTxtFDayClick();
    void StTxtTextClick();
    void SpButUnDoColorsClick();
    void CmbBoxBoldsClick();
    void CmbBoxBorderClick();
    void SpButSaveImgClick();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TProgramState& state_;
    // The widgets of ToView.ui.
    std::unique_ptr<Ui::TToViewForm1> ui;

    void BuildContent() override;
    void PickColor(platform::StaticText* swatch);

    // The colours kept between runs, under prefs::PictureColourGroup and the
    // swatch's object name.  Nothing is kept while no data folder is known.
    void ReadKeptColours();
    void KeepColour(platform::StaticText* swatch);
    void ForgetKeptColours();
    bool keptColoursRead_ = false;
    // What every showing gives the weekend swatch: the kept choice, or red.
    QColor weekendColour_;
    std::vector<THolidayDay> holidayMarks_;
};

// The file kinds the picture is written in.
enum class ImageKind { Jpeg, Bmp };

// The kind a letter names, compared case-insensitively: B a BMP file, J a
// JPEG file; any other letter names no kind.
std::optional<ImageKind> ImageKindOfLetter(char letter);

// Writes the picture of `image` under the name chosen in a save dialog.
// The name is cut at the first dot of its name part and gets ".jpg" or
// ".bmp" by its kind; a name part that begins with a dot writes nothing.
// A failed write gives back the text for the user and leaves an existing
// file as it was; a name that writes nothing counts as done.
platform::Result<> SaveImage(platform::Image* image, const QString& fileName, ImageKind kind);

// The file SaveImage writes for `fileName` and `kind`; empty when it writes
// nothing.
QString ImageTargetName(const QString& fileName, ImageKind kind);
