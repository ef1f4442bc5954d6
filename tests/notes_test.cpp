// SPDX-License-Identifier: GPL-3.0-or-later
// Day notes: the Windows-1251 codec, the note file reader and writer, the note
// window, its printout and the grid's note commands.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>
#include <fcntl.h>
#include <iconv.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/Cp1251.h"
#include "platform/Environment.h"
#include "platform/Files.h"
#include "ui/Main.h"
#include "model/MainData.h"
#include "platform/NoteFile.h"
#include "platform/Printer.h"
#include "ScriptedDialogs.h"
#include "platform/StringGrid.h"
#include "TempProgramDir.h"
#include "ui/UnitNote.h"
#include "Widgets.h"

using platform::MessageKind;
using platform::MessageResult;

namespace {

// Reads a file from the fixtures folder named by GODNIK_FIXTURES. A failed open is recorded as a
// non-fatal failure naming the file, and the test then goes on with the empty result.
QByteArray Fixture(const char* name)
{
    QFile f(QStringLiteral(GODNIK_FIXTURES "/") + QString::fromLatin1(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// Gives an empty array when the file cannot be opened, so a missing file and an empty one compare
// the same here. Tests that must tell them apart use QFileInfo::exists.
QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// Parent folders are made first, so a note under a NOTEs folder that does not yet exist can be
// planted. The ASSERTs in this void helper return only from the helper, not from the calling test.
void WriteBytes(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(data), data.size());
}

// Expected bytes built this way go through the codec under test. The Cp1251 tests below check that
// codec against the system's converter.
QByteArray Cp(const char* utf8)
{
    return platform::ToCp1251(QString::fromUtf8(utf8));
}

// The 80-tilde rule: the second line of a new note's heading, and the line printed above a page's
// footer.
const QString kRule(80, QLatin1Char('~'));

// ---------------------------------------------------------------- codec

// glibc's converter as an independent table: the character of one byte, or
// -1 where it knows none.
int IconvCharOf(unsigned char b)
{
    // A fresh converter is opened for each byte. The -2 result is kept apart from -1, so a system
    // without a CP1251 converter stops the test instead of counting as 256 unknown bytes.
    iconv_t cd = iconv_open("UTF-16LE", "CP1251");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return -2;
    char in[1] = {static_cast<char>(b)};
    char out[4] = {};
    char* ip = in;
    char* op = out;
    size_t il = 1;
    size_t ol = sizeof out;
    const size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    // One input byte must give exactly one UTF-16 unit, so 2 of the 4 output bytes are left
    // unused. A failed conversion, or any other output length, counts as unknown.
    if (r == static_cast<size_t>(-1) || ol != 2)
        return -1;
    // The two bytes are joined little-endian into the code unit, low byte first.
    return static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8);
}

// For each of the 256 bytes, the character must match iconv and be held by the code page. It must
// also encode back to that same single byte, so the table is a bijection over all bytes.
TEST(Cp1251, EveryByteAgreesWithTheSystemTableAndComesBack)
{
    for (int b = 0; b < 256; ++b) {
        const char16_t c = platform::Cp1251ToUnicode(static_cast<unsigned char>(b));
        const int oracle = IconvCharOf(static_cast<unsigned char>(b));
        ASSERT_NE(oracle, -2) << "no CP1251 converter on this system";
        // 0x98 is compared with a fixed value instead of iconv, whose answer for it is not relied
        // on.
        if (b == 0x98)
            EXPECT_EQ(c, u'\u0098');  // undefined in the code page: kept as itself
        else
            EXPECT_EQ(static_cast<int>(c), oracle) << "byte " << b;
        // Holds must be true for every decoded character; the round trip on the next lines depends
        // on it.
        EXPECT_TRUE(platform::Cp1251Holds(c));
        const QByteArray back = platform::ToCp1251(QString(QChar(c)));
        ASSERT_EQ(back.size(), 1);
        EXPECT_EQ(static_cast<unsigned char>(back[0]), b) << "byte " << b;
    }
}

// A surrogate pair counts as one character and gives one '?', not two; a lone surrogate also gives
// one. Ё and я keep their single bytes 0xA8 and 0xFF, so the output is twelve bytes.
TEST(Cp1251, CharactersOutsideTheCodePageBecomeOneQuestionMarkEach)
{
    // Polish ł, Greek α, a CJK sign, an emoji (a surrogate pair), a lone surrogate
    const QString text = QString::fromUtf8("Ё ł α 中 😀 ") + QChar(0xD800) + QStringLiteral("я");
    EXPECT_EQ(platform::ToCp1251(text), QByteArray("\xA8 ? ? ? ? ?\xFF"));
    EXPECT_FALSE(platform::Cp1251Holds(u'\u0142'));
    EXPECT_TRUE(platform::Cp1251Holds(u'\u2116'));  // №
}

// ---------------------------------------------------------------- file format

struct ReadCase {
    const char* name;
    QByteArray bytes;
    QString text;
};

class NoteReader : public testing::TestWithParam<ReadCase> {};

TEST_P(NoteReader, TurnsBytesIntoLines)
{
    EXPECT_EQ(platform::NoteTextFromBytes(GetParam().bytes), GetParam().text);
}

// The cases fix the reader's rules. CR LF is one break, and a lone CR or LF is one break each, so
// LF CR and CR CR LF give two. The first zero byte ends the text. For example "a\r\0\nb" gives "a"
// and a break, and the rest is never read. Byte arrays with embedded zeros pass an explicit length
// so the zero is not taken as their end.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoteReader,
    testing::Values(
        ReadCase{"Empty", QByteArray(), QString()},
        ReadCase{"CrLf", QByteArray("a\r\nb\r\n"), QStringLiteral("a\nb\n")},
        ReadCase{"LoneCr", QByteArray("a\rb"), QStringLiteral("a\nb")},
        ReadCase{"LoneLf", QByteArray("a\nb"), QStringLiteral("a\nb")},
        ReadCase{"LfCrIsTwoBreaks", QByteArray("a\n\rb"), QStringLiteral("a\n\nb")},
        ReadCase{"CrCrLfIsTwoBreaks", QByteArray("a\r\r\nb"), QStringLiteral("a\n\nb")},
        ReadCase{"CrBeforeZeroByte", QByteArray("a\r\0\nb", 5), QStringLiteral("a\n")},
        ReadCase{"ZeroByteEndsText", QByteArray("ab\0cd", 5), QStringLiteral("ab")},
        ReadCase{"ZeroByteFirst", QByteArray("\0ab", 3), QString()},
        ReadCase{"Cyrillic", QByteArray("\xC0\xFF\xA8\xB8\xB2\xB9"), QString::fromUtf8("АяЁёІ№")},
        ReadCase{"BreaksFixture", Fixture("note_breaks.txt"), QStringLiteral("a\nb\nc\nd\n\ne\n\nf\n")}),
    [](const auto& info) { return std::string(info.param.name); });

// Each "\n" becomes CR LF and each character is encoded in Windows-1251, so € becomes 0x88. Empty
// text writes no bytes, not even a break.
TEST(NoteWriter, WritesCrLfAndWindows1251AndNeverAZeroByte)
{
    EXPECT_EQ(platform::NoteBytesFromText(QString::fromUtf8("Пн\n\nя €\n")),
              QByteArray("\xCF\xED\r\n\r\n\xFF \x88\r\n"));
    EXPECT_EQ(platform::NoteBytesFromText(QString()), QByteArray());
    // a zero character would cut the note short when read back
    EXPECT_EQ(platform::NoteBytesFromText(QStringLiteral("a") + QChar(0) + QStringLiteral("b")),
              QByteArray("a?b"));
}

// ---------------------------------------------------------------- note window

class NoteWindow : public testing::Test {
protected:
    // The program folder is the temporary one, and 5 March 2025 is selected before each test.
    void SetUp() override
    {
        state.ExeDir = platform::ToStd(dir.Path());
        Select("5", "3", "2025");
    }

