// SPDX-License-Identifier: GPL-3.0-or-later
// The notes of the year: the list window opened from the grid's menu, its
// rows read from the notes folder, its filter, and opening a row's day.
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <sys/stat.h>

#include "platform/Cp1251.h"
#include "model/DayStatus.h"
#include "platform/Files.h"
#include "MainFormFixture.h"
#include "platform/NoteFile.h"
#include "ui/NotesYear.h"
#include "ui/UnitNote.h"
#include "Widgets.h"

namespace {

const QString kRule(80, QLatin1Char('~'));

// Types `text` into `widget` key by key (QTest's key clicks know only ASCII).
void Type(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &release);
    }
}

QString Heading(const char* date)
{
    return QString::fromUtf8("            ЗАМЕТКИ К ") + QString::fromUtf8(date);
}

}  // namespace

class NotesYearTest : public MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        SetToday(QDate(2027, 3, 10));
    }
    void TearDown() override
    {
        note_.reset();
        MainFormTest::TearDown();
    }

    // Writes a note as the note window saves it (Windows-1251, CR LF).
    void Note(const char* name, const QString& text)
    {
        WriteFile(NotePath(name), platform::NoteBytesFromText(text));
    }
    QString NotePath(const char* name) const
    {
        return dir_.File(QStringLiteral("NOTEs/") + QString::fromUtf8(name));
    }

    // A folder of good notes and of files that are no notes of 2027.
    void WriteFolder()
    {
        QDir().mkpath(dir_.File(QStringLiteral("NOTEs")));
        Note("2027-3-15.txt", Heading("15-3-2027") + QLatin1Char('\n') + kRule +
                                  QString::fromUtf8("\n\nКупить мел для лекции\nаудитория 312\nЗАЧЕТ\n"));
        Note("2027-1-5.txt", QString::fromUtf8("Без заголовка\nСЕССИЯ начинается\nзачёт в 10:00"));
        Note("2027-6-1.txt", Heading("1-6-2027") + QLatin1Char('\n') + kRule + QLatin1Char('\n'));
        Note("2027-12-31.txt", QString());
        Note("2027-5-5.txt", QString::fromUtf8("Ёлка в АУДИТОРИИ 5\n"));
        // misnamed, or days and years that are not 2027's
        for (const char* name : {"2027-03-16.txt", "2027-2-30.txt", "2027-2-29.txt", "2027-13-1.txt",
                                 "2027-3-17.TXT", "2027-3-18.txt.bak", "2026-3-15.txt", "x2027-3-19.txt",
                                 "2027-3-0.txt"})
            Note(name, QStringLiteral("не заметка 2027"));
        QDir().mkpath(NotePath("2027-4-3.txt"));  // a folder is no note
        // notes that cannot be read: too large, and a pipe (opening it would block)
        WriteFile(NotePath("2027-4-1.txt"), QByteArray(platform::MaxNoteBytes + 1, 'a'));
        ASSERT_EQ(::mkfifo(NotePath("2027-4-2.txt").toLocal8Bit().constData(), 0600), 0);
    }

    // Opens the window through the grid's menu.
    TFormNotesYear& OpenList()
    {
        Form().SetOtherWindows(nullptr, note_.get());
        Form().Calendar().PUMenuNotesYear()->trigger();
        EXPECT_NE(Form().Calendar().FormNotesYear(), nullptr);
        EXPECT_TRUE(Form().Calendar().FormNotesYear()->isVisible());
        return *Form().Calendar().FormNotesYear();
    }

    std::unique_ptr<TFormNote> note_;
};

TEST_F(NotesYearTest, MenuItemBelowASeparator)
{
    Start();
    const QList<QAction*> actions = Form().Calendar().PopupMenuNotes()->actions();
    ASSERT_EQ(actions.size(), 10);
    EXPECT_EQ(actions[0]->text(), QString::fromUtf8("&Открыть заметку"));
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->text(), QString::fromUtf8("&Удалить заметку"));
    EXPECT_TRUE(actions[3]->isSeparator());
    EXPECT_EQ(actions[4]->text(), QString::fromUtf8("&Заметки года…"));
    EXPECT_EQ(actions[5]->text(), QString::fromUtf8("Учебные &дни семестра…"));
    EXPECT_EQ(actions[6]->text(), QString::fromUtf8("Занятия се&местра…"));
    EXPECT_TRUE(actions[7]->isSeparator());
    EXPECT_EQ(actions[8]->text(), QString::fromUtf8("&Сегодня"));
    EXPECT_EQ(actions[9]->text(), QString::fromUtf8("&Перейти к дате…"));
}

