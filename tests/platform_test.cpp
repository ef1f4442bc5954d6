// SPDX-License-Identifier: GPL-3.0-or-later
// The platform layer: message boxes, the combo
// box, and the file helpers' rules for what they read and replace.
#include <gtest/gtest.h>

#include <QAbstractItemView>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "PaintRecorder.h"
#include "platform/Application.h"
#include "platform/ComboBox.h"
#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/ItemViews.h"
#include "platform/Preferences.h"
#include "platform/Table.h"
#include "platform/Dialogs.h"
#include "ScriptedDialogs.h"

namespace {

using platform::MessageButtons;
using platform::MessageKind;
using platform::MessageResult;

TEST(MessageBoxes, CarryTheirCaptionsButtonsAndAnswers)
{
    ScriptedDialogs dialogs;
    dialogs.Answers = {MessageResult::No};
    EXPECT_EQ(platform::ShowMessageBox("Удалить?", MessageKind::Confirmation, MessageButtons::YesNo), MessageResult::No);
    platform::ShowPlainMessage("text");
    platform::ShowMessageBox("i", MessageKind::Information, MessageButtons::Ok);
    platform::ShowMessageBox("w", MessageKind::Warning, MessageButtons::Ok);
    platform::ShowMessageBox("e", MessageKind::Error, MessageButtons::Ok);
    platform::ShowFailure("Принтер не готов");
    ASSERT_EQ(dialogs.Messages.size(), 6u);
    const QString captions[] = {"Confirm", "Годник", "Information", "Warning", "Error", "Годник"};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(dialogs.Messages[i].Caption, captions[i]);
    EXPECT_EQ(dialogs.Messages[0].Buttons, MessageButtons::YesNo);
    EXPECT_EQ(dialogs.Messages[1].Buttons, MessageButtons::Ok);
    // A failure the layer words itself: an error box with the program's title.
    EXPECT_EQ(dialogs.Messages[5].Type, MessageKind::Error);
    EXPECT_EQ(dialogs.Messages[5].Buttons, MessageButtons::Ok);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

// A window's activation repaints an item view's rows only when the palette
// draws an inactive window differently.
TEST(ItemViews, RepaintOnActivationOnlyWhenItShows)
{
    struct Case {
        const char* name;
        bool inactiveDiffers;
        bool repainted;
    };
    for (const Case& c : {Case{"palette alike", false, false}, Case{"inactive selection differs", true, true}}) {
        SCOPED_TRACE(c.name);
        QWidget window;
        // The focus stays in an edit, as in the notes of the year: a view
        // taking the focus repaints for the focus, not the activation.
        auto* edit = new QLineEdit(&window);
        auto* list = new QListWidget(&window);
        list->move(0, edit->sizeHint().height());
        edit->setFocus();
        list->addItems({"один", "два"});
        list->setCurrentRow(0);
        QPalette pal = list->palette();
        for (auto group : {QPalette::Active, QPalette::Inactive})
            pal.setColor(group, QPalette::Highlight, QColor(0x33, 0x66, 0x99));
        if (c.inactiveDiffers)
            pal.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0x99, 0x99, 0x99));
        list->setPalette(pal);
        platform::RepaintOnlyWhenActivationShows(&window);
        QWidget other;
        window.show();
        other.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
        QApplication::setActiveWindow(&other);
        QCoreApplication::processEvents();
        PaintCounter counter;
        list->viewport()->installEventFilter(&counter);
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QApplication::setActiveWindow(&other);
        QTest::qWait(20);
        EXPECT_EQ(counter.Paints > 0, c.repainted) << counter.Paints;
    }
}

// Taking the focus, a table repaints only its current cell (and frame); one
// without a current cell picks its first cell as any view does.
TEST(Table, FocusRepaintsTheCurrentCellOrPicksOne)
{
    for (const bool withCurrent : {true, false}) {
        SCOPED_TRACE(withCurrent ? "with a current cell" : "without one");
        QWidget window;
        auto* edit = new QLineEdit(&window);
        auto* table = new platform::Table(&window);
        table->setGeometry(0, edit->sizeHint().height(), 300, 200);
        table->setRowCount(4);
        table->setColumnCount(3);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                table->setItem(r, c, new QTableWidgetItem(QStringLiteral("ячейка")));
        if (withCurrent)
            table->setCurrentCell(1, 1);
        else
            table->selectionModel()->clearCurrentIndex();
        edit->setFocus();
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QTest::qWait(20);
        PaintRecorder recorder;
        table->viewport()->installEventFilter(&recorder);
        table->setFocus();
        QTest::qWait(20);
        ASSERT_TRUE(table->currentIndex().isValid());
        if (withCurrent) {
            EXPECT_FALSE(recorder.Painted.isEmpty());
            EXPECT_TRUE(recorder.Painted.subtracted(QRegion(table->visualRect(table->currentIndex()))).isEmpty());
        } else {
            EXPECT_EQ(table->currentIndex(), table->model()->index(0, 0));
        }
    }
}

