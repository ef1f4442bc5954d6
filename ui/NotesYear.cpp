// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/NotesYear.h"

#include "ui_NotesYear.h"

#include <QDate>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <array>

#include "platform/ItemViews.h"
#include "platform/Cp1251.h"
#include "model/DayStatus.h"
#include "platform/Files.h"
#include "ui/HolidayShown.h"
#include "platform/Icons.h"
#include "model/MainData.h"
#include "platform/NoteFile.h"
#include "model/YearNotes.h"

namespace {

const char* const kTitle = "Заметки года ";
const char* const kEmpty = "(пусто)";
const char* const kUnreadable = "(не читается)";

// Roles of a row's first column: the day it lists.
constexpr int kMonthRole = Qt::UserRole;
constexpr int kDayRole = Qt::UserRole + 1;

// Text as the search compares it: in any letter case, and ё the same as е,
// since many write е for both.
QString SearchForm(const QString& text)
{
    QString folded = text.toCaseFolded();  // Ё folds to ё
    folded.replace(QChar(u'ё'), QChar(u'е'));
    return folded;
}

// A note file's bytes as the search compares them: the text up to its first
// zero byte, each character as SearchForm gives it, still in Windows-1251.
// Every character of the code page folds to one that it holds.
QByteArray SearchBytes(const QByteArray& bytes)
{
    static const std::array<char, 256> fold = [] {
        std::array<char, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const QByteArray back = platform::ToCp1251(
                SearchForm(QString(QChar(platform::Cp1251ToUnicode(static_cast<unsigned char>(b))))));
            t[static_cast<size_t>(b)] = back.size() == 1 ? back[0] : static_cast<char>(b);
        }
        return t;
    }();
    const qsizetype zero = bytes.indexOf('\0');
    QByteArray out = zero >= 0 ? bytes.left(zero) : bytes;
    for (char& c : out)
        c = fold[static_cast<unsigned char>(c)];
    return out;
}

}  // namespace

TFormNotesYear::TFormNotesYear(const TProgramState& state, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state)
{
    ui = std::make_unique<Ui::TFormNotesYear>();
    ui->setupUi(this);
    platform::RepaintOnlyWhenActivationShows(this);
    setWindowIcon(platform::ButtonIcon("note"));
    QHeaderView* header = ui->LstNotes->header();
    header->setSectionResizeMode(0, QHeaderView::Fixed);  // sized by ReadNotes
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    ui->LstNotes->setSelectionMode(QAbstractItemView::SingleSelection);

    connect(ui->EdFilter, &QLineEdit::textChanged, this, &TFormNotesYear::EdFilterChange);
    connect(ui->LstNotes, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) {
                ui->LstNotes->setCurrentItem(item);
                OpenCurrentRow();
            });
    // Enter opens the current row from the edit and from the list alike, Esc
    // closes the window from both; the arrow and page keys move through the
    // list while typing in the edit.
    ui->EdFilter->installEventFilter(this);
    ui->LstNotes->installEventFilter(this);
}

TFormNotesYear::~TFormNotesYear() = default;

void TFormNotesYear::ShowYear(int32_t year)
{
    year_ = year;
    setWindowTitle(QString::fromUtf8(kTitle) + QString::number(year));
    ui->EdFilter->blockSignals(true);
    ui->EdFilter->clear();
    ui->EdFilter->blockSignals(false);
    ui->LstNotes->clear();
    notes_.clear();
    ReadNotes();
    if (ui->LstNotes->topLevelItemCount() > 0)
        ui->LstNotes->setCurrentItem(ui->LstNotes->topLevelItem(0));
    if (!placed_ && parentWidget()) {
        // Beside the main window, inside the screen it is on.
        const QRect main = parentWidget()->frameGeometry();
        QPoint at(main.right() + 8, main.top());
        if (const QScreen* screen = parentWidget()->screen()) {
            const QRect avail = screen->availableGeometry();
            at.setX(std::max(avail.left(), std::min(at.x(), avail.right() - width())));
            at.setY(std::max(avail.top(), std::min(at.y(), avail.bottom() - height())));
        }
        move(at);
        placed_ = true;
    }
    show();
    raise();
    activateWindow();
    ui->EdFilter->setFocus();
}

