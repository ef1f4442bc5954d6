// SPDX-License-Identifier: GPL-3.0-or-later
// What the user sees of the three windows and of Qt's own dialogs: exact
// captions, whole texts in the font really shown, Russian texts in the
// standard dialogs, windows inside the screen, and the note window's caret
// and keys.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/Image.h"
#include "ui/Main.h"
#include "model/MainData.h"
#include "ScriptedDialogs.h"
#include "platform/StaticText.h"
#include "TempProgramDir.h"
#include "ui/ToView.h"
#include "ui/UnitNote.h"
#include "Widgets.h"

using platform::MessageButtons;
using platform::MessageKind;
using platform::MessageResult;

namespace {

// The three windows as start-up creates them, in a temporary program folder.
class Windows : public testing::Test {
protected:
    void SetUp() override
    {
        platform::SetNowProvider([] { return QDateTime(QDate(2024, 12, 13), QTime(10, 0)); });
        main = std::make_unique<TForm1>(state);
        view = std::make_unique<TToViewForm1>(state);
        note = std::make_unique<TFormNote>(state);
        main->SetOtherWindows(view.get(), note.get());
    }
    void TearDown() override
    {
        note.reset();
        view.reset();
        main.reset();
        platform::SetNowProvider({});
    }

    TempProgramDir dir;
    TProgramState state;
    std::unique_ptr<TForm1> main;
    std::unique_ptr<TToViewForm1> view;
    std::unique_ptr<TFormNote> note;
};

// Runs `inspect` on the next modal dialog that Qt opens; `inspect` closes it.
void OnNextModal(std::function<void(QWidget*)> inspect)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, inspect] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        inspect(w);
    });
    timer->start();
}

// ---------------------------------------------------------------- captions

TEST_F(Windows, CaptionsAreExactlyTheirOwn)
{
    struct Case {
        QWidget* window;
        const char* caption;
    };
    const Case windows[] = {
        {main.get(), "  Календарь преподавателя ОРТИЛ, 2024"},
        {note.get(), "  Текущие заметки к выбранному дню"},
        {view.get(), " Подготовка изображения для сохранения в файл формата  *.jpg"},
    };
    for (const Case& c : windows)
        EXPECT_EQ(c.window->windowTitle(), QString::fromUtf8(c.caption));
    // Qt appends a display name that has been set to every window caption
    // (" — Годник"); the program sets none.
    EXPECT_NE(QGuiApplication::applicationDisplayName(), platform::AppTitle());
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
}

// ---------------------------------------------------------------- made on first show

// What a window shows, to compare a window made at once with one that makes
// its widgets on its first showing.
struct Look {
    QString title;
    QRect geometry;
    QStringList children;  // object names, in creation order
    bool hasIcon = false;

    bool operator==(const Look&) const = default;
};

Look LookOf(QWidget* window)
{
    Look look{window->windowTitle(), window->geometry(), {}, !window->windowIcon().isNull()};
    for (const QWidget* child : window->findChildren<QWidget*>())
        look.children << child->objectName();
    return look;
}

void PrintTo(const Look& look, std::ostream* os)
{
    *os << look.title.toStdString() << " " << look.geometry.x() << "," << look.geometry.y() << " "
        << look.geometry.width() << "x" << look.geometry.height() << " " << look.children.size()
        << " widgets";
}

// The hidden windows of start-up have no widgets until they are shown; then
// they look as a window made at once, and their showing has run.
TEST_F(Windows, HiddenWindowsMakeTheirWidgetsOnFirstShow)
{
    TToViewForm1 lateView(state, nullptr, FormContent::OnFirstShow);
    TFormNote lateNote(state, nullptr, FormContent::OnFirstShow);
    for (QWidget* late : {static_cast<QWidget*>(&lateView), static_cast<QWidget*>(&lateNote)})
        EXPECT_TRUE(late->findChildren<QWidget*>().isEmpty());
    EXPECT_FALSE(lateView.HasContent());
    EXPECT_FALSE(lateNote.HasContent());

    const std::pair<QWidget*, QWidget*> pairs[] = {{view.get(), &lateView}, {note.get(), &lateNote}};
    for (const auto& [early, late] : pairs) {
        early->show();
        late->show();
        EXPECT_EQ(LookOf(late), LookOf(early));
        late->hide();
        early->hide();
    }
    ASSERT_TRUE(lateView.HasContent());
    EXPECT_EQ(Child<platform::Image>(lateView, "Image1")->Picture().size(), QSize(900, 1420));
    ASSERT_TRUE(lateNote.HasContent());
    EXPECT_FALSE(lateNote.MemoText().isEmpty());
    EXPECT_EQ(lateNote.MemoText(), note->MemoText());
}