    // Sets the day, month and year strings and derives the note path from them. Tests call it
    // before Show to choose which note the window loads.
    void Select(const char* day, const char* month, const char* year)
    {
        state.NoteDay = day;
        state.NoteMonth = month;
        state.NoteYear = year;
        // The path the window loads from and saves to.
        state.NoteFileName = NotePath(state.ExeDir, state.NoteYear, state.NoteMonth, state.NoteDay);
    }
    QString NoteFile() const { return platform::FromStd(state.NoteFileName); }
    QString NotesDir() const { return dir.File(QStringLiteral("NOTEs")); }

    // Shows the window the way the grid does and runs `script` on it.
    void Show(std::function<void(TFormNote&)> script)
    {
        // The script is queued on the scripted dialogs before ShowModal, and it acts on the
        // fixture's form. The widget pointer it is handed goes unused. `script` is copied into the
        // closure, so the caller's temporary may end first.
        dialogs.ModalScripts.push_back([&, script](QWidget*) { script(form); });
        platform::Dialogs().ShowModal(&form);
    }

    // Members start in declaration order. dir must come before state, whose ExeDir SetUp takes
    // from it, and state before form, which is bound to it at construction.
    TempProgramDir dir;
    ScriptedDialogs dialogs;
    TProgramState state;
    TFormNote form{state};
};

// A new note shows the heading: 12 spaces, the day as d-m-yyyy, the rule, an empty line. Saving it
// unchanged writes the same lines with CR LF, closes the window and shows no message.
TEST_F(NoteWindow, NewNoteSavedUnchangedGivesExactBytes)
{
    bool visibleAfterSave = true;
    Show([&](TFormNote& f) {
        EXPECT_EQ(f.MemoText(),
                  QString::fromUtf8("            ЗАМЕТКИ К 5-3-2025\n") + kRule + QStringLiteral("\n\n"));
        Child<QPushButton>(f, "BitBtnSaveNote")->click();
        visibleAfterSave = f.isVisible();
    });
    EXPECT_FALSE(visibleAfterSave);
    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_EQ(ReadBytes(NoteFile()), Cp("            ЗАМЕТКИ К 5-3-2025\r\n") +
                                         QByteArray(80, '~') + QByteArray("\r\n\r\n"));
}

// The scripted answer picks the second choice when a changed note is closed. Neither the file nor
// the NOTEs folder then exists, so the folder is only made by a save.
TEST_F(NoteWindow, ClosingWithoutSavingWritesNothing)
{
    bool visibleAfterClose = true;
    dialogs.ChoiceAnswers = {1};  // "Не сохранять"
    Show([&](TFormNote& f) {
        Child<platform::NoteMemo>(f, "MemoNote")->setPlainText(QStringLiteral("typed"));
        Child<QPushButton>(f, "BitBtnCloseNote")->click();
        visibleAfterClose = f.isVisible();
    });
    EXPECT_FALSE(visibleAfterClose);
    EXPECT_FALSE(QFileInfo::exists(NoteFile()));
    EXPECT_FALSE(QFileInfo::exists(NotesDir()));
}

// A cleared memo still writes a file, of zero bytes, and FileExists counts it.
TEST_F(NoteWindow, EmptyMemoStillSavesAFile)
{
    Show([](TFormNote& f) {
        Child<platform::NoteMemo>(f, "MemoNote")->clear();
        Child<QPushButton>(f, "BitBtnSaveNote")->click();
    });
    EXPECT_TRUE(platform::FileExists(NoteFile()));
    EXPECT_EQ(QFileInfo(NoteFile()).size(), 0);
}

// The first showing loads the planted file. After another day is selected, the second showing
// builds the new day's heading instead of keeping the old text, so the window reloads on every
// showing.
TEST_F(NoteWindow, EachShowingStartsAfresh)
{
    WriteBytes(NoteFile(), Cp("старая\r\n"));
    Show([](TFormNote& f) { EXPECT_EQ(f.MemoText(), QString::fromUtf8("старая\n")); });
    Select("6", "3", "2025");
    Show([](TFormNote& f) {
        EXPECT_TRUE(f.MemoText().startsWith(QString::fromUtf8("            ЗАМЕТКИ К 6-3-2025\n")));
    });
}

struct RoundTrip {
    const char* name;
    const char* fixture;
    QString shown;          // memo text after loading; empty: not checked
    QByteArray saved;       // bytes after saving unchanged; empty: the fixture's own bytes
};

// Gets the note window fixture and takes a RoundTrip case as its parameter.
class NoteRoundTrip : public NoteWindow, public testing::WithParamInterface<RoundTrip> {};

// Each fixture is planted as the note, optionally checked as shown, then saved unchanged. An empty
// `saved` means the bytes must come back identical, which holds only for files already in CR LF
// and Windows-1251.
TEST_P(NoteRoundTrip, LoadAndSaveUnchanged)
{
    const RoundTrip& c = GetParam();
    const QByteArray original = Fixture(c.fixture);
    WriteBytes(NoteFile(), original);
    Show([&](TFormNote& f) {
        if (!c.shown.isEmpty())
            EXPECT_EQ(f.MemoText(), c.shown);
        Child<QPushButton>(f, "BitBtnSaveNote")->click();
    });
    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_EQ(ReadBytes(NoteFile()), c.saved.isEmpty() ? original : c.saved);
}

// The LF fixture has no final break, and none is added: the shown text and the saved bytes both
// end on the last character.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, NoteRoundTrip,
    testing::Values(
        RoundTrip{"LoneLf", "note_lf.txt",
                  QString::fromUtf8("Пара в 10:15\nауд. 305\n\nКонсультация №2"),
                  Cp("Пара в 10:15\r\nауд. 305\r\n\r\nКонсультация №2")},
        RoundTrip{"AllBreaks", "note_breaks.txt", QString(),
                  QByteArray("a\r\nb\r\nc\r\nd\r\n\r\ne\r\n\r\nf\r\n")},
        // Cyrillic, Ukrainian letters, quotes, dash, tab, no final break
        RoundTrip{"Cyrillic", "note_cyrillic.txt", QString(), QByteArray()},
        // every byte but zero, CR and LF: no-break space, soft hyphen, 0x98, controls
        RoundTrip{"AllBytes", "note_all_bytes.txt", QString(), QByteArray()}),
    [](const auto& info) { return std::string(info.param.name); });