TEST(FileFilters, BecomeQtFiltersMatchingAnyLetterCase)
{
    EXPECT_EQ(platform::QtFileFilter("JPEG files (*.jpg)|*.JPG"), "JPEG files (*.jpg) (*.JPG *.jpg)");
    EXPECT_EQ(platform::QtFileFilter("Pictures|*.jpg;*.bmp|All|*"),
              "Pictures (*.jpg *.JPG *.bmp *.BMP);;All (*)");
    EXPECT_EQ(platform::QtFileFilter("Images (*.png)"), "Images (*.png)");
}

TEST(ComboBox, TypingLeavesNoItemSelected)
{
    platform::ComboBox box;
    box.addItems({"17", "18", "19"});
    box.SetItemIndex(1);
    EXPECT_EQ(box.ItemIndex(), 1);
    box.show();
    box.lineEdit()->selectAll();
    QTest::keyClicks(box.lineEdit(), "20");
    EXPECT_EQ(box.ItemIndex(), -1);
    EXPECT_EQ(box.currentText(), "20");
    box.SetItemIndex(5);
    EXPECT_EQ(box.ItemIndex(), -1);
    box.SetItemIndex(2);
    EXPECT_EQ(box.currentText(), "19");
}

// The box makes its own edit field; it must come out as a box made
// editable the usual way, with no completer, and its list must still work.
TEST(ComboBox, IsTheUsualEditableBoxWithoutACompleter)
{
    platform::ComboBox box;
    QComboBox usual;
    usual.setEditable(true);
    usual.setCompleter(nullptr);
    for (QComboBox* b : {static_cast<QComboBox*>(&box), &usual})
        b->addItems({"17", "18", "19"});
    EXPECT_TRUE(box.isEditable());
    EXPECT_EQ(box.completer(), nullptr);
    EXPECT_EQ(box.lineEdit()->completer(), nullptr);
    EXPECT_EQ(box.lineEdit()->hasFrame(), usual.lineEdit()->hasFrame());
    EXPECT_EQ(box.focusPolicy(), usual.focusPolicy());
    EXPECT_EQ(box.sizeHint(), usual.sizeHint());
    EXPECT_EQ(box.size(), usual.size());
    EXPECT_STREQ(box.itemDelegate()->metaObject()->className(),
                 usual.itemDelegate()->metaObject()->className());
    EXPECT_EQ(box.view()->verticalScrollBarPolicy(), usual.view()->verticalScrollBarPolicy());

    int clicks = 0;
    QObject::connect(&box, &platform::ComboBox::Click, [&clicks] { ++clicks; });
    box.show();
    box.SetItemIndex(0);
    box.showPopup();
    ASSERT_TRUE(box.view()->isVisible());
    box.view()->setCurrentIndex(box.model()->index(2, 0));
    QTest::keyClick(box.view(), Qt::Key_Return);
    EXPECT_EQ(box.ItemIndex(), 2);
    EXPECT_EQ(box.currentText(), "19");
    EXPECT_EQ(clicks, 1);
}

}  // namespace