// The real message boxes: caption, buttons, and the button Enter presses.
TEST(QtMessageBoxes, CaptionsAndDefaultButtons)
{
    struct Case {
        MessageKind type;
        MessageButtons buttons;
        MessageResult defaultButton;
        const char* caption;
        MessageResult enter;  // what pressing Enter answers
    };
    const Case cases[] = {
        {MessageKind::Plain, MessageButtons::Ok, MessageResult::None, "Годник", MessageResult::Ok},
        {MessageKind::Information, MessageButtons::Ok, MessageResult::None, "Information", MessageResult::Ok},
        {MessageKind::Warning, MessageButtons::Ok, MessageResult::None, "Warning", MessageResult::Ok},
        {MessageKind::Error, MessageButtons::Ok, MessageResult::None, "Error", MessageResult::Ok},
        {MessageKind::Confirmation, MessageButtons::YesNo, MessageResult::None, "Confirm", MessageResult::Yes},
        {MessageKind::Confirmation, MessageButtons::YesNo, MessageResult::No, "Confirm", MessageResult::No},
    };
    for (const Case& c : cases) {
        QString caption;
        QStringList buttons;
        OnNextModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_TRUE(box);
            caption = box->windowTitle();
            for (QAbstractButton* b : box->buttons())
                buttons << b->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        const MessageResult answer =
            c.type == MessageKind::Plain
                ? (platform::ShowPlainMessage(QStringLiteral("text")), MessageResult::Ok)
                : platform::ShowMessageBox(QStringLiteral("text"), c.type, c.buttons, c.defaultButton);
        EXPECT_EQ(caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(answer, c.enter) << c.caption;
        if (c.buttons == MessageButtons::YesNo) {
            buttons.sort();
            EXPECT_EQ(buttons, QStringList({QStringLiteral("&Да"), QStringLiteral("&Нет")}));  // Qt's Russian
        }
    }
}

// A box with the program's own buttons: Enter presses the button named as
// its default (the last one when none is named), Esc always the last one.
// The text of every box can be selected, so a file name it gives can be
// copied.
TEST(QtMessageBoxes, ChoiceDefaultAndEscape)
{
    const QStringList words = {QStringLiteral("Сохранить"), QStringLiteral("Не сохранять"),
                               QStringLiteral("Отмена")};
    struct Case {
        int defaultChoice;
        Qt::Key key;
        int answer;
    };
    const Case cases[] = {
        {0, Qt::Key_Return, 0}, {1, Qt::Key_Enter, 1}, {-1, Qt::Key_Return, 2}, {7, Qt::Key_Return, 2},
        {0, Qt::Key_Escape, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defaultChoice);
        QStringList buttons;
        Qt::TextInteractionFlags selectable;
        OnNextModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_TRUE(box);
            for (QAbstractButton* b : box->buttons())
                buttons << b->text();
            selectable = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->textInteractionFlags();
            QTest::keyClick(box, c.key);
        });
        EXPECT_EQ(platform::ShowChoiceBox(QStringLiteral("text"), MessageKind::Confirmation, words, c.defaultChoice),
                  c.answer);
        buttons.sort();
        QStringList sorted = words;
        sorted.sort();
        EXPECT_EQ(buttons, sorted);
        EXPECT_TRUE(selectable.testFlag(Qt::TextSelectableByMouse));
    }

    Qt::TextInteractionFlags selectable;
    OnNextModal([&](QWidget* w) {
        selectable = w->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->textInteractionFlags();
        QTest::keyClick(w, Qt::Key_Return);
    });
    platform::ShowMessageBox(QStringLiteral("/tmp/file.ics"), MessageKind::Information, MessageButtons::Ok);
    EXPECT_TRUE(selectable.testFlag(Qt::TextSelectableByMouse));
}

