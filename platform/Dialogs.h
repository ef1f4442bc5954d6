// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dialog layer: every modal dialog and message box of the program goes
// through one DialogLayer object.  The program uses the Qt one; tests put a
// scripted one in its place that answers the dialogs and records their texts.

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

class QPrinter;
class QWidget;

namespace platform {

enum class MessageKind { Plain, Information, Warning, Error, Confirmation };
enum class MessageButtons { Ok, YesNo };
enum class MessageResult { None, Ok, Yes, No };

struct MessageRequest {
    QString Caption;
    QString Text;  // as the program words it, line breaks as "\r\n"
    MessageKind Type = MessageKind::Plain;
    MessageButtons Buttons = MessageButtons::Ok;
    // The button that Enter presses: the first one (OK, or Yes) unless set.
    MessageResult Default = MessageResult::None;
    // For a box with the program's own buttons: the index of the button
    // that Enter presses; -1 (or out of range) for the last one.
    int DefaultChoice = -1;
};

class DialogLayer {
public:
    virtual ~DialogLayer() = default;
    // A modal message box; returns the button that closed it (None when the
    // box was closed without a button).
    virtual MessageResult Message(const MessageRequest& request) = 0;
    // A modal message box whose buttons carry the program's own words,
    // `buttons` from left to right, the last one pressed by Escape; returns
    // the index of the button pressed, or -1 when the box was closed
    // without one.  Enter presses `request.DefaultChoice`.
    // `request.Buttons` and `request.Default` are not used.
    virtual int Choose(const MessageRequest& request, const QStringList& buttons) = 0;
    // The print dialog for `printer`; true when the user confirmed it.
    virtual bool Print(QPrinter& printer, QWidget* parent) = 0;
    // The save-file dialog, offering `defaultName` when one is given; the
    // chosen name, or nothing when cancelled.
    virtual std::optional<QString> SaveFileName(QWidget* parent, const QString& filter,
                                                const QString& defaultName = QString()) = 0;
    // A one-line text dialog captioned `caption`, its field labelled
    // `label` and holding `initial`, all selected; the text confirmed, or
    // nothing when cancelled.
    virtual std::optional<QString> AskText(QWidget* parent, const QString& caption, const QString& label,
                                           const QString& initial) = 0;
    // A password dialog captioned `caption`, its field labelled `label`,
    // the typing hidden; the password confirmed, or nothing when cancelled.
    virtual std::optional<QString> AskPassword(QWidget* parent, const QString& caption, const QString& label) = 0;
    // The colour dialog, opened with `initial`; nothing when cancelled.
    virtual std::optional<QColor> ChooseColor(QWidget* parent, const QColor& initial) = 0;
    // Shows `window` modally and returns when it has been closed.
    virtual void ShowModal(QWidget* window) = 0;
    // The open-file dialog for an existing file; the chosen name, or
    // nothing when cancelled.
    virtual std::optional<QString> OpenFileName(QWidget* parent, const QString& filter) = 0;
};

// The layer in use; the Qt layer unless a test installed its own.
DialogLayer& Dialogs();
// Installs `layer` (not owned); nullptr restores the Qt layer.
void SetDialogs(DialogLayer* layer);

// The application title: caption of the plain boxes.  It is not appended to
// window captions: every window and box shows exactly its own caption.
QString AppTitle();
void SetAppTitle(const QString& title);

// Caption the toolkit gives a typed box: "Information", "Warning", "Error", "Confirm".
QString CaptionOf(MessageKind type);

// The program writes file filters as "description|patterns" pairs joined by
// "|", patterns separated by ";"; Qt wants "description (patterns)" entries
// joined by ";;", each pattern in the letter cases a file may have.  The save
// dialog shows only the description, as the program words it.
QString QtFileFilter(const QString& filter);

// A typed box with the buttons `buttons` (see DialogLayer::Choose); Enter
// presses the button `defaultChoice`, -1 for the last one.
int ShowChoiceBox(const QString& text, MessageKind type, const QStringList& buttons, int defaultChoice = -1);

// What the user chose about a file that changed on disk since it was read.
enum class ChangedFileAnswer { Overwrite, Reopen, Cancel };
// Asks that in a warning box with `text` (what changed, and the question)
// and the buttons "Перезаписать", "Открыть заново", "Отмена".  Reopening
// loses the window's edits, so it is confirmed first with `reopenConfirm`
// (Yes/No, No by default); unconfirmed, or the box closed, it is Cancel.
ChangedFileAnswer AskAboutChangedFile(const QString& text, const QString& reopenConfirm);

// A plain box: the application title as caption, one OK button.
void ShowPlainMessage(const QString& text);
// An error box captioned with the application title, one OK button: the
// failure of an action that the layer reports in its own words (a picture
// that cannot be written, a printer that cannot start the document).
void ShowFailure(const QString& text);
// A typed box with its standard caption; `defaultButton` is the button that
// Enter presses (None: the first one).
MessageResult ShowMessageBox(const QString& text, MessageKind type, MessageButtons buttons,
                     MessageResult defaultButton = MessageResult::None);

}  // namespace platform