// One byte over MaxNoteBytes is too much. The window still opens with an empty memo, one error
// names the file, and the file keeps its size because nothing was saved over it.
TEST_F(NoteWindow, NoteTooLargeForTheEditorIsALoadingError)
{
    QByteArray huge(static_cast<qsizetype>(platform::MaxNoteBytes) + 1, 'x');
    WriteBytes(NoteFile(), huge);
    bool visible = false;
    QString memo = QStringLiteral("not looked at");
    Show([&](TFormNote& f) {
        visible = f.isVisible();
        memo = f.MemoText();
    });
    EXPECT_TRUE(visible);
    EXPECT_EQ(memo, QString());
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_EQ(dialogs.Messages[0].Text, QString::fromUtf8("Ошибка загрузки файла заметок:\r\n") +
                                            NoteFile() +
                                            QString::fromUtf8("\r\nфайл больше предела заметки в 16 МБ"
                                                              "\r\nЭту заметку лучше пересоздать ..."));
    EXPECT_EQ(dialogs.Messages[0].Type, MessageKind::Error);
    EXPECT_EQ(QFileInfo(NoteFile()).size(), huge.size());
}

// A failed save keeps the old note and the window open with the typed text.
TEST_F(NoteWindow, FailedSavesLoseNothing)
{
    // Each fault plants an old note or blocks the folder. It also names the file that must still
    // hold the old bytes afterwards.
    struct Fault {
        const char* name;
        std::function<void()> arrange;
        QString message;
        QString keptPath;  // the file that must stay as it was
    };
    const QByteArray old = Cp("старая заметка\r\n");
    // In the second fault a plain file stands where the NOTEs folder belongs, so making the folder
    // fails before any note is written.
    const std::vector<Fault> faults = {
        {"read-only note",
         [&] {
             WriteBytes(NoteFile(), old);
             QFile::setPermissions(NoteFile(), QFile::ReadOwner | QFile::ReadGroup);
         },
         QString::fromUtf8("Ошибка сохранения файла заметок:\r\n") + NoteFile() +
             QStringLiteral("\r\nPermission denied"),
         NoteFile()},
        {"notes folder is a file",
         [&] { WriteBytes(NotesDir(), old); },
         QString::fromUtf8("Ошибка создания директории заметок:\r\n") + NotesDir(), NotesDir()},
    };
    // Messages are cleared per case, so each case must produce exactly one Ok-button error of its
    // own.
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        dialogs.Messages.clear();
        fault.arrange();
        bool visible = false;
        QString memo;
        Show([&](TFormNote& f) {
            Child<platform::NoteMemo>(f, "MemoNote")->setPlainText(QString::fromUtf8("новый текст"));
            Child<QPushButton>(f, "BitBtnSaveNote")->click();
            visible = f.isVisible();
            memo = f.MemoText();
        });
        EXPECT_TRUE(visible);
        EXPECT_EQ(memo, QString::fromUtf8("новый текст"));
        ASSERT_EQ(dialogs.Messages.size(), 1u);
        EXPECT_EQ(dialogs.Messages[0].Text, fault.message);
        EXPECT_EQ(dialogs.Messages[0].Type, MessageKind::Error);
        EXPECT_EQ(dialogs.Messages[0].Buttons, platform::MessageButtons::Ok);
        EXPECT_EQ(ReadBytes(fault.keptPath), old);
        // Owner write permission comes back before the removals, so the next case starts with no
        // note and no NOTEs folder.
        QFile::setPermissions(fault.keptPath, QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(fault.keptPath);
        QDir(NotesDir()).removeRecursively();
    }
}

// Ways text comes into the memo, as the user's input arrives.
void TypeKey(QWidget* memo, const QString& text)
{
    // Key code 0 with only text makes the memo take this as typed characters, not as a command
    // key.
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QCoreApplication::sendEvent(memo, &key);
}

// A commit with no preedit text, as an input method delivers a finished character.
void Compose(QWidget* memo, const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(memo, &event);
}

// Goes through the application clipboard, replacing its contents, and then the memo's own paste().
void Paste(QPlainTextEdit* memo, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    memo->paste();
}