// Qt's own dialogs speak Russian and keep their own captions; the save
// dialog shows the file type as the program words it, once.
TEST(QtDialogs, SpeakRussian)
{
    auto* app = static_cast<platform::Application*>(QCoreApplication::instance());
    ASSERT_TRUE(app->HasQtTranslations());

    QString caption;
    QStringList texts;
    auto inspect = [&](QWidget* w) {
        caption = w->windowTitle();
        texts.clear();
        for (QPushButton* b : w->findChildren<QPushButton*>())
            texts << b->text();
        if (auto* types = w->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
            texts << types->currentText();
        static_cast<QDialog*>(w)->reject();
    };

    OnNextModal(inspect);
    EXPECT_FALSE(platform::Dialogs().ChooseColor(nullptr, Qt::red));
    EXPECT_EQ(caption, QStringLiteral("Выбор цвета"));
    EXPECT_TRUE(texts.contains(QStringLiteral("Отмена")));

    OnNextModal(inspect);
    EXPECT_FALSE(platform::Dialogs().SaveFileName(nullptr, QStringLiteral("JPEG files (*.jpg)|*.JPG")));
    EXPECT_EQ(caption, QStringLiteral("Сохранить как"));
    EXPECT_TRUE(texts.contains(QStringLiteral("&Сохранить")));
    EXPECT_TRUE(texts.contains(QStringLiteral("JPEG files (*.jpg)"))) << texts.join('|').toStdString();

    OnNextModal(inspect);
    QPrinter printer;
    EXPECT_FALSE(platform::Dialogs().Print(printer, nullptr));
    EXPECT_EQ(caption, QStringLiteral("Печать"));
    EXPECT_TRUE(texts.contains(QStringLiteral("&Печать")));
}

// ---------------------------------------------------------------- whole texts

// The room a control gives its text, against what the text needs in the
// font in use, for every label, radio button, check box, button and list
// item of the three windows.  A text must fit its control, and the control's
// text area must lie inside every parent up to the window (a panel's frame
// and a page's edge cut what reaches past them).
struct Clip {
    QString name;
    QSize needed;
    QSize room;
    bool insideParents;
};

// The part of `w` (in its own coordinates) that its parents leave visible.
QRect VisibleRect(const QWidget* w)
{
    QRect visible = w->rect();
    QPoint offset(0, 0);
    for (const QWidget* c = w; !c->isWindow(); c = c->parentWidget()) {
        offset += c->pos();
        const QWidget* parent = c->parentWidget();
        visible &= parent->contentsRect().translated(-offset);
    }
    return visible;
}

void Measure(QWidget* root, std::vector<Clip>& out,
             Qt::FindChildOptions which = Qt::FindChildrenRecursively)
{
    for (QWidget* w : root->findChildren<QWidget*>(QString(), which)) {
        if (!w->isVisibleTo(root) || qobject_cast<platform::StaticText*>(w))
            continue;
        const QString name = root->objectName() + QLatin1Char('.') + w->objectName();
        const QRect visible = VisibleRect(w);
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty())
                continue;
            QSize needed = label->sizeHint();
            if (label->wordWrap())
                needed = QSize(label->width(), label->heightForWidth(label->width()));
            const QRect text(QPoint(0, 0), needed);
            out.push_back({name, needed, label->size(), visible.contains(text)});
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (button->text().isEmpty())
                continue;  // a picture button
            const QSize needed(button->sizeHint().width(), std::min(button->sizeHint().height(), button->height()));
            out.push_back({name, needed, button->size(), visible.contains(QRect(QPoint(0, 0), needed))});
        } else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit()) {
            // every item whole in the edit field
            QLineEdit* edit = combo->lineEdit();
            QStyleOptionFrame option;
            option.initFrom(edit);
            const QRect field = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
            const int room = field.width() - 2 * 2;  // the edit's own margin on either side
            for (int i = 0; i < combo->count(); ++i) {
                const int needed = qCeil(QFontMetricsF(edit->font()).horizontalAdvance(combo->itemText(i)));
                out.push_back({name + QLatin1Char('[') + QString::number(i) + QLatin1Char(']'),
                               QSize(needed, 0), QSize(room, 0), visible.contains(edit->geometry())});
            }
        }
    }
}

