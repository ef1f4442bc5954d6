// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A main window built as at start-up, in a temporary program folder, with a
// fixed today and scripted message boxes.  Each test has a program state
// of its own.

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <memory>

#include "platform/Environment.h"
#include "ui/Main.h"
#include "model/MainData.h"
#include "ScriptedDialogs.h"
#include "platform/StringGrid.h"
#include "TempProgramDir.h"
#include "Widgets.h"

class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetToday(QDate(2024, 9, 10));
    }

    void TearDown() override
    {
        form_.reset();
        platform::SetNowProvider({});
    }

    static void SetToday(const QDate& date)
    {
        platform::SetNowProvider([date] { return QDateTime(date, QTime(12, 0)); });
    }

    // Creates the main window, which loads the settings and shows today's
    // month; `hiddenTabs` as the window takes it.
    TForm1& Start(FormContent hiddenTabs = FormContent::Now)
    {
        form_.reset();
        form_ = std::make_unique<TForm1>(state, nullptr, hiddenTabs);
        return *form_;
    }

    // Ends the run and starts again in the same program folder.
    TForm1& Restart(FormContent hiddenTabs = FormContent::Now)
    {
        form_.reset();
        state = TProgramState{};
        return Start(hiddenTabs);
    }

    TForm1& Form() { return *form_; }
    platform::StringGrid& Grid() { return *Child<platform::StringGrid>(*form_, "StringGrid1"); }

    // Texts of columns 1 to 6 of a grid row.
    QStringList GridRow(int row)
    {
        QStringList out;
        for (int c = 1; c <= 6; ++c)
            out << Grid().Cells(c, row);
        return out;
    }

    // Chooses a month in the list and types a year, as the user does.
    void ShowYearMonth(int year, int month)
    {
        Child<platform::ComboBox>(*form_, "CmbBoxRqMonth")->SetItemIndex(month - 1);
        emit Child<platform::ComboBox>(*form_, "CmbBoxRqMonth")->Click();
        const QString text = QString::number(year);
        if (Child<QLineEdit>(*form_, "EdYear")->text() == text)
            form_->EdYearChange();
        else
            Child<QLineEdit>(*form_, "EdYear")->setText(text);
    }

    // "caption|text" of every message box so far.
    QStringList Messages() const
    {
        QStringList out;
        for (const auto& m : dialogs_.Messages)
            out << m.Caption + QLatin1Char('|') + m.Text;
        return out;
    }

    QString IniPath() const { return dir_.File(QStringLiteral("godnik.ini")); }

    void WriteFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    QByteArray ReadFile(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll();
    }

    TempProgramDir dir_;
    TProgramState state;  // the run's program state, which the window fills in
    ScriptedDialogs dialogs_;
    std::unique_ptr<TForm1> form_;
};
