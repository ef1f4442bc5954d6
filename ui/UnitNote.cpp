#include "UnitNote.h"

#include <QKeySequence>
#include <QShortcut>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <vector>

#include "Cp1251.h"
#include "Dialogs.h"
#include "Files.h"
#include "Icons.h"
#include "MainData.h"
#include "NoteFile.h"
#include "Printer.h"

TFormNote* FormNote = nullptr;

namespace {

const char* const kHeading = "            ЗАМЕТКИ К ";  // twelve blanks before the word
const char* const kLoadError = "Ошибка загрузки файла заметок:\r\n";
const char* const kLoadAdvice = "Эту заметку лучше пересоздать ...";
const char* const kFolderError = "Ошибка создания директории заметок:\r\n";
const char* const kSaveError = "Ошибка сохранения файла заметок:\r\n";
const char* const kPageLabel = "Стр.";
constexpr int kRuleLength = 80;  // the line of '~' under the heading and in the footer
constexpr int kNewNoteTextLine = 2;  // a new note: heading, rule, then its first line of text

QString Rule()
{
    return QString(kRuleLength, QLatin1Char('~'));
}

void ShowError(const QString& text)
{
    platform::MessageDlg(text, platform::MsgDlgType::Error, platform::MsgButtons::Ok);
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

TFormNote::TFormNote(QWidget* parent) : QWidget(parent, Qt::Window)
{
    FormNote = this;
    ui.setupUi(this);
    // A sizeable window whose caption has minimize and maximize but no close
    // box: the note is closed through its two buttons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMinMaxButtonsHint);
    // The form's size is the client area of the 628 x 484 window.
    setBackgroundRole(QPalette::Button);
    move(428, 107);  // the form file keeps only the size of a window

    setWindowIcon(platform::ButtonIcon("note"));
    ui.BitBtnSaveNote->setIcon(platform::ButtonIcon("save"));
    ui.BitBtnCloseNote->setIcon(platform::ButtonIcon("close"));
    ui.BitBtnPrintNone->setIcon(platform::ButtonIcon("print"));

    connect(ui.BitBtnSaveNote, &QPushButton::clicked, this, &TFormNote::BitBtnSaveNoteClick);
    connect(ui.BitBtnCloseNote, &QPushButton::clicked, this, &TFormNote::BitBtnCloseNoteClick);
    connect(ui.BitBtnPrintNone, &QPushButton::clicked, this, &TFormNote::BitBtnPrintNoneClick);
    connect(ui.MemoNote->document(), &QTextDocument::contentsChange, this,
            &TFormNote::MemoNoteContentsChange);

    // Enter presses the button that has the focus, as Space does; in the
    // memo it starts a new line.  Ctrl+S saves from anywhere in the window.
    for (QPushButton* button : {ui.BitBtnSaveNote, ui.BitBtnCloseNote, ui.BitBtnPrintNone})
        button->setAutoDefault(true);
    auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    connect(save, &QShortcut::activated, this, &TFormNote::BitBtnSaveNoteClick);
}

TFormNote::~TFormNote()
{
    if (FormNote == this)
        FormNote = nullptr;
}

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
    ui.MemoNote->clear();
    const QString path = platform::FromStd(NoteFileName);
    const bool exists = platform::FileExists(path);
    if (exists) {
        QString text;
        if (platform::ReadNoteFile(path, text))
            ui.MemoNote->setPlainText(text);
        else
            ShowError(QString::fromUtf8(kLoadError) + path + QStringLiteral("\r\n") +
                      QString::fromUtf8(kLoadAdvice));
    } else {
        const QString heading = QString::fromUtf8(kHeading) + platform::FromStd(NoteDay) +
                                QLatin1Char('-') + platform::FromStd(NoteMonth) +
                                QLatin1Char('-') + platform::FromStd(NoteYear);
        ui.MemoNote->setPlainText(heading + QLatin1Char('\n') + Rule() + QLatin1Char('\n') +
                                  QLatin1Char('\n'));
    }
    // An existing note opens at its start; a new one on the empty line
    // under the heading's rule, where its text begins.
    QTextCursor caret(ui.MemoNote->document());
    if (!exists)
        caret.setPosition(ui.MemoNote->document()->findBlockByNumber(kNewNoteTextLine).position());
    ui.MemoNote->setTextCursor(caret);
    ui.MemoNote->setFocus();
}

QString TFormNote::MemoText() const
{
    // The blocks' own texts: QTextDocument::toPlainText would turn a
    // no-break space (a character of the code page) into a blank.
    QString text;
    const QTextDocument* doc = ui.MemoNote->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (block != doc->begin())
            text += QLatin1Char('\n');
        text += block.text();
    }
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void TFormNote::MemoNoteContentsChange(int position, int charsRemoved, int charsAdded)
{
    Q_UNUSED(charsRemoved);
    if (filtering_ || charsAdded <= 0)
        return;
    QTextDocument* doc = ui.MemoNote->document();
    struct Fix {
        int Pos;
        int Len;
        QString With;
    };
    std::vector<Fix> fixes;
    // The text that came in, one character per document position (block
    // breaks read as paragraph separators).
    QTextCursor added(doc);
    added.setPosition(position);
    added.setPosition(std::min(position + charsAdded, doc->characterCount() - 1),
                      QTextCursor::KeepAnchor);
    const QString text = added.selectedText();
    const int n = static_cast<int>(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QChar::ParagraphSeparator)
            continue;  // a line break of the memo
        if (c == QChar::LineSeparator) {
            fixes.push_back({position + i, 1, QStringLiteral("\n")});  // a line break of the file
            continue;
        }
        if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            fixes.push_back({position + i, 2, QString(QChar(platform::Cp1251Default))});
            ++i;
            continue;
        }
        const char16_t stored = platform::StoredNoteChar(c.unicode());
        if (stored != c.unicode())
            fixes.push_back({position + i, 1, QString(QChar(stored))});
    }
    if (fixes.empty())
        return;
    // Replace from the back so the positions before stay valid; the
    // replacement joins the edit that brought the characters, so one undo
    // takes both back.
    filtering_ = true;
    QTextCursor cursor(doc);
    cursor.joinPreviousEditBlock();
    for (auto it = fixes.rbegin(); it != fixes.rend(); ++it) {
        cursor.setPosition(it->Pos);
        cursor.setPosition(it->Pos + it->Len, QTextCursor::KeepAnchor);
        cursor.insertText(it->With);
    }
    cursor.endEditBlock();
    filtering_ = false;
}