TEST_F(Windows, EveryTextIsWhole)
{
    ASSERT_EQ(Child<QLabel>(*main, "Label17")->font().family(), QStringLiteral("MS Sans Serif"));
    ASSERT_EQ(QFontInfo(Child<QLabel>(*main, "Label17")->font()).family(), QStringLiteral("Liberation Sans"));
    main->Timer1Timer();  // the date caption
    std::vector<Clip> clips;
    main->show();
    QTabWidget* tabs = Child<QTabWidget>(*main, "PageControl1");
    for (int page = 0; page < tabs->count(); ++page) {
        tabs->setCurrentIndex(page);  // a page is laid out when it shows
        QCoreApplication::processEvents();
        Measure(tabs->widget(page), clips);
    }
    Measure(main.get(), clips, Qt::FindDirectChildrenOnly);
    Measure(Child<QWidget>(*main, "TopPanel"), clips, Qt::FindDirectChildrenOnly);
    view->show();
    Measure(view.get(), clips);
    note->show();
    Measure(note.get(), clips);

    QStringList names;
    for (const Clip& c : clips) {
        names << c.name;
        EXPECT_LE(c.needed.width(), c.room.width()) << c.name.toStdString();
        EXPECT_LE(c.needed.height(), c.room.height()) << c.name.toStdString();
        EXPECT_TRUE(c.insideParents) << c.name.toStdString();
    }
    // The table covers the controls of every window, those that once lost a
    // letter among them.
    for (const char* expected :
         {"TabSheet4.Label17", "TabSheet4.Label20", "TabSheet4.Label14", "TabSheet4.Label19",
          "TabSheet4.RdButPrint1", "TabSheet1.RdButShow2", "TabSheet3.Label13", "TabSheet3.Label5",
          "TabSheet3.CmbBoxSem1LMonth[2]", "TopPanel.Label12", "TopPanel.stxtDateNow", "ToViewForm1.Label4",
          "ToViewForm1.CmbBoxBolds[1]", "TFormNote.Label1", "TFormNote.BitBtnPrintNone"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(expected))) << expected;
    EXPECT_GE(clips.size(), 50u);
}

// A label keeps its place and size to its text; the fixed ones keep theirs.
TEST_F(Windows, LabelsSizeToTheirTextUnlessFixed)
{
    struct Case {
        QLabel* label;
        QRect designed;
        bool fixed;
    };
    const Case cases[] = {
        {Child<QLabel>(*main, "Label17"), QRect(10, 12, 135, 13), false},  {Child<QLabel>(*main, "Label20"), QRect(7, 20, 97, 13), false},
        {Child<QLabel>(*main, "Label14"), QRect(42, 52, 219, 13), false},  {Child<QLabel>(*main, "Label19"), QRect(51, 219, 222, 13), false},
        {Child<QLabel>(*main, "Label1"), QRect(95, 27, 73, 16), true},    {Child<QLabel>(*main, "Label13"), QRect(40, 271, 257, 34), true},
        {Child<QLabel>(*main, "Label15"), QRect(7, 11, 289, 41), true},    {Child<QLabel>(*main, "Label16"), QRect(7, 143, 289, 41), true},
        {Child<QLabel>(*main, "stxtDateNow"), QRect(192, 24, 113, 17), true}, {Child<QLabel>(*note, "Label1"), QRect(9, 8, 600, 33), true},
        {Child<QLabel>(*view, "Label4"), QRect(134, 27, 78, 13), false},
    };
    for (const Case& c : cases) {
        const std::string name = c.label->objectName().toStdString();
        EXPECT_EQ(c.label->pos(), c.designed.topLeft()) << name;
        EXPECT_EQ(c.label->size(), c.fixed ? c.designed.size() : c.label->sizeHint()) << name;
    }
}

// A flat picture button with the keyboard focus stands out from one without.
TEST_F(Windows, FlatButtonsShowTheFocus)
{
    main->show();
    QApplication::setActiveWindow(main.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    Child<QTabWidget>(*main, "PageControl1")->setCurrentWidget(Child<QWidget>(*main, "TabSheet4"));
    for (QToolButton* button : {Child<QToolButton>(*main, "SpeedButton1"), Child<QToolButton>(*main, "SpdButPrintYear"), Child<QToolButton>(*main, "SpButExcel")}) {
        Child<platform::ComboBox>(*main, "CmbBoxPrintStyle")->setFocus();
        const QImage without = button->grab().toImage();
        button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(button->hasFocus());
        const QImage with = button->grab().toImage();
        // a dotted frame around the picture: every other pixel of its outline
        // changes, on every side
        int changed = 0;
        QRect where;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x)
                if (with.pixel(x, y) != without.pixel(x, y)) {
                    ++changed;
                    where |= QRect(x, y, 1, 1);
                }
        EXPECT_GE(changed, 2 * (button->width() - 10)) << button->objectName().toStdString();
        EXPECT_GE(where.width(), button->width() - 6) << button->objectName().toStdString();
        EXPECT_GE(where.height(), button->height() - 6) << button->objectName().toStdString();
    }
}