// A program folder the user made read-only gets no notes folder, as it gets
// no settings file: the folder error, nothing written, the text kept.
TEST_F(NoteWindow, ReadOnlyProgramFolderGetsNoNotesFolder)
{
    // The program folder keeps read and search rights but loses write, so making NOTEs inside it
    // fails.
    ASSERT_TRUE(QFile::setPermissions(dir.Path(), QFile::ReadOwner | QFile::ExeOwner));
    bool visible = false;
    Show([&](TFormNote& f) {
        Child<QPushButton>(f, "BitBtnSaveNote")->click();
        visible = f.isVisible();
    });
    // Rights come back before any check, so an ASSERT that returns early cannot leave the
    // temporary folder undeletable.
    QFile::setPermissions(dir.Path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(visible);
    EXPECT_FALSE(QFileInfo::exists(NotesDir()));
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_EQ(dialogs.Messages[0].Text, QString::fromUtf8("Ошибка создания директории заметок:\r\n") + NotesDir());
}

// What the memo shows is what the file keeps: characters the code page lacks
// turn into '?' as they come in, typed or pasted.
TEST_F(NoteWindow, MemoShowsAtOnceWhatTheFileWillKeep)
{
    // Typed ł becomes l and → becomes ->, each with its own warning naming the character; я is
    // stored as it is. The message count is checked right after typing, while messages still come
    // one per character.
    Show([this](TFormNote& f) {
        QPlainTextEdit* memo = Child<platform::NoteMemo>(f, "MemoNote");
        memo->clear();
        for (const char* typed : {"ł", "я", "→"})
            TypeKey(memo, QString::fromUtf8(typed));
        EXPECT_EQ(f.MemoText(), QString::fromUtf8("lя->"));
        // each replacement is said at once, naming the character
        ASSERT_EQ(dialogs.Messages.size(), 2u);
        EXPECT_TRUE(dialogs.Messages[0].Text.contains(QString::fromUtf8("ł заменён на l")));
        EXPECT_TRUE(dialogs.Messages[1].Text.contains(QString::fromUtf8("→ заменён на ->")));
        EXPECT_EQ(dialogs.Messages[1].Type, MessageKind::Warning);
        dialogs.Messages.clear();

        // a paste: emoji, Greek, a half, a line separator, a no-break space,
        // a zero character; one message names all that could not enter
        Paste(memo, QString::fromUtf8("😀α½") + QChar(QChar::LineSeparator) + QChar(QChar::Nbsp) +
                        QChar(0) + QStringLiteral("z"));
        // The emoji, α and the zero character are dropped and ½ becomes 1/2. The line separator
        // becomes a real block break, giving two blocks, and the no-break space stays, since
        // Windows-1251 holds it.
        const QString shown = QString::fromUtf8("lя->1/2\n") + QChar(QChar::Nbsp) + QStringLiteral("z");
        EXPECT_EQ(f.MemoText(), shown);
        EXPECT_EQ(memo->document()->blockCount(), 2);
        ASSERT_EQ(dialogs.Messages.size(), 1u);
        for (const char* named : {"😀 не вставлен", "α не вставлен", "½ заменён на 1/2"})
            EXPECT_TRUE(dialogs.Messages[0].Text.contains(QString::fromUtf8(named))) << named;

        // Saving and reading back must give exactly the shown text, so nothing was turned into '?'
        // between the memo and the file.
        Child<QPushButton>(f, "BitBtnSaveNote")->click();
        QString reread;
        EXPECT_TRUE(platform::ReadNoteFile(platform::FromStd(state.NoteFileName), reread));
        EXPECT_EQ(reread, shown);
        EXPECT_FALSE(reread.contains(QLatin1Char('?')));  // no '?' that was not typed

        // undo takes the paste back with its replacements
        memo->undo();
        EXPECT_EQ(f.MemoText(), QString::fromUtf8("lя->"));
    });
}

// The closest form a note keeps of a character Windows-1251 lacks.
TEST(NoteCharacters, ClosestFormOrNothing)
{
    // Arrows, fractions, comparison signs and ligatures become ASCII sequences, and accented Latin
    // letters lose their marks. Characters the code page holds (я, €, №) stay as they are;
    // characters with no close form give empty text.
    const std::pair<const char*, const char*> cases[] = {
        {"→", "->"}, {"←", "<-"}, {"⇒", "=>"}, {"½", "1/2"}, {"¼", "1/4"}, {"é", "e"}, {"Ä", "A"},
        {"ł", "l"},  {"ß", "ss"}, {"ﬁ", "fi"}, {"²", "2"},  {"−", "-"},  {"≤", "<="}, {"×", "x"},
        {"я", "я"},  {"€", "€"},  {"№", "№"},  {"😀", ""},  {"α", ""},   {"中", ""},
    };
    for (const auto& [c, closest] : cases) {
        const QString text = QString::fromUtf8(c);
        EXPECT_EQ(platform::Cp1251Closest(text.toUcs4().front()), QString::fromUtf8(closest)) << c;
        // the closest form is always text the code page holds
        EXPECT_EQ(platform::FromCp1251(platform::ToCp1251(QString::fromUtf8(closest))), QString::fromUtf8(closest))
            << c;
    }
    QStringList changed;
    // StoredNoteText applies the same mapping to a whole string. It lists each changed character
    // once, so → occurs twice but is listed once, in order of first appearance.
    EXPECT_EQ(platform::StoredNoteText(QString::fromUtf8("a→b😀c→"), &changed), QStringLiteral("a->bc->"));
    EXPECT_EQ(changed, QStringList({QString::fromUtf8("→"), QString::fromUtf8("😀")}));
}

// Undo and redo step through the replaced text as through any other: they
// never bring back a character the file cannot keep and never lose their way.
TEST_F(NoteWindow, UndoAndRedoWorkAcrossReplacedCharacters)
{
    struct Way {
        const char* name;
        std::function<void(QPlainTextEdit*, const QString&)> enter;
    };
    // The same three pieces are entered by each of the three input paths.
    const std::vector<Way> ways = {
        {"typed", [](QPlainTextEdit* m, const QString& t) { TypeKey(m, t); }},
        {"input method", [](QPlainTextEdit* m, const QString& t) { Compose(m, t); }},
        {"pasted", [](QPlainTextEdit* m, const QString& t) { Paste(m, t); }},
    };
    // Static because the handler must be a captureless lambda to convert to QtMessageHandler, so
    // it can only reach static storage.
    static QStringList warnings;
    warnings.clear();
    // Every Qt log message during the undo and redo runs is collected, and the old handler is
    // restored after the loop. Any message, a warning from the undo stack included, fails the
    // test.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Show([&](TFormNote& f) {
            QPlainTextEdit* memo = Child<platform::NoteMemo>(f, "MemoNote");
            // The memo and its undo history are both emptied, so the undo walk below starts from a
            // known history.
            memo->clear();
            memo->document()->clearUndoRedoStacks();
            // The emoji is dropped, so the three pieces give "ab".
            for (const char* piece : {"a", "😀", "b"})
                way.enter(memo, QString::fromUtf8(piece));
            ASSERT_EQ(f.MemoText(), QStringLiteral("ab"));

            QStringList seen;
            // Undo runs until nothing is left, at most 10 steps, so a stack that never empties
            // cannot hang the test. Every intermediate text must be a prefix of "ab", such as "",
            // "a" or "ab", so no dropped character comes back.
            while (memo->document()->isUndoAvailable() && seen.size() < 10) {
                memo->undo();
                seen << f.MemoText();
            }
            EXPECT_EQ(f.MemoText(), QString());
            for (const QString& text : seen)
                EXPECT_TRUE(QStringLiteral("ab").startsWith(text)) << text.toStdString();
            // Redo to the end must give "ab" again, with no emoji or '?'.
            while (memo->document()->isRedoAvailable())
                memo->redo();
            EXPECT_EQ(f.MemoText(), QStringLiteral("ab"));
        });
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings, QStringList());
}