namespace {

TEST(Environment, LongTimeHasNoTimeZone)
{
    const QString text = platform::LongTimeText(QTime(9, 5, 7));
    EXPECT_TRUE(text.contains(QStringLiteral("05:07"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("UTC"))) << text.toStdString();
    EXPECT_EQ(text, text.trimmed());
    EXPECT_EQ(platform::WeekDayOf(QDate(2024, 12, 15)), 1);  // a Sunday
    EXPECT_EQ(platform::WeekDayOf(QDate(2024, 12, 14)), 7);  // a Saturday
}

}  // namespace

namespace {

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

void Write(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(data), data.size());
}

QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

mode_t ModeOf(const QString& path)
{
    struct stat st {};
    ::stat(Native(path).constData(), &st);
    return st.st_mode & 07777;
}

// Only a regular file is read, and nothing named like one makes the reader
// wait: a FIFO without a writer, a socket, an endless device.
TEST(Files, ReadersTakeOnlyRegularFiles)
{
    ::alarm(60);  // a reader that blocks ends the test here
    QTemporaryDir dir;
    const QString file = dir.filePath("file");
    Write(file, "12345");
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(Native(fifo).constData(), 0644), 0);
    const QString socketPath = dir.filePath("socket");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, Native(socketPath).constData(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

    struct Case {
        const char* name;
        QString path;
        qint64 limit;
        bool read;
    };
    const std::vector<Case> cases = {
        {"regular file", file, 5, true},
        {"one byte over the limit", file, 4, false},
        {"FIFO", fifo, 100, false},
        {"socket", socketPath, 100, false},
        {"folder", dir.path(), 100, false},
        {"endless device", "/dev/zero", 100, false},
        {"missing", dir.filePath("missing"), 100, false},
    };
    for (const Case& c : cases) {
        QByteArray data = "untouched";
        EXPECT_EQ(platform::ReadWholeFile(c.path, data, c.limit), c.read) << c.name;
        EXPECT_EQ(data, c.read ? QByteArray("12345") : QByteArray("untouched")) << c.name;
    }
    ::close(sock);
    ::alarm(0);
}

// A save through a symbolic link replaces the file the link names, keeps the
// link, and keeps the file's permissions; a new file gets those of the umask.
TEST(Files, SaveKeepsLinksAndPermissions)
{
    QTemporaryDir dir;
    const QString real = dir.filePath("real.txt");
    const QString link = dir.filePath("link.txt");
    Write(real, "old");
    ASSERT_EQ(::chmod(Native(real).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(platform::WriteWholeFile(link, "new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Read(real), QByteArray("new"));
    EXPECT_EQ(ModeOf(real), 0640u);

    const QString dangling = dir.filePath("dangling.txt");
    const QString named = dir.filePath("named.txt");
    ASSERT_TRUE(QFile::link(named, dangling));
    ASSERT_TRUE(platform::WriteWholeFile(dangling, "made"));
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_EQ(Read(named), QByteArray("made"));

    const mode_t previous = ::umask(027);
    const QString fresh = dir.filePath("fresh.txt");
    const bool written = static_cast<bool>(platform::WriteWholeFile(fresh, ""));
    ::umask(previous);
    ASSERT_TRUE(written);
    EXPECT_EQ(ModeOf(fresh), 0640u);
    EXPECT_EQ(QFileInfo(fresh).size(), 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 5);
}

// One rule for "read-only": without its owner's write permission a file is
// neither replaced nor deleted, and a folder gets no new file or folder.
TEST(Files, ProtectedFilesAndFoldersAreLeftAlone)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("file.txt");
    Write(file, "old");
    ASSERT_EQ(::chmod(Native(file).constData(), 0444), 0);
    QString reason;
    EXPECT_TRUE(platform::IsWriteProtected(file));
    const platform::Result<platform::Written> written = platform::WriteWholeFile(file, "new");
    EXPECT_FALSE(written);
    EXPECT_EQ(written.Error().Code, EACCES);
    EXPECT_EQ(written.Error().What, file);  // the failure names the file
    reason = written.Error().Reason;
    EXPECT_EQ(reason, platform::SystemErrorText(EACCES));
    EXPECT_FALSE(platform::RemoveFile(file, &reason));
    EXPECT_EQ(Read(file), QByteArray("old"));
    ASSERT_EQ(::chmod(Native(file).constData(), 0644), 0);

    const QString folder = dir.filePath("folder");
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(::chmod(Native(folder).constData(), 0555), 0);
    EXPECT_TRUE(platform::IsWriteProtected(folder));
    EXPECT_FALSE(platform::CreateFolderPath(folder + "/a/b"));
    EXPECT_FALSE(platform::WriteWholeFile(folder + "/new.txt", "new"));
    EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    ASSERT_EQ(::chmod(Native(folder).constData(), 0755), 0);
    EXPECT_TRUE(platform::CreateFolderPath(folder + "/a/b"));
    EXPECT_FALSE(platform::IsWriteProtected(dir.filePath("missing")));
}

}  // namespace

// The program's own preferences: defaults for a missing or damaged file, values
// kept across a new reader, and a failed write that says so and keeps the file.
TEST(Preferences, DefaultsRoundTripAndFailedWrites)
{
    QTemporaryDir dir;
    const QString data = dir.path();
    EXPECT_TRUE(platform::ReadBoolPreference(data, platform::prefs::HolidayMarking, true));

    ASSERT_TRUE(platform::WriteBoolPreference(data, platform::prefs::HolidayMarking, false));
    const QString swatch = QString::fromLatin1(platform::prefs::PictureColourGroup) + QStringLiteral("Shape1");
    ASSERT_TRUE(platform::WriteColourPreference(data, swatch, QColor(0x12, 0x34, 0x56)));
    EXPECT_FALSE(platform::ReadBoolPreference(data, platform::prefs::HolidayMarking, true));
    EXPECT_EQ(platform::ReadColourPreference(data, swatch, Qt::black), QColor(0x12, 0x34, 0x56));

    QFile damaged(dir.filePath(QStringLiteral("damaged/") + platform::PreferencesFileName));
    QDir(data).mkpath(QStringLiteral("damaged"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("[holidays]\nmarking=perhaps\n[picture]\nShape1=not a colour\n\xff\xfe\x00garbage");
    damaged.close();
    const QString damagedDir = dir.filePath(QStringLiteral("damaged"));
    EXPECT_TRUE(platform::ReadBoolPreference(damagedDir, platform::prefs::HolidayMarking, true));
    EXPECT_EQ(platform::ReadColourPreference(damagedDir, swatch, Qt::red), QColor(Qt::red));

    // A file standing where the data folder should be cannot take the file.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString reason;
    EXPECT_FALSE(platform::WriteBoolPreference(blocker.fileName(), platform::prefs::HolidayMarking, true,
                                               &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_FALSE(platform::ReadBoolPreference(data, platform::prefs::HolidayMarking, true));
}