// ---------------------------------------------------------------- on the screen

TEST_F(Windows, OpenInsideTheScreen)
{
    // The screen of the tests is 800 pixels wide: the note window, designed
    // at 428, 107 with 620 x 457, reaches past its right edge.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(area.topLeft(), QPoint(0, 0));
    ASSERT_LT(area.width(), 428 + 620);
    ASSERT_GE(area.height(), 135 + 460);
    main->show();
    view->show();
    note->show();
    EXPECT_EQ(main->pos(), QPoint(265, 109));  // fits: stays where designed
    EXPECT_EQ(view->pos(), QPoint(212, 135));
    // moved in as little as needed: to the right edge, at its own height
    EXPECT_EQ(note->frameGeometry().right(), area.right());
    EXPECT_EQ(note->geometry().top(), 107);
    for (QWidget* w : {static_cast<QWidget*>(main.get()), static_cast<QWidget*>(view.get()),
                       static_cast<QWidget*>(note.get())})
        EXPECT_TRUE(area.contains(w->frameGeometry())) << w->objectName().toStdString();

    // A window larger than the screen shrinks to it, down to its smallest size.
    note->hide();
    note->setGeometry(-50, 500, area.width() + 200, area.height() + 100);
    note->show();
    EXPECT_EQ(note->frameGeometry(), area);
    main->hide();
    main->move(700, -20);
    main->show();
    EXPECT_EQ(main->frameGeometry().topRight(), area.topRight());
}

// ---------------------------------------------------------------- note window

class NoteKeys : public Windows {
protected:
    void SetUp() override
    {
        Windows::SetUp();
        state.ExeDir = platform::ToStd(dir.Path());
        state.NoteDay = "5";
        state.NoteMonth = "3";
        state.NoteYear = "2025";
        state.NoteFileName = NotePath(state.ExeDir, state.NoteYear, state.NoteMonth, state.NoteDay);
    }
    // Shows the note window active, as the grid's command does.
    void Open()
    {
        note->show();
        QApplication::setActiveWindow(note.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(note.get()));
    }
    QString NoteFile() const { return platform::FromStd(state.NoteFileName); }

    ScriptedDialogs dialogs;
};

