// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/UnitNote.h"

#include "ui_UnitNote.h"

#include <QCloseEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Icons.h"
#include "model/MainData.h"
#include "platform/NoteFile.h"
#include "platform/Printer.h"
#include "model/YearNotes.h"

namespace {

const char* const kLoadError = "Ошибка загрузки файла заметок:\r\n";
const char* const kLoadAdvice = "Эту заметку лучше пересоздать ...";
const char* const kFolderError = "Ошибка создания директории заметок:\r\n";
const char* const kSaveError = "Ошибка сохранения файла заметок:\r\n";
const char* const kNotReplaced =
    "Заметка не была загружена и не заменена. Чтобы создать её заново, удалите эту заметку.";
const char* const kZeroByte =
    "Файл заметки содержит нулевой байт после %1 символов:\r\n%2\r\n"
    "Показан текст до него; остальное содержимое файла не показано.";
const char* const kZeroNotReplaced =
    "Файл заметки содержит нулевой байт, и сохранение показанного текста потеряло бы "
    "остальное содержимое файла. Заметка не заменена. Скопируйте текст в заметку другого "
    "дня или удалите эту заметку, чтобы создать её заново.";
const char* const kChangedOutside =
    "Файл заметки изменён другой программой или другим окном после открытия:\r\n";
const char* const kRemovedOutside =
    "Файл заметки удалён другой программой или другим окном после открытия:\r\n";
const char* const kCreatedOutside =
    "Файл заметки создан другой программой или другим окном после открытия:\r\n";
const char* const kChangedQuestion =
    "Перезаписать его текстом этого окна или открыть заметку заново?";
const char* const kCancel = "Отмена";
const char* const kReopenConfirm =
    "Изменения, сделанные в этом окне, будут потеряны. Открыть заметку заново?";
const char* const kUnconfirmed =
    "Заметка сохранена, но диск не подтвердил запись:\r\n";
const char* const kLongLines =
    "Строки этой заметки длиннее %1 символов показаны по частям. Если изменить заметку, "
    "при сохранении части станут отдельными строками.";
const char* const kCloseChanged = "Текст заметки изменён. Сохранить изменения?";
const char* const kSaveAnswer = "Сохранить";
const char* const kDiscardAnswer = "Не сохранять";
const char* const kPageLabel = "Стр.";
const char* const kNotHeld =
    "Эти символы нельзя сохранить в заметке (файл заметки в кодировке Windows-1251): %1";
const char* const kReplacedBy = "%1 заменён на %2";
const char* const kLeftOut = "%1 не вставлен";
constexpr int kRuleLength = 80;  // the line of '~' under the heading and in the footer
constexpr int kNewNoteTextLine = 2;  // a new note: heading, rule, then its first line of text

QString Rule()
{
    return QString(kRuleLength, QLatin1Char('~'));
}

void ShowError(const QString& text)
{
    platform::ShowMessageBox(text, platform::MessageKind::Error, platform::MessageButtons::Ok);
}

void ShowWarning(const QString& text)
{
    platform::ShowMessageBox(text, platform::MessageKind::Warning, platform::MessageButtons::Ok);
}

// The lines of a note as printing counts them: a line break at the very end
// begins no further line, so an empty text has no line at all.
QStringList NoteLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

}  // namespace

TFormNote::TFormNote(TProgramState& state, QWidget* parent, FormContent content)
    : TFormWithContent(parent, Qt::Window), state_(state)
{
    // A sizeable window with minimize, maximize and close boxes; closing it
    // asks about a changed text (closeEvent).
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setBackgroundRole(QPalette::Button);
    move(428, 107);  // the form file keeps only the size of a window
    if (content == FormContent::Now)
        MakeContent();
}

void TFormNote::BuildContent()
{
    ui = std::make_unique<Ui::TFormNote>();
    // The form's size is the client area of the 628 x 484 window.
    ui->setupUi(this);

    setWindowIcon(platform::ButtonIcon("note"));
    ui->BitBtnSaveNote->setIcon(platform::ButtonIcon("save"));
    ui->BitBtnCloseNote->setIcon(platform::ButtonIcon("close"));
    ui->BitBtnPrintNone->setIcon(platform::ButtonIcon("print"));

    connect(ui->BitBtnSaveNote, &QPushButton::clicked, this, &TFormNote::BitBtnSaveNoteClick);
    connect(ui->BitBtnCloseNote, &QPushButton::clicked, this, &TFormNote::BitBtnCloseNoteClick);
    connect(ui->BitBtnPrintNone, &QPushButton::clicked, this, &TFormNote::BitBtnPrintNoneClick);

    // Enter presses the button that has the focus, as Space does; in the
    // memo it starts a new line.  Ctrl+S saves from anywhere in the window.
    for (QPushButton* button : {ui->BitBtnSaveNote, ui->BitBtnCloseNote, ui->BitBtnPrintNone})
        button->setAutoDefault(true);
    // Ctrl+S saves and keeps the window open for more typing, as in any editor.
    auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    connect(save, &QShortcut::activated, this, &TFormNote::SaveNote);
    connect(ui->MemoNote, &platform::NoteMemo::CharactersChanged, this, &TFormNote::TellCharactersChanged);
    // Esc closes the window too, asking first when the text was changed.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &TFormNote::EscapeClose);
}

