// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A dialog layer for tests: records every message box and dialog, answers
// them from queues the test fills, and runs a test's script on a modal window
// in place of the user.

#include <QPrinter>
#include <deque>
#include <functional>
#include <vector>

#include "platform/Dialogs.h"
#include "QtPrinters.h"

class ScriptedDialogs : public platform::DialogLayer {
public:
    ScriptedDialogs();   // installs itself
    ~ScriptedDialogs() override;  // restores the Qt layer

    // Answers for the message boxes, in order; when empty: OK, or Yes for Yes/No.
    std::deque<platform::MessageResult> Answers;
    // Answers for the boxes with the program's own buttons: the index of the
    // button pressed; when empty, the last button (the one Escape presses).
    std::deque<int> ChoiceAnswers;
    // Print dialog: nothing queued means confirm.  A confirmed dialog sends the
    // page to PdfPath when it is set.
    std::deque<bool> PrintAnswers;
    QString PdfPath;
    // Save dialog answers: a name, or an empty text for cancel.
    std::deque<QString> SaveAnswers;
    // Text dialog answers, in order; when empty: cancel.
    std::deque<QString> TextAnswers;
    // The caption and the initial text of each text dialog.
    std::vector<std::pair<QString, QString>> TextAsked;
    // Password dialog answers, in order; when empty: cancel.
    std::deque<QString> PasswordAnswers;
    // The label of each password dialog.
    QStringList PasswordAsked;
    // Colour dialog answers: a colour, or an invalid colour for cancel.
    std::deque<QColor> ColorAnswers;
    // What happens while a modal window is shown: the script gets the window
    // and may click its buttons; a window still visible afterwards is hidden.
    std::deque<std::function<void(QWidget*)>> ModalScripts;

    // Open dialog answers: a name, or an empty text for cancel; when empty: cancel.
    std::deque<QString> OpenAnswers;
    QString LastOpenFilter;

    // What was asked.
    std::vector<platform::MessageRequest> Messages;
    // The buttons of each box with the program's own buttons, in order; that
    // box's text is in Messages too.
    std::vector<QStringList> ChoiceButtons;
    int PrintCount = 0;
    QString LastSaveFilter;
    QString LastSaveDefaultName;
    std::vector<QColor> ColorInitials;
    int ModalCount = 0;

    platform::MessageResult Message(const platform::MessageRequest& request) override;
    int Choose(const platform::MessageRequest& request, const QStringList& buttons) override;
    bool Print(QPrinter& printer, QWidget* parent) override;
    std::optional<QString> SaveFileName(QWidget* parent, const QString& filter,
                                        const QString& defaultName) override;
    std::optional<QString> AskText(QWidget* parent, const QString& caption, const QString& label,
                                   const QString& initial) override;
    std::optional<QString> AskPassword(QWidget* parent, const QString& caption, const QString& label) override;
    std::optional<QColor> ChooseColor(QWidget* parent, const QColor& initial) override;
    void ShowModal(QWidget* window) override;
    std::optional<QString> OpenFileName(QWidget* parent, const QString& filter) override;

    // Texts of the messages so far.
    QStringList Texts() const;
};
