// The platform layer: message boxes, the default error handler, the combo box.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QLineEdit>
#include <QTimer>

#include "Application.h"
#include "ComboBox.h"
#include "Environment.h"
#include "Dialogs.h"
#include "ScriptedDialogs.h"

namespace {

using platform::MsgButtons;
using platform::MsgDlgType;
using platform::MsgResult;

TEST(MessageBoxes, CarryTheirCaptionsButtonsAndAnswers)
{
    ScriptedDialogs dialogs;
    dialogs.Answers = {MsgResult::No};
    EXPECT_EQ(platform::MessageDlg("Удалить?", MsgDlgType::Confirmation, MsgButtons::YesNo), MsgResult::No);
    platform::ShowMessage("text");
    platform::MessageDlg("i", MsgDlgType::Information, MsgButtons::Ok);
    platform::MessageDlg("w", MsgDlgType::Warning, MsgButtons::Ok);
    platform::MessageDlg("e", MsgDlgType::Error, MsgButtons::Ok);
    ASSERT_EQ(dialogs.Messages.size(), 5u);
    const QString captions[] = {"Confirm", "Годник", "Information", "Warning", "Error"};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(dialogs.Messages[i].Caption, captions[i]);
    EXPECT_EQ(dialogs.Messages[0].Buttons, MsgButtons::YesNo);
    EXPECT_EQ(dialogs.Messages[1].Buttons, MsgButtons::Ok);
}

// An error escaping a click handler is shown with its own text, and the
// program goes on handling events.
TEST(DefaultErrorHandler, ShowsTheErrorAndKeepsRunning)
{
    ScriptedDialogs dialogs;
    QPushButton button;
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, &button, [&clicks] {
        ++clicks;
        throw platform::Error(QStringLiteral("Принтер не готов"));
    });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    ASSERT_EQ(dialogs.Messages.size(), 2u);
    EXPECT_EQ(dialogs.Messages[0].Text, "Принтер не готов");
    EXPECT_EQ(dialogs.Messages[0].Type, MsgDlgType::Error);
    EXPECT_EQ(dialogs.Messages[0].Caption, "Годник");
}

TEST(FileFilters, BecomeQtFiltersMatchingAnyLetterCase)
{
    EXPECT_EQ(platform::QtFileFilter("JPEG files (*.jpg)|*.JPG"), "JPEG files (*.jpg) (*.JPG *.jpg)");
    EXPECT_EQ(platform::QtFileFilter("Pictures|*.jpg;*.bmp|All|*"),
              "Pictures (*.jpg *.JPG *.bmp *.BMP);;All (*)");
    EXPECT_EQ(platform::QtFileFilter("Images (*.png)"), "Images (*.png)");
}

TEST(ComboBox, TypingLeavesNoItemSelected)
{
    platform::ComboBox box;
    box.addItems({"17", "18", "19"});
    box.SetItemIndex(1);
    EXPECT_EQ(box.ItemIndex(), 1);
    box.show();
    box.lineEdit()->selectAll();
    QTest::keyClicks(box.lineEdit(), "20");
    EXPECT_EQ(box.ItemIndex(), -1);
    EXPECT_EQ(box.currentText(), "20");
    box.SetItemIndex(5);
    EXPECT_EQ(box.ItemIndex(), -1);
    box.SetItemIndex(2);
    EXPECT_EQ(box.currentText(), "19");
}

}  // namespace

namespace {

TEST(Environment, LongTimeHasNoTimeZone)
{
    const QString text = platform::LongTimeText(QTime(9, 5, 7));
    EXPECT_TRUE(text.contains(QStringLiteral("05:07"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("UTC"))) << text.toStdString();
    EXPECT_EQ(text, text.trimmed());
    EXPECT_EQ(platform::WeekDayOf(QDate(2024, 12, 15)), 1);  // a Sunday
    EXPECT_EQ(platform::WeekDayOf(QDate(2024, 12, 14)), 7);  // a Saturday
}

}  // namespace