// Shift+Enter starts a new line like Enter: the file knows no other break.
TEST_F(NoteWindow, ShiftEnterStartsANewLine)
{
    // Shift+Enter carries the text "\r" and must split the block, giving two blocks rather than a
    // line separator inside one.
    Show([](TFormNote& f) {
        QPlainTextEdit* memo = Child<platform::NoteMemo>(f, "MemoNote");
        memo->clear();
        TypeKey(memo, QStringLiteral("a"));
        QKeyEvent shiftEnter(QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(memo, &shiftEnter);
        TypeKey(memo, QStringLiteral("b"));
        EXPECT_EQ(memo->document()->blockCount(), 2);
        EXPECT_EQ(f.MemoText(), QStringLiteral("a\nb"));
    });
}

TEST_F(NoteWindow, LayoutOfTheWindow)
{
    // The window must have close, minimise and maximise buttons.
    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);  // closing asks about a changed text
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("  Текущие заметки к выбранному дню"));
    QPlainTextEdit* memo = Child<platform::NoteMemo>(form, "MemoNote");
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(memo->tabChangesFocus());
    // Geometry, font and scroll settings of the memo. Wrapping is off, so lines wider than the
    // memo scroll sideways instead of breaking.
    EXPECT_EQ(memo->geometry(), QRect(16, 48, 593, 361));
    EXPECT_EQ(memo->font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(memo->font().pointSize(), 9);

    // The note window opens at this place and size: the client area of a 628 x 484 frame.
    EXPECT_EQ(form.pos(), QPoint(428, 107));
    EXPECT_EQ(form.size(), QSize(620, 457));
    EXPECT_EQ(form.font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(form.font().pointSize(), 8);
    EXPECT_FALSE(form.windowIcon().isNull());
    QLabel* label = Child<QLabel>(form, "Label1");
    EXPECT_EQ(label->geometry(), QRect(9, 8, 600, 33));
    EXPECT_TRUE(label->wordWrap());
    EXPECT_EQ(label->text(),
              QString::fromUtf8("При выпронении Copy/Paste из внешнего окна до выполнения Copy обязательно "
                                "установите клавиатуру на ввод русского (украинского) текста.  Не "
                                "рекомендуется вводить строки шире, чем ширина окна редактора заметок."));

    struct Button {
        QPushButton* button;
        const char* text;
        QRect geometry;
    };
    // The three buttons are 160 by 25 on one row, their left edges 208 apart: 24, 232, 440.
    const std::vector<Button> buttons = {
        {Child<QPushButton>(form, "BitBtnSaveNote"), "Сохранить изменения", QRect(24, 424, 160, 25)},
        {Child<QPushButton>(form, "BitBtnCloseNote"), "Закрыть заметку", QRect(232, 424, 160, 25)},
        {Child<QPushButton>(form, "BitBtnPrintNone"), "Распечатать заметку", QRect(440, 424, 160, 25)}};
    for (const Button& b : buttons) {
        EXPECT_EQ(b.button->text(), QString::fromUtf8(b.text));
        EXPECT_EQ(b.button->geometry(), b.geometry) << b.text;
        EXPECT_EQ(b.button->iconSize(), QSize(16, 16));
        EXPECT_FALSE(b.button->icon().isNull()) << b.text;
    }

    // Tab order: the memo, then the three buttons from left to right; the
    // memo has the focus when the window opens.
    std::vector<QWidget*> tabStops;
    // The focus chain is walked from the memo round to itself, keeping direct children of the form
    // that take Tab focus. The label takes no Tab focus, and the memo's scroll bars are its own
    // children, not the form's, so only the buttons should remain.
    for (QWidget* w = memo->nextInFocusChain(); w != memo; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus && w->parentWidget() == &form)
            tabStops.push_back(w);
    EXPECT_EQ(tabStops, (std::vector<QWidget*>{Child<QPushButton>(form, "BitBtnSaveNote"), Child<QPushButton>(form, "BitBtnCloseNote"),
                                               Child<QPushButton>(form, "BitBtnPrintNone")}));
    // The focus is read while the window is shown; closing first would lose it.
    QWidget* focused = nullptr;
    Show([&](TFormNote& f) {
        focused = f.focusWidget();
        Child<QPushButton>(f, "BitBtnCloseNote")->click();
    });
    EXPECT_EQ(focused, memo);
}

// ---------------------------------------------------------------- printing

class NotePrint : public NoteWindow {
protected:
    // The scripted print path points at a PDF in the temporary program folder.
    void SetUp() override
    {
        NoteWindow::SetUp();
        pdf = dir.File(QStringLiteral("note.pdf"));
        dialogs.PdfPath = pdf;
    }

    // Prints `text` from the window; the pages as pdftotext reads them.
    QStringList Print(const QString& text)
    {
        // Sets the memo text, presses print and expects the window to stay open. It returns no
        // pages when no PDF was produced.
        bool visible = false;
        Show([&](TFormNote& f) {
            Child<platform::NoteMemo>(f, "MemoNote")->setPlainText(text);
            Child<QPushButton>(f, "BitBtnPrintNone")->click();
            visible = f.isVisible();
        });
        EXPECT_TRUE(visible) << "printing closed the window";
        if (!QFileInfo::exists(pdf))
            return {};
        QProcess p;
        // pdftotext with -layout writes the text to standard output; the run may take up to 30
        // seconds.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(30000));
        // Every page ends in a form feed, so N pages split into N + 1 parts, the last one empty.
        QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
        pages.removeLast();  // every page ends with a form feed
        QFile::remove(pdf);
        return pages;
    }

    // Lines after which the printing position reaches the page break, as the
    // layout defines it: top margin T = 5 line heights + 100, each line
    // advances its height + 20, the page closes at page height - T.
    int LinesToPageBreak()
    {
        // The default printer and canvas are set up as the printout sets them, so the measured
        // heights match the printed ones.
        platform::Printer& printer = platform::DefaultPrinter();
        printer.QtPrinter().setOutputFormat(QPrinter::PdfFormat);
        printer.QtPrinter().setOutputFileName(pdf);
        platform::Canvas& canvas = printer.Canvas();
        canvas.SetFontName(QStringLiteral("Tachoma"));
        canvas.SetFontSize(10);
        const int top = 5 * canvas.TextHeight(QStringLiteral("1")) + 100;
        const int advance = canvas.TextHeight(QStringLiteral("x")) + 20;
        int n = 1;
        // n starts at 1 and grows while the next position stays above the bottom margin. With top
        // 200, advance 50 and page height 1000 the bound is 800: at n = 11, 750 < 800 and n
        // becomes 12; at n = 12, 800 is not below 800, so 12 is returned.
        while (top + n * advance < printer.PageHeight() - top)
            ++n;
        return n;
    }

    // "line1" to "lineN" joined by breaks, with no break after the last, so N lines print.
    static QString Lines(int n)
    {
        QStringList lines;
        for (int i = 1; i <= n; ++i)
            lines << QStringLiteral("line%1").arg(i);
        return lines.join(QLatin1Char('\n'));
    }

    QString pdf;
};

TEST_F(NotePrint, ShortNoteFitsOnOnePageWithoutFooter)
{
    // Three lines stay on one page. Neither the "Стр." footer nor the tilde rule appears, so both
    // are printed only at a page break.
    const QStringList pages = Print(QString::fromUtf8("Первая\nвторая\nтретья\n"));
    ASSERT_EQ(pages.size(), 1);
    for (const char* line : {"Первая", "вторая", "третья"})
        EXPECT_TRUE(pages[0].contains(QString::fromUtf8(line))) << line;
    EXPECT_FALSE(pages[0].contains(QString::fromUtf8("Стр.")));
    EXPECT_FALSE(pages[0].contains(QLatin1Char('~')));
}

// A printer that cannot start the document is told by the print button;
// the window stays open with its text and the next print works.
TEST_F(NotePrint, PrinterFailureIsShownAndTheWindowStays)
{
    // The PDF path points into a folder that does not exist, so the printer cannot start the
    // document.
    dialogs.PdfPath = dir.File(QStringLiteral("no such folder/note.pdf"));
    EXPECT_TRUE(Print(QString::fromUtf8("Первая\n")).isEmpty());
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_EQ(dialogs.Messages[0].Text, "Printer is not ready: the document cannot be started");
    EXPECT_EQ(dialogs.Messages[0].Type, MessageKind::Error);
    // The printer must not be left inside a document after the failure, or the next print could
    // not start.
    EXPECT_FALSE(platform::DefaultPrinter().Printing());

    dialogs.PdfPath = pdf;
    // The next print gives one page, and no new message is added to the one from the failure.
    EXPECT_EQ(Print(QString::fromUtf8("Первая\n")).size(), 1);
    EXPECT_EQ(dialogs.Messages.size(), 1u);
}

TEST_F(NotePrint, LastLineAtThePageBreakGivesFooterAndAnEmptyPage)
{
    // More than 10 lines per page shows that a real page size was measured before the cases below
    // rely on n.
    const int n = LinesToPageBreak();
    ASSERT_GT(n, 10);

    QStringList pages = Print(Lines(n - 1));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("line%1").arg(n - 1)));
    EXPECT_FALSE(pages[0].contains(QString::fromUtf8("Стр.")));

    // With exactly n lines the last one reaches the break, so page one gets the rule and "Стр.1",
    // and an empty second page follows.
    pages = Print(Lines(n));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("line%1").arg(n)));
    // the rule of 80 '~' may run off the right edge of the paper
    EXPECT_TRUE(pages[0].contains(QString(40, QLatin1Char('~'))));
    EXPECT_TRUE(pages[0].contains(QString::fromUtf8("Стр.1")));
    EXPECT_EQ(pages[1].trimmed(), QString());

    // one more line goes to the second page, which has no footer
    pages = Print(Lines(n + 1));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[1].contains(QStringLiteral("line%1").arg(n + 1)));
    EXPECT_FALSE(pages[1].contains(QString::fromUtf8("Стр.")));
}

