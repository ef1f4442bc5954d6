// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedDialogs.h"

#include <QCoreApplication>
#include <QWidget>

using platform::MessageResult;

// Registration here and clearing in the destructor tie the scripted answers to this object's
// lifetime.
ScriptedDialogs::ScriptedDialogs()
{
    platform::SetDialogs(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    platform::SetDialogs(nullptr);
}

MessageResult ScriptedDialogs::Message(const platform::MessageRequest& request)
{
    // Each box is recorded before it is answered, so Texts() lists boxes answered from the queue
    // and boxes that got the default alike.
    Messages.push_back(request);
    if (!Answers.empty()) {
        MessageResult r = Answers.front();
        Answers.pop_front();
        return r;
    }
    return request.Buttons == platform::MessageButtons::YesNo ? MessageResult::Yes : MessageResult::Ok;
}

int ScriptedDialogs::Choose(const platform::MessageRequest& request, const QStringList& buttons)
{
    // Choice boxes also go into Messages, so ChoiceButtons has one entry per Choose call while
    // Messages mixes both kinds.
    Messages.push_back(request);
    ChoiceButtons.push_back(buttons);
    // With nothing queued, the last index is returned: three buttons give 2.
    if (ChoiceAnswers.empty())
        return static_cast<int>(buttons.size()) - 1;
    const int r = ChoiceAnswers.front();
    ChoiceAnswers.pop_front();
    return r;
}

bool ScriptedDialogs::Print(QPrinter& printer, QWidget*)
{
    // PrintCount counts every call, whether confirmed or cancelled.
    ++PrintCount;
    bool ok = true;
    if (!PrintAnswers.empty()) {
        ok = PrintAnswers.front();
        PrintAnswers.pop_front();
    }
    // Output goes to PdfPath only on a confirmed dialog; a queued false leaves the printer's
    // settings as they were.
    if (ok && !PdfPath.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(PdfPath);
    }
    return ok;
}

std::optional<QString> ScriptedDialogs::SaveFileName(QWidget*, const QString& filter,
                                                     const QString& defaultName)
{
    LastSaveFilter = filter;
    LastSaveDefaultName = defaultName;
    if (SaveAnswers.empty())
        return std::nullopt;
    QString name = SaveAnswers.front();
    SaveAnswers.pop_front();
    // A queued empty name means cancel, just as an empty queue does.
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

std::optional<QString> ScriptedDialogs::AskText(QWidget*, const QString& caption, const QString&,
                                                const QString& initial)
{
    TextAsked.emplace_back(caption, initial);
    if (TextAnswers.empty())
        return std::nullopt;
    QString text = TextAnswers.front();
    TextAnswers.pop_front();
    return text;
}

std::optional<QString> ScriptedDialogs::AskPassword(QWidget*, const QString&, const QString& label)
{
    PasswordAsked << label;
    if (PasswordAnswers.empty())
        return std::nullopt;
    QString text = PasswordAnswers.front();
    PasswordAnswers.pop_front();
    return text;
}

std::optional<QColor> ScriptedDialogs::ChooseColor(QWidget*, const QColor& initial)
{
    ColorInitials.push_back(initial);
    if (ColorAnswers.empty())
        return std::nullopt;
    QColor c = ColorAnswers.front();
    ColorAnswers.pop_front();
    // A queued invalid colour means cancel; the initial colour has already been recorded.
    if (!c.isValid())
        return std::nullopt;
    return c;
}

void ScriptedDialogs::ShowModal(QWidget* window)
{
    ++ModalCount;
    window->show();
    // This first event pass lets the shown window settle before the script reaches its widgets.
    QCoreApplication::processEvents();
    if (!ModalScripts.empty()) {
        auto script = std::move(ModalScripts.front());
        ModalScripts.pop_front();
        // A null script is still taken from the queue, so the next modal gets the next script.
        if (script)
            script(window);
    }
    // This second pass lets events the script posted, such as a button closing the window, run
    // before visibility is checked.
    QCoreApplication::processEvents();
    if (window->isVisible())
        window->hide();
}

QStringList ScriptedDialogs::Texts() const
{
    QStringList out;
    for (const auto& m : Messages)
        out << m.Text;
    return out;
}

std::optional<QString> ScriptedDialogs::OpenFileName(QWidget*, const QString& filter)
{
    LastOpenFilter = filter;
    if (OpenAnswers.empty())
        return std::nullopt;
    QString name = OpenAnswers.front();
    OpenAnswers.pop_front();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}