void TFormNotesYear::ReadNotes()
{
    if (reading_)
        return;
    reading_ = true;
    QTreeWidget* list = ui->LstNotes;
    // What to keep across the new reading.
    int32_t keepMonth = 0;
    int32_t keepDay = 0;
    if (const QTreeWidgetItem* cur = list->currentItem()) {
        keepMonth = cur->data(0, kMonthRole).toInt();
        keepDay = cur->data(0, kDayRole).toInt();
    }
    const int scroll = list->verticalScrollBar()->value();

    list->setUpdatesEnabled(false);
    list->clear();
    notes_.clear();
    folded_ = false;
    QList<QTreeWidgetItem*> rows;
    QTreeWidgetItem* keep = nullptr;
    // A year the calendar cannot build has no days to list.
    if (year_ >= LowestYear) {
        const std::string yearText = IntToStr(year_);
        const std::vector<THolidayDay> holidays = ShownHolidayDays(state_, year_);
        for (int32_t m = 1; m <= 12; ++m) {
            const std::string monthText = IntToStr(m);
            for (int32_t d = 1; d <= DaysInMonth(year_, m); ++d) {
                const QString path =
                    QString::fromStdString(NotePath(state_.ExeDir, yearText, monthText, IntToStr(d)));
                QByteArray bytes;
                const platform::ListedNote found = platform::ReadListedNoteBytes(path, bytes);
                if (found == platform::ListedNote::Missing)
                    continue;
                const bool readable = found == platform::ListedNote::Read;
                QString line;
                if (!readable) {
                    line = QString::fromUtf8(kUnreadable);
                } else {
                    line = platform::NoteSummaryOfBytes(bytes);
                    if (line.isEmpty())
                        line = QString::fromUtf8(kEmpty);
                }
                // A holiday's row names it before the note.
                if (const std::optional<THolidayDay> mark = HolidayDayOf(holidays, m, d)) {
                    const std::string words = HolidayMarkText(*mark, QDate(year_, m, d).dayOfWeek() == Qt::Sunday);
                    if (!words.empty())
                        line = QString::fromStdString(words) + QStringLiteral(" — ") + line;
                }
                auto* item = new QTreeWidgetItem(
                    QStringList{QString::fromStdString(WeekDayDateText(year_, m, d)), line});
                item->setData(0, kMonthRole, m);
                item->setData(0, kDayRole, d);
                item->setToolTip(1, line);
                rows.append(item);
                notes_.push_back({readable, readable ? bytes : QByteArray()});
                if (m == keepMonth && d == keepDay)
                    keep = item;
            }
        }
    }
    // The date column fits the widest weekday name before a date of the
    // year, set once rather than measured row by row by the view.
    const QFontMetrics metrics = list->fontMetrics();
    const QString date = QString::fromStdString(". " + DateText(std::max(year_, LowestYear), 12, 28));
    int width = 0;
    for (int k = 1; k <= 7; ++k)
        width = std::max(width, metrics.horizontalAdvance(QString::fromUtf8(WeekDayNames[k]) + date));
    list->header()->resizeSection(
        0, width + 4 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 8);
    list->addTopLevelItems(rows);
    if (keep)
        list->setCurrentItem(keep);
    EdFilterChange();
    list->verticalScrollBar()->setValue(scroll);
    list->setUpdatesEnabled(true);
    stale_ = false;
    reading_ = false;
}

void TFormNotesYear::EdFilterChange()
{
    const QString needle = SearchForm(ui->EdFilter->text());
    if (!needle.isEmpty() && !folded_) {
        // Folded once, on the first search: a list that is only looked at
        // opens without it.
        for (Note& note : notes_)
            note.Bytes = SearchBytes(note.Bytes);
        folded_ = true;
    }
    // The notes hold only characters of their code page, and no line break
    // can be typed into the filter: a needle in the code page's bytes finds
    // what it would find in the decoded text.
    bool findable = true;
    for (const QChar c : needle)
        findable = findable && platform::Cp1251Holds(c.unicode());
    const QByteArray needleBytes = platform::ToCp1251(needle);
    QTreeWidget* list = ui->LstNotes;
    const int n = list->topLevelItemCount();
    for (int i = 0; i < n; ++i) {
        const Note& note = notes_[static_cast<size_t>(i)];
        // A note that cannot be read holds no text to find.
        const bool keep = needle.isEmpty() || (findable && note.Readable && note.Bytes.contains(needleBytes));
        list->topLevelItem(i)->setHidden(!keep);
    }
    MakeCurrentVisible();
}

void TFormNotesYear::MakeCurrentVisible()
{
    QTreeWidget* list = ui->LstNotes;
    QTreeWidgetItem* cur = list->currentItem();
    if (cur && !cur->isHidden()) {
        cur->setSelected(true);
        return;
    }
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (!list->topLevelItem(i)->isHidden()) {
            list->setCurrentItem(list->topLevelItem(i));
            return;
        }
    }
    list->setCurrentItem(nullptr);
}

void TFormNotesYear::OpenCurrentRow()
{
    const QTreeWidgetItem* cur = ui->LstNotes->currentItem();
    if (!cur || cur->isHidden())
        return;
    const int32_t month = cur->data(0, kMonthRole).toInt();
    const int32_t day = cur->data(0, kDayRole).toInt();
    emit DayChosen(year_, month, day);
    // The note may have been saved with another first line.
    ReadNotes();
}

QStringList TFormNotesYear::VisibleRows() const
{
    QStringList rows;
    for (int i = 0; i < ui->LstNotes->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ui->LstNotes->topLevelItem(i);
        if (!item->isHidden())
            rows << item->text(0) + QLatin1Char('|') + item->text(1);
    }
    return rows;
}

bool TFormNotesYear::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->EdFilter && event->type() == QEvent::Paint && !clearButtonDue_) {
        // The filter's clear button shows only over typed text, and setting
        // it up first reads the desktop's icon theme, which takes as long as
        // reading the year's notes: it is set up once the window has been
        // drawn, so that the list does not wait for it.
        clearButtonDue_ = true;
        QTimer::singleShot(0, this, [this] { ui->EdFilter->setClearButtonEnabled(true); });
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Escape:
            close();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            OpenCurrentRow();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (watched == ui->EdFilter) {
                QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text());
                QCoreApplication::sendEvent(ui->LstNotes, &copy);
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFormNotesYear::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Back in the window after working elsewhere: notes may have been saved
    // or deleted in the main window meanwhile.
    if (event->type() != QEvent::ActivationChange)
        return;
    if (!isActiveWindow())
        stale_ = true;
    else if (stale_ && isVisible() && year_ != 0)
        ReadNotes();
}
