// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QWidget>

namespace platform {

QString QtFileFilter(const QString& filter)
{
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // File names match a pattern in any letter case, as the program's
        // patterns expect ("*.JPG" shows calendar.jpg too).
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            for (const QString& variant : {p, p.toLower(), p.toUpper()})
                if (!patterns.contains(variant))
                    patterns << variant;
        }
        entries << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

namespace {

// A box's text can be selected with the mouse and copied: the file names
// and the system's reasons it gives are wanted elsewhere.
constexpr Qt::TextInteractionFlags kBoxText = Qt::TextSelectableByMouse;

// The box's caption and its text, whose line breaks may come as CR LF, in
// text a user can select and copy.
void SetCaptionAndText(QMessageBox& box, const MessageRequest& r)
{
    box.setWindowTitle(r.Caption);
    QString text = r.Text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box.setText(text);
    box.setTextInteractionFlags(kBoxText);
}

class QtDialogLayer final : public DialogLayer {
public:
    MessageResult Message(const MessageRequest& r) override
    {
        QMessageBox box(QApplication::activeWindow());
        SetCaptionAndText(box, r);
        switch (r.Type) {
        case MessageKind::Plain: box.setIcon(QMessageBox::NoIcon); break;
        case MessageKind::Information: box.setIcon(QMessageBox::Information); break;
        case MessageKind::Warning: box.setIcon(QMessageBox::Warning); break;
        case MessageKind::Error: box.setIcon(QMessageBox::Critical); break;
        case MessageKind::Confirmation: box.setIcon(QMessageBox::Question); break;
        }
        if (r.Buttons == MessageButtons::YesNo) {
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(r.Default == MessageResult::No ? QMessageBox::No : QMessageBox::Yes);
        } else {
            box.setStandardButtons(QMessageBox::Ok);
        }
        switch (box.exec()) {
        case QMessageBox::Ok: return MessageResult::Ok;
        case QMessageBox::Yes: return MessageResult::Yes;
        case QMessageBox::No: return MessageResult::No;
        default: return MessageResult::None;
        }
    }