// A new note takes what is typed at once on the empty line under its rule;
// an existing note opens at the end of its text, where the next line goes.
TEST_F(NoteKeys, NewNoteCaretUnderTheRule)
{
    Open();
    QPlainTextEdit* memo = Child<platform::NoteMemo>(*note, "MemoNote");
    EXPECT_EQ(QApplication::focusWidget(), memo);
    EXPECT_EQ(memo->textCursor().blockNumber(), 2);
    EXPECT_EQ(memo->textCursor().positionInBlock(), 0);
    QTest::keyClicks(memo, QStringLiteral("Lecture"));
    EXPECT_EQ(note->MemoText(), QString::fromUtf8("            ЗАМЕТКИ К 5-3-2025\n") + QString(80, '~') +
                                    QStringLiteral("\nLecture\n"));
    note->hide();

    ASSERT_TRUE(platform::CreateFolderPath(dir.File(QStringLiteral("NOTEs"))));
    QFile file(NoteFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("first\r\nsecond\r\n");
    file.close();
    Open();
    QTest::keyClicks(memo, QStringLiteral("third"));
    EXPECT_EQ(note->MemoText(), QStringLiteral("first\nsecond\nthird"));
    note->hide();

    // without a final line break the caret stands behind the last character
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("first\r\nsecond");
    file.close();
    Open();
    QTest::keyClicks(memo, QStringLiteral("!"));
    EXPECT_EQ(note->MemoText(), QStringLiteral("first\nsecond!"));
}

// Every way of closing the window closes it at once when nothing was
// changed; a changed text is asked about first, and each answer does what
// its button does.
TEST_F(NoteKeys, EveryCloseAsksAboutAChangedText)
{
    QPlainTextEdit* memo = Child<platform::NoteMemo>(*note, "MemoNote");
    struct Way {
        const char* name;
        std::function<void()> close;
    };
    const Way ways[] = {
        {"Esc", [&] { QTest::keyClick(memo, Qt::Key_Escape); }},
        {"close button", [&] { Child<QPushButton>(*note, "BitBtnCloseNote")->click(); }},
        // the window manager's close request (title bar, Alt+F4) reaches
        // the window as a close event from outside
        {"window manager", [&] {
             QCloseEvent request;
             QApplication::sendEvent(note.get(), &request);
             if (request.isAccepted())
                 note->hide();
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        QFile::remove(NoteFile());
        dialogs.Messages.clear();
        Open();
        way.close();
        EXPECT_FALSE(note->isVisible());
        EXPECT_TRUE(dialogs.Messages.empty());
        EXPECT_FALSE(QFileInfo::exists(NoteFile()));

        // typed and taken back again is no change
        Open();
        QTest::keyClicks(memo, QStringLiteral("ab"));
        QTest::keyClick(memo, Qt::Key_Backspace);
        QTest::keyClick(memo, Qt::Key_Backspace);
        way.close();
        EXPECT_FALSE(note->isVisible());
        EXPECT_TRUE(dialogs.Messages.empty());

        struct Case {
            int answer;  // index of the button pressed, -1: box closed without one
            bool openAfter;
            bool saved;
        };
        const Case cases[] = {{2, true, false}, {-1, true, false}, {1, false, false}, {0, false, true}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.answer);
            dialogs.Messages.clear();
            dialogs.ChoiceButtons.clear();
            dialogs.ChoiceAnswers = {c.answer};
            Open();
            QTest::keyClicks(memo, QStringLiteral("x"));
            way.close();
            ASSERT_EQ(dialogs.Messages.size(), 1u);
            EXPECT_EQ(dialogs.Messages[0].Text, QString::fromUtf8("Текст заметки изменён. Сохранить изменения?"));
            EXPECT_EQ(dialogs.Messages[0].DefaultChoice, 0);  // Enter saves
            EXPECT_EQ(dialogs.ChoiceButtons[0], QStringList({QString::fromUtf8("Сохранить"),
                                                             QString::fromUtf8("Не сохранять"),
                                                             QString::fromUtf8("Отмена")}));
            EXPECT_EQ(note->isVisible(), c.openAfter);
            EXPECT_EQ(QFileInfo::exists(NoteFile()), c.saved);
            if (c.openAfter)
                EXPECT_TRUE(note->MemoText().endsWith(QStringLiteral("\nx\n")));  // the text stays
            note->hide();
        }
        QFile file(NoteFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().endsWith("\r\nx\r\n"));
    }
}

// Enter presses the button with the focus; Ctrl+S saves from the memo and
// keeps the window open for more typing.
TEST_F(NoteKeys, EnterPressesTheFocusedButtonAndCtrlSSavesAndStays)
{
    Open();
    Child<QPushButton>(*note, "BitBtnCloseNote")->setFocus();
    QTest::keyClick(Child<QPushButton>(*note, "BitBtnCloseNote"), Qt::Key_Return);
    EXPECT_FALSE(note->isVisible());
    EXPECT_FALSE(QFileInfo::exists(NoteFile()));

    Open();
    Child<QPushButton>(*note, "BitBtnSaveNote")->setFocus();
    QTest::keyClick(Child<QPushButton>(*note, "BitBtnSaveNote"), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(note->isVisible());
    EXPECT_TRUE(QFileInfo::exists(NoteFile()));
    QFile::remove(NoteFile());

    Open();
    platform::NoteMemo* memo = Child<platform::NoteMemo>(*note, "MemoNote");
    QTest::keyClicks(memo, QStringLiteral("x"));
    QTest::keyClick(memo, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), memo);
    QFile file(NoteFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().endsWith("\r\nx\r\n"));
    file.close();
    // the next keys go on in the note; saved, it closes without a question
    QTest::keyClicks(memo, QStringLiteral("y"));
    QTest::keyClick(memo, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Escape);
    EXPECT_FALSE(note->isVisible());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().endsWith("\r\nxy\r\n"));
    EXPECT_TRUE(dialogs.Messages.empty());
}

}  // namespace