// The calls behind the page: margins from the measured 10-point "Tachoma",
// each line advancing its height + 20, the footer below the line that
// reached the break, every page filled first.
TEST_F(NotePrint, PageIsLaidOutFromTheMeasuredFont)
{
    const int n = LinesToPageBreak();
    platform::Printer& printer = platform::DefaultPrinter();
    std::vector<platform::CanvasOp> ops;
    // The recorder is set only around this print and removed right after, so later tests record
    // nothing.
    printer.Canvas().SetRecorder(&ops);
    Print(Lines(n + 1));
    printer.Canvas().SetRecorder(nullptr);

    platform::Canvas& canvas = printer.Canvas();
    // The canvas still has the font the printout chose, so the measures below match the printed
    // ones.
    EXPECT_EQ(canvas.FontName(), QStringLiteral("Tachoma"));
    EXPECT_EQ(canvas.FontSize(), 10);
    const int top = 5 * canvas.TextHeight(QStringLiteral("1")) + 100;
    const int left = 4 * canvas.TextWidth(QStringLiteral("W"));
    const int advance = canvas.TextHeight(QStringLiteral("x")) + 20;
    // The page rectangle each page is filled with before anything is drawn on it.
    const QVector<int> page{0, 0, printer.PageWidth(), printer.PageHeight()};

    // Expected ops: one fill per page (2), n + 1 text lines, the rule and the footer.
    ASSERT_EQ(ops.size(), static_cast<size_t>(n + 1 + 2 + 2));
    size_t i = 0;
    EXPECT_EQ(ops[i].Name, QStringLiteral("FillRect"));
    EXPECT_EQ(ops[i++].Args, page);
    for (int k = 1; k <= n; ++k, ++i) {
        EXPECT_EQ(ops[i].Text, QStringLiteral("line%1").arg(k));
        // Line k is drawn at top + (k - 1) × advance, all at the left margin of four widths of
        // "W".
        EXPECT_EQ(ops[i].Args, (QVector<int>{left, top + (k - 1) * advance})) << k;
        EXPECT_EQ(ops[i].FontName, QStringLiteral("Tachoma"));
        EXPECT_EQ(ops[i].FontSize, 10);
    }
    EXPECT_EQ(ops[i].Text, kRule);
    EXPECT_EQ(ops[i++].Args, (QVector<int>{left, top + n * advance}));
    EXPECT_EQ(ops[i].Text, QString::fromUtf8("Стр.1"));
    // The footer sits one advance below the rule, which sits one advance below line n.
    EXPECT_EQ(ops[i++].Args, (QVector<int>{left, top + (n + 1) * advance}));
    EXPECT_EQ(ops[i].Name, QStringLiteral("FillRect"));
    EXPECT_EQ(ops[i++].Args, page);
    EXPECT_EQ(ops[i].Text, QStringLiteral("line%1").arg(n + 1));
    // The second page starts again at the top margin.
    EXPECT_EQ(ops[i].Args, (QVector<int>{left, top}));
}