    int Choose(const MessageRequest& r, const QStringList& buttons) override
    {
        QMessageBox box(QApplication::activeWindow());
        SetCaptionAndText(box, r);
        box.setIcon(r.Type == MessageKind::Error     ? QMessageBox::Critical
                    : r.Type == MessageKind::Warning ? QMessageBox::Warning
                                                     : QMessageBox::Question);
        QList<QPushButton*> made;
        for (const QString& label : buttons)
            made << box.addButton(label, QMessageBox::ActionRole);
        if (!made.isEmpty()) {
            box.setEscapeButton(made.last());
            const bool chosen = r.DefaultChoice >= 0 && r.DefaultChoice < made.size();
            box.setDefaultButton(chosen ? made[r.DefaultChoice] : made.last());
        }
        box.exec();
        return static_cast<int>(made.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
    }

    bool Print(QPrinter& printer, QWidget* parent) override
    {
        QPrintDialog dialog(&printer, parent ? parent : QApplication::activeWindow());
        return dialog.exec() == QDialog::Accepted;
    }

    std::optional<QString> SaveFileName(QWidget* parent, const QString& filter,
                                        const QString& defaultName) override
    {
        // No default extension and no overwrite question: the caller decides
        // the name.  The list of types shows each description alone; the
        // patterns behind it, in every letter case, stay out of sight.
        QString name = QFileDialog::getSaveFileName(
            parent, QString(), defaultName, QtFileFilter(filter), nullptr,
            QFileDialog::DontConfirmOverwrite | QFileDialog::HideNameFilterDetails);
        if (name.isEmpty())
            return std::nullopt;
        return name;
    }

    std::optional<QString> AskText(QWidget* parent, const QString& caption, const QString& label,
                                   const QString& initial) override
    {
        bool ok = false;
        const QString text = QInputDialog::getText(parent ? parent : QApplication::activeWindow(), caption, label,
                                                   QLineEdit::Normal, initial, &ok);
        if (!ok)
            return std::nullopt;
        return text;
    }

    std::optional<QString> AskPassword(QWidget* parent, const QString& caption, const QString& label) override
    {
        bool ok = false;
        const QString text = QInputDialog::getText(parent ? parent : QApplication::activeWindow(), caption, label,
                                                   QLineEdit::Password, QString(), &ok);
        if (!ok)
            return std::nullopt;
        return text;
    }

    std::optional<QColor> ChooseColor(QWidget* parent, const QColor& initial) override
    {
        QColor c = QColorDialog::getColor(initial, parent);
        if (!c.isValid())
            return std::nullopt;
        return c;
    }

    void ShowModal(QWidget* window) override
    {
        QPointer<QWidget> w(window);
        window->setWindowModality(Qt::ApplicationModal);
        window->show();
        window->raise();
        window->activateWindow();
        QEventLoop loop;
        // Runs until the window is hidden or destroyed.
        while (w && w->isVisible())
            loop.processEvents(QEventLoop::WaitForMoreEvents);
    }

    std::optional<QString> OpenFileName(QWidget* parent, const QString& filter) override
    {
        const QString name = QFileDialog::getOpenFileName(parent, QString(), QString(), QtFileFilter(filter),
                                                          nullptr, QFileDialog::HideNameFilterDetails);
        if (name.isEmpty())
            return std::nullopt;
        return name;
    }
};

QtDialogLayer& QtLayer()
{
    static QtDialogLayer layer;
    return layer;
}

DialogLayer* g_layer = nullptr;
QString g_title;

}  // namespace

DialogLayer& Dialogs()
{
    return g_layer ? *g_layer : QtLayer();
}

void SetDialogs(DialogLayer* layer)
{
    g_layer = layer;
}

QString AppTitle()
{
    return g_title;
}

void SetAppTitle(const QString& title)
{
    // Only kept for the boxes: as the application's display name, Qt would
    // append it to every window caption (" — Годник").
    g_title = title;
}

QString CaptionOf(MessageKind type)
{
    switch (type) {
    case MessageKind::Information: return QStringLiteral("Information");
    case MessageKind::Warning: return QStringLiteral("Warning");
    case MessageKind::Error: return QStringLiteral("Error");
    case MessageKind::Confirmation: return QStringLiteral("Confirm");
    case MessageKind::Plain: break;
    }
    return AppTitle();
}

void ShowPlainMessage(const QString& text)
{
    Dialogs().Message({AppTitle(), text, MessageKind::Plain, MessageButtons::Ok});
}

int ShowChoiceBox(const QString& text, MessageKind type, const QStringList& buttons, int defaultChoice)
{
    MessageRequest request{CaptionOf(type), text, type};
    request.DefaultChoice = defaultChoice;
    return Dialogs().Choose(request, buttons);
}

ChangedFileAnswer AskAboutChangedFile(const QString& text, const QString& reopenConfirm)
{
    const QStringList buttons = {QStringLiteral("Перезаписать"), QStringLiteral("Открыть заново"),
                                 QStringLiteral("Отмена")};
    const int choice = ShowChoiceBox(text, MessageKind::Warning, buttons);
    if (choice == 0)
        return ChangedFileAnswer::Overwrite;
    if (choice == 1 && ShowMessageBox(reopenConfirm, MessageKind::Confirmation, MessageButtons::YesNo,
                                      MessageResult::No) == MessageResult::Yes)
        return ChangedFileAnswer::Reopen;
    return ChangedFileAnswer::Cancel;
}

void ShowFailure(const QString& text)
{
    Dialogs().Message({AppTitle(), text, MessageKind::Error, MessageButtons::Ok});
}

MessageResult ShowMessageBox(const QString& text, MessageKind type, MessageButtons buttons, MessageResult defaultButton)
{
    return Dialogs().Message({CaptionOf(type), text, type, buttons, defaultButton});
}

}  // namespace platform