TEST_F(NotesYearTest, ListsTheYearsNotesByTheNameRuleInDateOrder)
{
    WriteFolder();
    Start();
    TFormNotesYear& list = OpenList();
    EXPECT_EQ(list.windowTitle(), QString::fromUtf8("Заметки года 2027"));
    EXPECT_EQ(list.VisibleRows(), QStringList({
                                      QString::fromUtf8("Вт. 05.01.2027|Новогодние каникулы — Без заголовка"),
                                      QString::fromUtf8("Пн. 15.03.2027|Купить мел для лекции"),
                                      QString::fromUtf8("Чт. 01.04.2027|(не читается)"),
                                      QString::fromUtf8("Пт. 02.04.2027|(не читается)"),
                                      QString::fromUtf8("Ср. 05.05.2027|Ёлка в АУДИТОРИИ 5"),
                                      QString::fromUtf8("Вт. 01.06.2027|(пусто)"),
                                      QString::fromUtf8("Пт. 31.12.2027|(пусто)"),
                                  }));
    EXPECT_TRUE(dialogs_.Messages.empty());
    // the list agrees with the grid's markers of March
    EXPECT_EQ(Grid().Cells(3, 1), QStringLiteral("15 #"));
    EXPECT_EQ(Grid().Cells(3, 2), QStringLiteral("16"));

    // Rows are cut to the list's width, never scrolled sideways.
    QTreeWidget* tree = Child<QTreeWidget>(list, "LstNotes");
    EXPECT_EQ(tree->textElideMode(), Qt::ElideRight);
    EXPECT_EQ(tree->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    Note("2027-3-15.txt", QString(300, QLatin1Char('W')));
    list.ReadNotes();
    EXPECT_EQ(list.VisibleRows()[1], QString::fromUtf8("Пн. 15.03.2027|") + QString(300, QLatin1Char('W')));
    // ...and a long first line after the heading and its rule is whole too
    Note("2027-3-15.txt", Heading("15-3-2027") + "\n" + kRule + "\n\n" + QString(300, QLatin1Char('W')) +
                              QString::fromUtf8("\nвторая строка"));
    list.ReadNotes();
    EXPECT_EQ(list.VisibleRows()[1], QString::fromUtf8("Пн. 15.03.2027|") + QString(300, QLatin1Char('W')));
    const QHeaderView* header = tree->header();
    EXPECT_LE(header->sectionViewportPosition(1) + header->sectionSize(1), tree->viewport()->width());
    EXPECT_GT(header->sectionSize(0), 0);

    // another year lists its own notes
    ShowYearMonth(2026, 3);
    Form().Calendar().PUMenuNotesYear()->trigger();
    EXPECT_EQ(list.windowTitle(), QString::fromUtf8("Заметки года 2026"));
    EXPECT_EQ(list.VisibleRows(), QStringList({QString::fromUtf8("Вс. 15.03.2026|не заметка 2027")}));
}

TEST_F(NotesYearTest, FilterFindsTextAnywhereInAnyLetterCase)
{
    WriteFolder();
    Start();
    TFormNotesYear& list = OpenList();
    QLineEdit* filter = Child<QLineEdit>(list, "EdFilter");
    // The filter's clear button, set up once the window is drawn, empties it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    ASSERT_TRUE(QTest::qWaitFor([&] { return filter->isClearButtonEnabled(); }));
    filter->setText(QString::fromUtf8("нет такого"));
    ASSERT_TRUE(list.VisibleRows().isEmpty());
    QToolButton* clear = filter->findChild<QToolButton*>();
    ASSERT_TRUE(clear && clear->isVisible());
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(filter->text(), QString());
    EXPECT_EQ(list.VisibleRows().size(), 7);
    const struct {
        const char* typed;
        QStringList dates;
    } cases[] = {
        {"сессия", {"Вт. 05.01.2027"}},                      // a later line, upper case in the note
        {"ёЛКА", {"Ср. 05.05.2027"}},                        // Ё and ё
        {"елка", {"Ср. 05.05.2027"}},                        // е finds ё
        {"зачет", {"Вт. 05.01.2027", "Пн. 15.03.2027"}},     // ...and ё, Ё and Е are found alike
        {"ЗАЧЁТ", {"Вт. 05.01.2027", "Пн. 15.03.2027"}},
        {"аудитори", {"Пн. 15.03.2027", "Ср. 05.05.2027"}},  // past the first line; both cases
        {"ЗАМЕТКИ К 1-6", {"Вт. 01.06.2027"}},               // the heading is text of the note too
        {"нет такого", {}},
        {"", {"Вт. 05.01.2027", "Пн. 15.03.2027", "Чт. 01.04.2027", "Пт. 02.04.2027",
              "Ср. 05.05.2027", "Вт. 01.06.2027", "Пт. 31.12.2027"}},
    };
    for (const auto& c : cases) {
        filter->setText(QString::fromUtf8(c.typed));
        QStringList dates;
        for (const QString& row : list.VisibleRows())
            dates << row.section(QLatin1Char('|'), 0, 0);
        QStringList expected;
        for (const QString& d : c.dates)
            expected << d;
        EXPECT_EQ(dates, expected) << c.typed;
        // the current row is always a visible one
        const QTreeWidgetItem* cur = Child<QTreeWidget>(list, "LstNotes")->currentItem();
        if (expected.isEmpty())
            EXPECT_EQ(cur, nullptr);
        else
            ASSERT_TRUE(cur && !cur->isHidden()) << c.typed;
    }
}

// Enter on a row moves the main window to that day, year and month
// included, and opens the note as the grid's command does.
TEST_F(NotesYearTest, EnterOpensTheDaysNoteInTheMainWindow)
{
    WriteFolder();
    note_ = std::make_unique<TFormNote>(state);
    Start();
    TFormNotesYear& list = OpenList();
    ShowYearMonth(2028, 1);  // the main window moves on while the list stays
    Child<QTabWidget>(Form(), "PageControl1")->setCurrentIndex(1);

    QString memo;
    dialogs_.ModalScripts.push_back([&memo](QWidget* w) {
        auto* f = static_cast<TFormNote*>(w);
        memo = f->MemoText();
        Child<platform::NoteMemo>(*f, "MemoNote")->setPlainText(QString::fromUtf8("Новая первая строка\nмел"));
        Child<QPushButton>(*f, "BitBtnSaveNote")->click();
    });
    Type(Child<QLineEdit>(list, "EdFilter"), QString::fromUtf8("МЕЛ"));
    ASSERT_EQ(list.VisibleRows().size(), 1);
    QTest::keyClick(Child<QLineEdit>(list, "EdFilter"), Qt::Key_Return);

    EXPECT_EQ(dialogs_.ModalCount, 1);
    EXPECT_TRUE(memo.contains(QString::fromUtf8("Купить мел для лекции")));
    EXPECT_EQ(state.SelYear, 2027);
    EXPECT_EQ(state.SelMonth, 3);
    EXPECT_EQ(Child<QLineEdit>(Form(), "EdYear")->text(), QStringLiteral("2027"));
    EXPECT_EQ(Child<platform::ComboBox>(Form(), "CmbBoxRqMonth")->ItemIndex(), 2);
    EXPECT_EQ(Child<QTabWidget>(Form(), "PageControl1")->currentIndex(), 0);
    EXPECT_EQ(Grid().Cells(Grid().Col(), Grid().Row()), QStringLiteral("15 #"));
    EXPECT_EQ(platform::FromStd(state.NoteFileName), NotePath("2027-3-15.txt"));
    EXPECT_TRUE(Child<QLabel>(Form(), "LbDayStatus")->text().startsWith(QStringLiteral("15.03.2027")));
    // the list reads the saved note again, its filter kept
    EXPECT_EQ(Child<QLineEdit>(list, "EdFilter")->text(), QString::fromUtf8("МЕЛ"));
    EXPECT_EQ(list.VisibleRows(), QStringList({QString::fromUtf8("Пн. 15.03.2027|Новая первая строка")}));
    EXPECT_TRUE(dialogs_.Messages.empty());
}

TEST_F(NotesYearTest, DoubleClickAndKeysOfTheList)
{
    WriteFolder();
    note_ = std::make_unique<TFormNote>(state);
    Start();
    TFormNotesYear& list = OpenList();
    QTreeWidget* tree = Child<QTreeWidget>(list, "LstNotes");

    // Down from the filter edit moves through the list; Enter in the list opens
    QTest::keyClick(Child<QLineEdit>(list, "EdFilter"), Qt::Key_Down);
    EXPECT_EQ(tree->currentItem()->text(0), QString::fromUtf8("Пн. 15.03.2027"));
    QTest::keyClick(Child<QLineEdit>(list, "EdFilter"), Qt::Key_Down);
    dialogs_.ModalScripts.push_back([](QWidget* w) {
        EXPECT_TRUE(static_cast<TFormNote*>(w)->MemoText().isEmpty());  // unreadable: empty memo
        Child<QPushButton>(*w, "BitBtnCloseNote")->click();
    });
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(dialogs_.ModalCount, 1);
    EXPECT_EQ(state.SelMonth, 4);
    EXPECT_EQ(Grid().Cells(Grid().Col(), Grid().Row()), QStringLiteral("1 #"));
    dialogs_.Messages.clear();  // the note window's load error

    // a double click on the last row: 31 December, a Friday in column 5
    QTreeWidgetItem* last = tree->topLevelItem(tree->topLevelItemCount() - 1);
    tree->scrollToItem(last);
    dialogs_.ModalScripts.push_back([](QWidget* w) {
        Child<QPushButton>(*w, "BitBtnCloseNote")->click();
    });
    const QRect rect = tree->visualItemRect(last);
    // a double click: the first click, then the second reported as a double click
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(dialogs_.ModalCount, 2);
    EXPECT_EQ(state.SelMonth, 12);
    EXPECT_EQ(QPoint(Grid().Col(), Grid().Row()), QPoint(5, 5));
    EXPECT_EQ(Grid().Cells(5, 5), QStringLiteral("31 #"));
    EXPECT_TRUE(dialogs_.Messages.empty());

    // Esc closes the window from the list and from the edit
    QTest::keyClick(tree, Qt::Key_Escape);
    EXPECT_FALSE(list.isVisible());
    OpenList();
    QTest::keyClick(Child<QLineEdit>(list, "EdFilter"), Qt::Key_Escape);
    EXPECT_FALSE(list.isVisible());
    EXPECT_EQ(dialogs_.ModalCount, 2);
}

// A note deleted in the main window leaves the list when the list is next
// read: on coming back to the window, or when it is opened again.
TEST_F(NotesYearTest, ReadAgainAfterANoteIsDeleted)
{
    WriteFolder();
    Start();
    TFormNotesYear& list = OpenList();
    ASSERT_EQ(list.VisibleRows().size(), 7);
    Grid().SetCurrentCell(3, 1);  // Monday 15 March
    dialogs_.Answers.push_back(platform::MessageResult::Yes);
    Form().Calendar().PUMenuDeleteClick();
    ASSERT_FALSE(QFileInfo::exists(NotePath("2027-3-15.txt")));
    Form().Calendar().PUMenuNotesYear()->trigger();
    EXPECT_EQ(list.VisibleRows().size(), 6);
    EXPECT_FALSE(list.VisibleRows().join(QLatin1Char(';')).contains(QStringLiteral("15.03.2027")));
}

TEST_F(NotesYearTest, NoNotesFolderAndARefusedYear)
{
    QDir(dir_.File(QStringLiteral("NOTEs"))).removeRecursively();
    Start();
    TFormNotesYear& list = OpenList();
    EXPECT_TRUE(list.VisibleRows().isEmpty());
    EXPECT_EQ(Child<QTreeWidget>(list, "LstNotes")->currentItem(), nullptr);
    QTest::keyClick(Child<QLineEdit>(list, "EdFilter"), Qt::Key_Return);  // nothing to open
    EXPECT_EQ(dialogs_.ModalCount, 0);

    WriteFolder();
    // A year being typed ("202") is no year shown: the list stays on the grid's year.
    const int32_t shown = state.SelYear;
    Child<QLineEdit>(Form(), "EdYear")->setText(QStringLiteral("202"));
    Form().Calendar().PUMenuNotesYear()->trigger();
    EXPECT_EQ(list.windowTitle(), QString::fromUtf8("Заметки года ") + QString::number(shown));
}