TEST_F(NotePrint, EmptyNotePrintsOneEmptyPage)
{
    // Empty text still prints one page, with nothing on it.
    const QStringList pages = Print(QString());
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].trimmed(), QString());
}

TEST_F(NotePrint, CancelledDialogPrintsNothing)
{
    // A false answer cancels the print dialog. The dialog is shown once and no PDF is written.
    dialogs.PrintAnswers.push_back(false);
    EXPECT_TRUE(Print(QStringLiteral("text")).isEmpty());
    EXPECT_EQ(dialogs.PrintCount, 1);
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

// ---------------------------------------------------------------- grid commands

class NoteCommands : public testing::Test {
protected:
    void SetUp() override
    {
        // The clock is fixed at 10 March 2025, so the calendar opens on March 2025 and the note
        // paths below are known.
        platform::SetNowProvider([] { return QDateTime(QDate(2025, 3, 10), QTime(12, 0)); });
        main = std::make_unique<TForm1>(state);
        note = std::make_unique<TFormNote>(state);
        // The note window is given to the main form; the first argument is passed as null.
        main->SetOtherWindows(nullptr, note.get());
        grid = Child<platform::StringGrid>(*main, "StringGrid1");
        // Messages from building the forms are dropped, so each test counts only its own.
        dialogs.Messages.clear();
        Current("5");
    }
    void TearDown() override
    {
        // The windows are destroyed in reverse order of creation, and the default clock comes back
        // for later tests.
        note.reset();
        main.reset();
        platform::SetNowProvider({});
    }

    // Makes the cell of `day` current; its column and row.
    QPoint Current(const char* day)
    {
        const QPoint cell = CellOf(day);
        grid->SetCurrentCell(cell.x(), cell.y());
        return cell;
    }
    QPoint CellOf(const char* day) const
    {
        // Index 0 is skipped in both directions. A cell matches on the bare day number or on the
        // number with the " #" marker; no match records a failure and gives (1, 1).
        for (int c = 1; c < grid->ColCount(); ++c)
            for (int r = 1; r < grid->RowCount(); ++r)
                if (grid->Cells(c, r) == QLatin1String(day) ||
                    grid->Cells(c, r) == QLatin1String(day) + QStringLiteral(" #"))
                    return {c, r};
        ADD_FAILURE() << "no cell for day " << day;
        return {1, 1};
    }
    QString CellText(const char* day) const
    {
        const QPoint p = CellOf(day);
        return grid->Cells(p.x(), p.y());
    }
    // Note paths use year-month-day with no zero padding, under NOTEs in the program folder.
    QString NoteOf5th() const { return dir.File(QStringLiteral("NOTEs/2025-3-5.txt")); }
    QString DeleteQuestion(const QString& path) const
    {
        return QString::fromUtf8("Вы собираетесь УДАЛИТЬ заметку:\r\n") + path +
               QString::fromUtf8("\r\nВЫПОЛНЯТЬ?");
    }

    TempProgramDir dir;
    ScriptedDialogs dialogs;
    TProgramState state;
    std::unique_ptr<TForm1> main;
    std::unique_ptr<TFormNote> note;
    platform::StringGrid* grid = nullptr;
};

TEST_F(NoteCommands, MakeNotePathDropsTheMarker)
{
    // The cell text, with or without the marker, gives the same day, month, year and path.
    for (const char* cell : {"5", "5 #"}) {
        state.NoteDay = cell;
        main->Calendar().MakeNotePath();
        EXPECT_EQ(state.NoteDay, "5");
        EXPECT_EQ(state.NoteMonth, "3");
        EXPECT_EQ(state.NoteYear, "2025");
        EXPECT_EQ(platform::FromStd(state.NoteFileName), NoteOf5th());
    }
}

TEST_F(NoteCommands, MarkerFollowsTheFileAfterTheWindowCloses)
{
    // Opening and closing without saving leaves no file and no marker.
    dialogs.ModalScripts.push_back([](QWidget* w) {
        Child<QPushButton>(*w, "BitBtnCloseNote")->click();
    });
    main->Calendar().PUMenuOpenClick();
    EXPECT_EQ(CellText("5"), QStringLiteral("5"));
    EXPECT_FALSE(QFileInfo::exists(NoteOf5th()));

    // Saving creates the file, and the cell gains the " #" marker when the window closes.
    dialogs.ModalScripts.push_back([](QWidget* w) {
        Child<QPushButton>(*w, "BitBtnSaveNote")->click();
    });
    main->Calendar().PUMenuOpenClick();
    EXPECT_EQ(CellText("5"), QStringLiteral("5 #"));
    EXPECT_TRUE(platform::FileExists(NoteOf5th()));

    // opened from the marked cell and closed: the note and the marker stay
    dialogs.ModalScripts.push_back([](QWidget* w) {
        auto* f = static_cast<TFormNote*>(w);
        EXPECT_TRUE(f->MemoText().startsWith(QString::fromUtf8("            ЗАМЕТКИ К 5-3-2025")));
        Child<QPushButton>(*f, "BitBtnCloseNote")->click();
    });
    main->Calendar().PUMenuOpenClick();
    EXPECT_EQ(CellText("5"), QStringLiteral("5 #"));
    EXPECT_EQ(dialogs.ModalCount, 3);
    EXPECT_TRUE(dialogs.Messages.empty());
}

TEST_F(NoteCommands, DeleteAsksFirst)
{
    WriteBytes(NoteOf5th(), QByteArray("note"));
    // Redrawing the month makes the note planted after construction show its marker; the current
    // cell is then set again.
    main->Calendar().ShowMonth(grid, state.SelMonth);
    Current("5");
    ASSERT_EQ(CellText("5"), QStringLiteral("5 #"));

    // No, or a dismissed question with no answer, keeps both the file and the marker; only Yes
    // deletes.
    for (MessageResult answer : {MessageResult::No, MessageResult::None}) {
        dialogs.Answers.push_back(answer);
        main->Calendar().PUMenuDeleteClick();
        EXPECT_TRUE(platform::FileExists(NoteOf5th()));
        EXPECT_EQ(CellText("5"), QStringLiteral("5 #"));
    }
    dialogs.Answers.push_back(MessageResult::Yes);
    main->Calendar().PUMenuDeleteClick();
    EXPECT_FALSE(QFileInfo::exists(NoteOf5th()));
    EXPECT_EQ(CellText("5"), QStringLiteral("5"));

    // All three questions are the same Yes/No confirmation naming the note file.
    ASSERT_EQ(dialogs.Messages.size(), 3u);
    for (const auto& m : dialogs.Messages) {
        EXPECT_EQ(m.Text, DeleteQuestion(NoteOf5th()));
        EXPECT_EQ(m.Type, MessageKind::Confirmation);
        EXPECT_EQ(m.Buttons, platform::MessageButtons::YesNo);
    }

    // a day without a note still asks; Yes leaves the bare number
    Current("6");
    dialogs.Answers.push_back(MessageResult::Yes);
    main->Calendar().PUMenuDeleteClick();
    ASSERT_EQ(dialogs.Messages.size(), 4u);
    EXPECT_EQ(dialogs.Messages[3].Text, DeleteQuestion(dir.File(QStringLiteral("NOTEs/2025-3-6.txt"))));
    EXPECT_EQ(CellText("6"), QStringLiteral("6"));
}

// Sets or clears the immutable flag (as chattr does); false where the file
// system or the user's rights do not allow it.
bool SetImmutable(const QString& path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// A note that cannot be deleted keeps its marker, and the user is told
// which file and why.
TEST_F(NoteCommands, FailedDeleteNamesTheFileAndTheReason)
{
    struct Case {
        const char* name;
        std::function<bool()> protect;  // false: not possible here
        std::function<void()> unprotect;
        int error;
    };
    const QString notes = dir.File(QStringLiteral("NOTEs"));
    // Each case blocks the deletion its own way and gives the error number the message must
    // report.
    const std::vector<Case> cases = {
        {"read-only note", [&] { return QFile::setPermissions(NoteOf5th(), QFile::ReadOwner); },
         [&] { QFile::setPermissions(NoteOf5th(), QFile::ReadOwner | QFile::WriteOwner); }, EACCES},
        {"read-only notes folder",
         [&] { return QFile::setPermissions(notes, QFile::ReadOwner | QFile::ExeOwner); },
         [&] { QFile::setPermissions(notes, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); },
         EACCES},
        {"immutable note", [&] { return SetImmutable(NoteOf5th(), true); },
         [&] { SetImmutable(NoteOf5th(), false); }, EPERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(NoteOf5th(), QByteArray("note"));
        // A protection this system does not allow is reported on standard output and the case is
        // skipped, not failed.
        if (!c.protect()) {
            std::printf("%s: not possible here, left out\n", c.name);
            continue;
        }
        main->Calendar().ShowMonth(grid, state.SelMonth);
        Current("5");
        dialogs.Messages.clear();
        dialogs.Answers.push_back(MessageResult::Yes);
        main->Calendar().PUMenuDeleteClick();
        // Protection is lifted before the checks, so a failing ASSERT cannot leave a file the
        // temporary folder cannot remove.
        c.unprotect();
        EXPECT_EQ(ReadBytes(NoteOf5th()), QByteArray("note"));
        EXPECT_EQ(CellText("5"), QStringLiteral("5 #"));
        // The first message is the delete question; the second is the error with the system text
        // for the case's error number.
        ASSERT_EQ(dialogs.Messages.size(), 2u);
        EXPECT_EQ(dialogs.Messages[1].Text, QString::fromUtf8("Ошибка удаления файла заметок:\r\n") +
                                                NoteOf5th() + QStringLiteral("\r\n") +
                                                platform::SystemErrorText(c.error));
        EXPECT_EQ(dialogs.Messages[1].Type, MessageKind::Error);
        EXPECT_EQ(dialogs.Messages[1].Buttons, platform::MessageButtons::Ok);
    }
}

// A right click makes the day under the mouse current before the menu opens,
// so the command acts on that day.
TEST_F(NoteCommands, RightClickActsOnTheDayUnderTheMouse)
{
    Current("5");
    const QPoint other = CellOf("12");
    const QRect rect = grid->visualRect(grid->model()->index(other.y(), other.x()));
    // The menu event is aimed at the centre of day 12's cell and sent to the viewport, which
    // receives the mouse there.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, rect.center(), grid->viewport()->mapToGlobal(rect.center()));
    QCoreApplication::sendEvent(grid->viewport(), &menu);
    EXPECT_EQ(QPoint(grid->Col(), grid->Row()), other);
    EXPECT_TRUE(main->Calendar().PopupMenuNotes()->isVisible());
    main->Calendar().PopupMenuNotes()->close();

    // The delete action is triggered from the menu, and the question must name day 12's note, not
    // day 5's.
    dialogs.Answers.push_back(MessageResult::No);
    main->Calendar().PUMenuDelete()->trigger();
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_EQ(dialogs.Messages[0].Text, DeleteQuestion(dir.File(QStringLiteral("NOTEs/2025-3-12.txt"))));
    // Enter in the question answers No
    EXPECT_EQ(dialogs.Messages[0].Default, MessageResult::No);
}

TEST_F(NoteCommands, EmptyCellDoesNothing)
{
    // March 2025 begins on a Saturday: Monday of the first column is empty
    grid->SetCurrentCell(1, 1);
    // The first cell of the first row holds no day.
    ASSERT_EQ(grid->Cells(1, 1), QString());
    // Both commands return at once on an empty cell: no window, no question, and the cell stays
    // empty.
    main->Calendar().PUMenuOpenClick();
    main->Calendar().PUMenuDeleteClick();
    EXPECT_EQ(dialogs.ModalCount, 0);
    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_EQ(grid->Cells(1, 1), QString());
}

}  // namespace