TFormNote::~TFormNote() = default;

void TFormNote::showEvent(QShowEvent* event)
{
    // Only the showing asked for by the program starts a note; the window
    // system's own show event, when a minimized window comes back, keeps it.
    if (!event->spontaneous())
        FormShow();
    QWidget::showEvent(event);
}

void TFormNote::FormShow()
{
    ui->MemoNote->clear();
    loadFailed_ = false;
    zeroByteAfter_.reset();
    snapshot_ = platform::FileSnapshot::Absent();
    const QString path = platform::FromStd(state_.NoteFileName);
    const bool exists = platform::FileExists(path) || platform::FolderExists(path);
    if (exists) {
        if (const std::optional<platform::LoadedNote> note = platform::LoadNoteFile(path)) {
            snapshot_ = note->Snapshot;
            zeroByteAfter_ = note->ZeroByteAfter;
            if (ui->MemoNote->SetNoteText(note->Text))
                ShowWarning(QString::fromUtf8(kLongLines).arg(platform::MaxMemoLineChars));
            if (zeroByteAfter_)
                ShowWarning(QString::fromUtf8(kZeroByte).arg(*zeroByteAfter_).arg(path));
        } else {
            // Nothing of the file was loaded: as far as the window knows
            // there is none, and a save is refused while it is there.
            loadFailed_ = true;
            ShowError(QString::fromUtf8(kLoadError) + path + QStringLiteral("\r\n") +
                      platform::NoteUnreadableReason(path) + QStringLiteral("\r\n") +
                      QString::fromUtf8(kLoadAdvice));
        }
    } else {
        const QString heading = platform::FromStd(NewNoteHeading(state_.NoteDay, state_.NoteMonth, state_.NoteYear));
        ui->MemoNote->SetNoteText(heading + QLatin1Char('\n') + Rule() + QLatin1Char('\n') +
                                  QLatin1Char('\n'));
    }
    // An existing note opens at the end of its text, where the next line
    // is added; a new one on the empty line under the heading's rule, where
    // its text begins.
    QTextCursor caret(ui->MemoNote->document());
    if (exists)
        caret.movePosition(QTextCursor::End);
    else
        caret.setPosition(ui->MemoNote->document()->findBlockByNumber(kNewNoteTextLine).position());
    ui->MemoNote->setTextCursor(caret);
    ui->MemoNote->setFocus();
    shownText_ = MemoText();
}

QString TFormNote::MemoText() const
{
    return ui->MemoNote->NoteText();
}

void TFormNote::BitBtnCloseNoteClick()
{
    close();
}

void TFormNote::EscapeClose()
{
    close();
}

void TFormNote::closeEvent(QCloseEvent* event)
{
    // The close button, Esc, the title bar and Alt+F4 all come here: a
    // changed note asks to be saved, dropped, or left open.
    if (MemoText() == shownText_) {
        event->accept();
        return;
    }
    const QStringList buttons = {QString::fromUtf8(kSaveAnswer), QString::fromUtf8(kDiscardAnswer),
                                 QString::fromUtf8(kCancel)};
    // Enter saves, as in any editor's question about unsaved text; Esc
    // again keeps the window open.
    const int choice = platform::ShowChoiceBox(QString::fromUtf8(kCloseChanged),
                                               platform::MessageKind::Confirmation, buttons, 0);
    if (choice == 1 || (choice == 0 && SaveNote()))
        event->accept();
    else
        event->ignore();
}

void TFormNote::TellCharactersChanged(const QStringList& characters)
{
    QStringList parts;
    for (const QString& c : characters) {
        const QString closest = platform::StoredNoteText(c);
        parts << (closest.isEmpty() ? QString::fromUtf8(kLeftOut).arg(c)
                                    : QString::fromUtf8(kReplacedBy).arg(c, closest));
    }
    ShowWarning(QString::fromUtf8(kNotHeld).arg(parts.join(QStringLiteral("; "))));
}