void TFormNote::BitBtnCloseNoteClick()
{
    close();
}

void TFormNote::BitBtnSaveNoteClick()
{
    // A save that fails leaves the note file as it was and the window open
    // with the text, so the user can try again or copy the text elsewhere.
    const QString folder =
        platform::FromStd(ExeDir) + QLatin1Char(PathDelim) + QString::fromUtf8(NotesFolderName);
    if (!platform::DirectoryExists(folder) && !platform::ForceDirectories(folder)) {
        ShowError(QString::fromUtf8(kFolderError) + folder);
        return;
    }
    const QString path = platform::FromStd(NoteFileName);
    if (!platform::WriteNoteFile(path, MemoText())) {
        ShowError(QString::fromUtf8(kSaveError) + path);
        return;
    }
    close();
}

void TFormNote::BitBtnPrintNoneClick()
{
    platform::TPrinter& printer = platform::Printer();
    if (!platform::Dialogs().Print(printer.QtPrinter(), this))
        return;
    platform::TCanvas& canvas = printer.Canvas();
    canvas.SetFontName(QStringLiteral("Tachoma"));
    canvas.SetFontSize(10);
    // Margins in device units: top (and the bottom band of the footer) and left.
    const int top = 5 * canvas.TextHeight(QStringLiteral("1")) + 100;
    const int left = 4 * canvas.TextWidth(QStringLiteral("W"));

    printer.BeginDoc();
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
            printer.NewPage();
            canvas.FillRect(0, 0, printer.PageWidth(), printer.PageHeight());
            y = top;
        }
    }
    printer.EndDoc();
}