void TFormNote::BitBtnSaveNoteClick()
{
    if (SaveNote())
        close();
}

bool TFormNote::SaveNote()
{
    // A save that fails leaves the note file as it was and the window open
    // with the text, so the user can try again or copy the text elsewhere.
    const QString path = platform::FromStd(state_.NoteFileName);
    if ((loadFailed_ || zeroByteAfter_) && (platform::FileExists(path) || platform::FolderExists(path))) {
        // The memo does not hold all of that note, so saving would lose it.
        ShowError(QString::fromUtf8(kSaveError) + path + QStringLiteral("\r\n") +
                  QString::fromUtf8(loadFailed_ ? kNotReplaced : kZeroNotReplaced));
        return false;
    }
    if (const platform::FileChange change = snapshot_.Compare(path);
        change != platform::FileChange::Unchanged && !ConfirmReplacingChange(path, change))
        return false;
    const QString folder =
        platform::FromStd(state_.ExeDir) + QLatin1Char(PathDelim) + QString::fromUtf8(NotesFolderName);
    if (!platform::FolderExists(folder) && !platform::CreateFolderPath(folder)) {
        ShowError(QString::fromUtf8(kFolderError) + folder);
        return false;
    }
    const QString text = MemoText();
    const platform::Result<platform::Written> written = platform::WriteNoteFile(path, text);
    if (!written) {
        ShowError(QString::fromUtf8(kSaveError) + path + QStringLiteral("\r\n") + written.Error().Reason);
        return false;
    }
    // The file holds the memo's text now, confirmed by the disk or not.
    snapshot_ = platform::FileSnapshot::Loaded(platform::NoteBytesFromText(text));
    shownText_ = text;
    if (written.Value().Unconfirmed)
        ShowWarning(QString::fromUtf8(kUnconfirmed) + path + QStringLiteral("\r\n") + written.Value().Warning.Reason);
    emit NoteSaved();
    return true;
}

bool TFormNote::ConfirmReplacingChange(const QString& path, platform::FileChange change)
{
    const char* what = change == platform::FileChange::Removed   ? kRemovedOutside
                       : change == platform::FileChange::Created ? kCreatedOutside
                                                                 : kChangedOutside;
    const platform::ChangedFileAnswer answer = platform::AskAboutChangedFile(
        QString::fromUtf8(what) + path + QStringLiteral("\r\n") + QString::fromUtf8(kChangedQuestion),
        QString::fromUtf8(kReopenConfirm));
    if (answer == platform::ChangedFileAnswer::Reopen)
        FormShow();
    return answer == platform::ChangedFileAnswer::Overwrite;
}

void TFormNote::BitBtnPrintNoneClick()
{
    platform::Printer& printer = platform::DefaultPrinter();
    if (!platform::Dialogs().Print(printer.QtPrinter(), this))
        return;
    platform::Canvas& canvas = printer.Canvas();
    canvas.SetFontName(QStringLiteral("Tachoma"));
    canvas.SetFontSize(10);
    // Margins in device units: top (and the bottom band of the footer) and left.
    const int top = 5 * canvas.TextHeight(QStringLiteral("1")) + 100;
    const int left = 4 * canvas.TextWidth(QStringLiteral("W"));

    if (const platform::Result<> started = printer.BeginDoc(); !started) {
        platform::ShowFailure(started.Text());
        return;
    }
    canvas.FillRect(0, 0, printer.PageWidth(), printer.PageHeight());
    int y = top;
    int page = 0;
    for (const QString& line : NoteLines(MemoText())) {
        canvas.TextOut(left, y, line);
        const int advance = canvas.TextHeight(line) + 20;
        y += advance;
        if (y >= printer.PageHeight() - top) {
            // The page is full: its footer goes into the bottom band.
            ++page;
            canvas.TextOut(left, y, Rule());
            y += advance;
            canvas.TextOut(left, y, QString::fromUtf8(kPageLabel) + QString::number(page));
            if (const platform::Result<> paged = printer.NewPage(); !paged) {
                printer.Abort();  // an unfinished note is not sent
                platform::ShowFailure(paged.Text());
                return;
            }
            canvas.FillRect(0, 0, printer.PageWidth(), printer.PageHeight());
            y = top;
        }
    }
    if (const platform::Result<> ended = printer.EndDoc(); !ended)
        platform::ShowFailure(ended.Text());
}
