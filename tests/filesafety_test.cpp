// SPDX-License-Identifier: GPL-3.0-or-later
// What keeps a save from losing what the user had: the snapshot that sees
// a file changed by another process, the removal of leftover temporary
// files, the zero byte that cuts a note short, the long lines the note
// editor shows in pieces, and the fault shim that makes a save's system
// calls fail in a real child process.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include "platform/FileSnapshot.h"
#include "platform/Files.h"
#include "model/MainData.h"
#include "platform/NoteFile.h"
#include "platform/NoteMemo.h"
#include "ScriptedDialogs.h"
#include "platform/TempFiles.h"
#include "TempProgramDir.h"
#include "ui/UnitNote.h"
#include "Widgets.h"
#include "TestFiles.h"

namespace {

using testfiles::Native;
using testfiles::WriteBytes;
using testfiles::ReadBytes;

using platform::FileChange;
using platform::FileSnapshot;

// Sets the modification time of `path` (not following a link) to `age`
// seconds ago.
void MakeOld(const QString& path, int age)
{
    struct timeval times[2];
    ::gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= age;
    times[1] = times[0];
    ASSERT_EQ(::lutimes(Native(path).constData(), times), 0) << path.toStdString();
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

struct HelperRun {
    int exitCode = -1;
    bool crashed = false;
    QString output;
};

// Runs the test helper as a child process, with the fault shim loaded and
// the given fault variables set.
HelperRun RunHelper(const QStringList& args, const QStringList& faults = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!faults.isEmpty())
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(GODNIK_FAULT_SHIM));
    for (const QString& fault : faults)
        env.insert(fault.section(QLatin1Char('='), 0, 0), fault.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(GODNIK_TEST_HELPER), args);
    EXPECT_TRUE(process.waitForFinished(30000));
    HelperRun run;
    run.crashed = process.exitStatus() == QProcess::CrashExit;
    run.exitCode = process.exitCode();
    run.output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    return run;
}

// ---------------------------------------------------------------- snapshot

class Snapshot : public testing::Test {
protected:
    QString File() const { return dir.filePath(QStringLiteral("2026-12-7.txt")); }
    QTemporaryDir dir;
};

TEST_F(Snapshot, AbsentFileStaysAbsentOrIsCreated)
{
    const FileSnapshot absent = FileSnapshot::Absent();
    EXPECT_FALSE(absent.Existed());
    EXPECT_EQ(absent.Compare(File()), FileChange::Unchanged);
    // A folder in the file's place holds no text to lose.
    ASSERT_TRUE(QDir().mkdir(File()));
    EXPECT_EQ(absent.Compare(File()), FileChange::Unchanged);
    ASSERT_TRUE(QDir().rmdir(File()));
    WriteBytes(File(), QByteArray());  // an empty file is a note too
    EXPECT_EQ(absent.Compare(File()), FileChange::Created);
}

TEST_F(Snapshot, SeesEveryChangeOfContentAndNothingElse)
{
    const QByteArray loaded = "ORIGINAL\r\n";
    struct Case {
        const char* name;
        std::function<void(const QString&)> change;
        FileChange expected;
    };
    const std::vector<Case> cases = {
        {"untouched", [](const QString&) {}, FileChange::Unchanged},
        // Rewritten in place at once: same size, same inode, and the time
        // stamp may well be the same too.
        {"same size rewritten in place",
         [](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_EQ(f.write("ORIGINAX"), 8);
         },
         FileChange::Changed},
        {"longer", [](const QString& p) { WriteBytes(p, "ORIGINAL\r\nA-EDIT"); }, FileChange::Changed},
        {"emptied", [](const QString& p) { WriteBytes(p, QByteArray()); }, FileChange::Changed},
        {"removed", [](const QString& p) { ASSERT_TRUE(QFile::remove(p)); }, FileChange::Removed},
        {"a folder now",
         [](const QString& p) {
             ASSERT_TRUE(QFile::remove(p));
             ASSERT_TRUE(QDir().mkdir(p));
         },
         FileChange::Changed},
        {"a FIFO now",
         [](const QString& p) {
             ASSERT_TRUE(QFile::remove(p));
             ASSERT_EQ(::mkfifo(Native(p).constData(), 0644), 0);
         },
         FileChange::Changed},
        // The same content saved anew (a new inode) or only touched is no
        // change of the note.
        {"same content saved anew",
         [](const QString& p) { ASSERT_TRUE(platform::WriteWholeFile(p, "ORIGINAL\r\n")); },
         FileChange::Unchanged},
        {"touched", [](const QString& p) { MakeOld(p, 3600); }, FileChange::Unchanged},
        {"permissions changed",
         [](const QString& p) { ASSERT_EQ(::chmod(Native(p).constData(), 0600), 0); },
         FileChange::Unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(File()).removeRecursively();
        QFile::remove(File());
        WriteBytes(File(), loaded);
        const FileSnapshot snapshot = FileSnapshot::Loaded(loaded);
        c.change(File());
        EXPECT_EQ(snapshot.Compare(File()), c.expected);
    }
}

TEST_F(Snapshot, LoadedNoteSeesASaveByAnotherProcess)
{
    WriteBytes(File(), "ORIGINAL\r\n");
    const std::optional<platform::LoadedNote> note = platform::LoadNoteFile(File());
    ASSERT_TRUE(note);
    EXPECT_EQ(note->Snapshot.Compare(File()), FileChange::Unchanged);
    // The other copy of the program saves the same note, same size.
    const HelperRun other = RunHelper({QStringLiteral("save"), File(), QStringLiteral("ORIGINA\n\n\n")});
    ASSERT_EQ(other.output, QStringLiteral("saved"));
    EXPECT_EQ(note->Snapshot.Compare(File()), FileChange::Changed);
    // After its own save a window takes the snapshot anew.
    EXPECT_EQ(FileSnapshot::Loaded(ReadBytes(File())).Compare(File()), FileChange::Unchanged);
}

// ---------------------------------------------------------------- zero byte

TEST(ZeroByte, TellsAfterHowManyCharactersTheTextEnds)
{
    struct Case {
        QByteArray bytes;
        std::optional<qsizetype> expected;
    };
    const std::vector<Case> cases = {
        {QByteArray(), std::nullopt},
        {"text\r\nmore", std::nullopt},
        {QByteArray("\0tail", 5), 0},
        {QByteArray("ab\r\n\0tail", 9), 3},   // "ab\n"
        {QByteArray("ab\r\0\n", 5), 3},       // a lone CR before it is a line end
        {QByteArray("\xC0\xE1\0\0", 4), 2},   // two Cyrillic letters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(platform::NoteZeroByteAt(c.bytes), c.expected);
        if (c.expected)
            EXPECT_EQ(platform::NoteTextFromBytes(c.bytes).size(), *c.expected);
    }
}

TEST(ZeroByte, LoadingTheFixtureKeepsTheReaderAndTellsWhereItStopped)
{
    const QString path = QStringLiteral(GODNIK_FIXTURES "/note_nul.txt");
    QString plain;
    ASSERT_TRUE(platform::ReadNoteFile(path, plain));
    EXPECT_EQ(plain, QString::fromUtf8("До нуля\nвторая"));
    const std::optional<platform::LoadedNote> note = platform::LoadNoteFile(path);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->Text, plain);
    EXPECT_EQ(note->ZeroByteAfter, 14);  // "До нуля", the line break, "вторая"
    EXPECT_EQ(note->Snapshot.Compare(path), FileChange::Unchanged);

    const QString clean = QStringLiteral(GODNIK_FIXTURES "/note_cyrillic.txt");
    const std::optional<platform::LoadedNote> other = platform::LoadNoteFile(clean);
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->ZeroByteAfter);
    EXPECT_FALSE(platform::LoadNoteFile(QStringLiteral(GODNIK_FIXTURES "/no_such_note.txt")));
}

// ---------------------------------------------------------------- note window

// The note window on the note of 7 December 2026, whose file another
// process (the test helper) may save while the window is open.
class NoteWindowFile : public testing::Test {
protected:
    void SetUp() override
    {
        state.ExeDir = platform::ToStd(dir.Path());
        state.NoteDay = "7";
        state.NoteMonth = "12";
        state.NoteYear = "2026";
        state.NoteFileName = NotePath(state.ExeDir, state.NoteYear, state.NoteMonth, state.NoteDay);
        ASSERT_TRUE(QDir().mkpath(dir.File(QStringLiteral("NOTEs"))));
    }
    QString File() const { return platform::FromStd(state.NoteFileName); }

    void Show(std::function<void(TFormNote&)> script)
    {
        dialogs.ModalScripts.push_back([&, script](QWidget*) { script(form); });
        platform::Dialogs().ShowModal(&form);
    }
    static void Type(TFormNote& f, const QString& text)
    {
        auto* memo = Child<platform::NoteMemo>(f, "MemoNote");
        memo->moveCursor(QTextCursor::End);
        QTest::keyClicks(memo, text);
    }
    static void Save(TFormNote& f) { Child<QPushButton>(f, "BitBtnSaveNote")->click(); }

    TempProgramDir dir;
    ScriptedDialogs dialogs;
    TProgramState state;
    TFormNote form{state};
};

// Two copies of the program on one note: A's window is open when B saves.
// A's save never replaces B's text without the user's word, and A's text
// stays in the window unless the user chose to open the note anew.
TEST_F(NoteWindowFile, ChangeByAnotherProcessIsNeverOverwrittenSilently)
{
    struct Case {
        const char* name;
        std::vector<int> choices;                       // answers to the three-button box
        std::vector<platform::MessageResult> confirm;   // to "open anew?"
        QByteArray file;                                // afterwards
        QString memo;                                   // afterwards; empty: the window closed
    };
    const QByteArray other = "ORIGINAL\r\nB-EDIT";
    const QString mine = QStringLiteral("ORIGINAL\nA-EDIT");
    const std::vector<Case> cases = {
        {"cancel", {2}, {}, other, mine},
        {"overwrite", {0}, {}, "ORIGINAL\r\nA-EDIT", QString()},
        {"reopen", {1}, {platform::MessageResult::Yes}, other, QStringLiteral("ORIGINAL\nB-EDIT")},
        {"reopen, not confirmed", {1}, {platform::MessageResult::No}, other, mine},
        {"closed without a button", {-1}, {}, other, mine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(File(), "ORIGINAL\r\n");
        dialogs.Messages.clear();
        dialogs.ChoiceButtons.clear();
        dialogs.ChoiceAnswers.assign(c.choices.begin(), c.choices.end());
        dialogs.Answers.assign(c.confirm.begin(), c.confirm.end());
        bool visible = false;
        QString memo;
        Show([&](TFormNote& f) {
            Type(f, QStringLiteral("A-EDIT"));
            const HelperRun b = RunHelper({QStringLiteral("save"), File(), QString::fromLatin1(other)});
            ASSERT_EQ(b.output, QStringLiteral("saved"));
            Save(f);
            visible = f.isVisible();
            memo = f.MemoText();
        });
        EXPECT_EQ(ReadBytes(File()), c.file);
        EXPECT_EQ(visible ? memo : QString(), c.memo);
        ASSERT_EQ(dialogs.ChoiceButtons.size(), 1u);
        EXPECT_EQ(dialogs.ChoiceButtons[0], (QStringList{QString::fromUtf8("Перезаписать"),
                                                        QString::fromUtf8("Открыть заново"),
                                                        QString::fromUtf8("Отмена")}));
        EXPECT_TRUE(dialogs.Messages[0].Text.contains(File()));
        EXPECT_EQ(dialogs.Messages.size(), 1u + c.confirm.size());
    }
}

// After the window's own save, or after opening anew, the snapshot is of
// what the file holds: saving again asks nothing.
TEST_F(NoteWindowFile, OwnSaveAndReopenRenewTheSnapshot)
{
    WriteBytes(File(), "ORIGINAL\r\n");
    dialogs.ChoiceAnswers = {1};
    dialogs.Answers = {platform::MessageResult::Yes};
    Show([&](TFormNote& f) {
        ASSERT_EQ(RunHelper({QStringLiteral("save"), File(), QStringLiteral("B\r\n")}).output,
                  QStringLiteral("saved"));
        Save(f);  // asks, and opens anew
        Type(f, QStringLiteral("x"));
        Save(f);  // no question: the window holds what the file holds
    });
    EXPECT_EQ(ReadBytes(File()), QByteArray("B\r\nx"));
    EXPECT_EQ(dialogs.ChoiceButtons.size(), 1u);
    // A note deleted meanwhile counts as a change too.
    dialogs.ChoiceAnswers = {2};
    Show([&](TFormNote& f) {
        QFile::remove(File());
        Save(f);
    });
    EXPECT_EQ(dialogs.ChoiceButtons.size(), 2u);
    EXPECT_FALSE(QFile::exists(File()));
}

// A note cut short by a zero byte is shown as far as it goes, the user is
// told where it stops, and a plain save that would drop the rest is refused
// as for a note that could not be loaded.  Deleting the note first lets the
// text be saved anew.
TEST_F(NoteWindowFile, ZeroByteNoteIsNotShortenedBySaving)
{
    const QByteArray bytes = QByteArray("ab\r\ncd\0tail after the zero", 26);
    WriteBytes(File(), bytes);
    bool visible = false;
    Show([&](TFormNote& f) {
        EXPECT_EQ(f.MemoText(), QStringLiteral("ab\ncd"));
        Type(f, QStringLiteral("!"));
        Save(f);
        visible = f.isVisible();
    });
    EXPECT_TRUE(visible);
    EXPECT_EQ(ReadBytes(File()), bytes);
    ASSERT_EQ(dialogs.Messages.size(), 2u);
    EXPECT_EQ(dialogs.Messages[0].Type, platform::MessageKind::Warning);
    EXPECT_TRUE(dialogs.Messages[0].Text.contains(QString::fromUtf8("нулевой байт после 5 символов")))
        << dialogs.Messages[0].Text.toStdString();
    EXPECT_EQ(dialogs.Messages[1].Type, platform::MessageKind::Error);
    EXPECT_TRUE(dialogs.Messages[1].Text.startsWith(QString::fromUtf8("Ошибка сохранения файла заметок:\r\n") + File()));
    EXPECT_TRUE(dialogs.Messages[1].Text.contains(QString::fromUtf8("удалите эту заметку")));

    // The note deleted while the window holds its text (by the user with
    // another copy of the program): the window asks, and may save the text
    // as a new note.
    dialogs.ChoiceAnswers = {0};
    Show([&](TFormNote& f) {
        QFile::remove(File());
        Save(f);
    });
    EXPECT_EQ(ReadBytes(File()), QByteArray("ab\r\ncd"));
    EXPECT_EQ(dialogs.ChoiceButtons.size(), 1u);
}

// The window's side of a save under the fault shim: run only as a child of
// NoteWindowFaults below, with the shim loaded.  It reports on stdout.
TEST_F(NoteWindowFile, DISABLED_SaveUnderTheFaultShim)
{
    WriteBytes(File(), "ORIGINAL\r\n");
    bool visible = true;
    Show([&](TFormNote& f) {
        Type(f, QStringLiteral("A"));
        Save(f);
        visible = f.isVisible();
    });
    std::printf("@@window %s\n", visible ? "open" : "closed");
    std::printf("@@file %s\n", ReadBytes(File()).replace("\r\n", "|").constData());
    for (const platform::MessageRequest& m : dialogs.Messages)
        std::printf("@@%s %s\n", m.Type == platform::MessageKind::Warning ? "warning" : "error",
                    QString(m.Text).replace(QStringLiteral("\r\n"), QStringLiteral("|")).toUtf8().constData());
    std::fflush(stdout);
}

// What the note window tells, and what the file holds, when a save's system
// calls fail in a real process (this test program again, with the shim).
TEST(NoteWindowFaults, UserIsToldWhatReallyHappened)
{
    struct Case {
        const char* fault;
        QStringList report;  // the child's "@@" lines, the note's path as <note>
    };
    const QString saveError = QString::fromUtf8("@@error Ошибка сохранения файла заметок:|<note>|");
    const std::vector<Case> cases = {
        {"GODNIK_FAULT_FSYNC_DIR=EIO",
         {"@@window closed", "@@file ORIGINAL|A",
          QString::fromUtf8("@@warning Заметка сохранена, но диск не подтвердил запись:|<note>|Input/output error")}},
        {"GODNIK_FAULT_FSYNC_FILE=ENOSPC",
         {"@@window open", "@@file ORIGINAL|", saveError + "No space left on device"}},
        {"GODNIK_FAULT_RENAME=EIO", {"@@window open", "@@file ORIGINAL|", saveError + "Input/output error"}},
        {"GODNIK_FAULT_CLOSE=EIO", {"@@window open", "@@file ORIGINAL|", saveError + "Input/output error"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(GODNIK_FAULT_SHIM));
        env.insert(QStringLiteral("GODNIK_FAULT_PATH"), QStringLiteral("/NOTEs"));
        env.insert(QString::fromLatin1(c.fault).section(QLatin1Char('='), 0, 0),
                   QString::fromLatin1(c.fault).section(QLatin1Char('='), 1));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=NoteWindowFile.DISABLED_SaveUnderTheFaultShim")});
        ASSERT_TRUE(child.waitForFinished(60000));
        QStringList report;
        QString note;
        for (const QString& line : QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("@@")))
                report << line;
        // The child's temporary folder differs on each run.
        for (QString& line : report) {
            const qsizetype at = line.indexOf(QLatin1Char('/'));
            const qsizetype end = line.indexOf(QStringLiteral(".txt"));
            if (at >= 0 && end > at)
                line.replace(at, end + 4 - at, QStringLiteral("<note>"));
        }
        EXPECT_EQ(report, c.report);
    }
}

// A save into the notes folder takes the old leftover of a killed save of
// the same note with it, found by its name, and nothing else: the others
// wait for the cleanup after start-up.
TEST_F(NoteWindowFile, SaveRemovesItsOwnOldLeftoverOnly)
{
    const QString notes = dir.File(QStringLiteral("NOTEs"));
    const QString own = platform::TemporaryFileName(QStringLiteral("2026-12-7.txt"), 0);
    const QStringList kept = {platform::TemporaryFileName(QStringLiteral("2026-1-1.txt"), 0),
                              own + QLatin1Char('~'), QStringLiteral(".2026-12-7.txt.tmp"),
                              QStringLiteral(".notes.txt.tmp"), own.mid(1)};
    for (const QString& name : QStringList{own} + kept) {
        WriteBytes(notes + QLatin1Char('/') + name, "left");
        MakeOld(notes + QLatin1Char('/') + name, 120);
    }
    Show([&](TFormNote& f) { Save(f); });
    QStringList expected = kept;
    expected << QStringLiteral("2026-12-7.txt");
    expected.sort();
    QStringList entries = Entries(notes);
    entries.sort();
    EXPECT_EQ(entries, expected);
}

// A save whose first name is held by a save still running takes the next.
TEST(TempFiles, SaveBesideARunningSaveTakesTheNextName)
{
    QTemporaryDir dir;
    const QString note = dir.filePath(QStringLiteral("2026-12-7.txt"));
    const QString busy = dir.filePath(platform::TemporaryFileName(QStringLiteral("2026-12-7.txt"), 0));
    WriteBytes(busy, "being written");
    ASSERT_TRUE(platform::WriteWholeFile(note, "NEW"));
    EXPECT_EQ(ReadBytes(note), QByteArray("NEW"));
    EXPECT_EQ(ReadBytes(busy), QByteArray("being written"));
    EXPECT_EQ(Entries(dir.path()), (QStringList{QFileInfo(busy).fileName(), QStringLiteral("2026-12-7.txt")}));
}

// ---------------------------------------------------------------- temporary files

TEST(TempFiles, NameMatchesExactlyWhatASaveCreates)
{
    const QString note = QStringLiteral("2026-12-7.txt");
    EXPECT_EQ(platform::TemporaryFileName(note, 0), QStringLiteral(".2026-12-7.txt.godnik-0.tmp"));
    EXPECT_EQ(platform::TemporaryFileName(note, 15), QStringLiteral(".2026-12-7.txt.godnik-15.tmp"));
    EXPECT_EQ(platform::TemporaryFileName(QString(300, QLatin1Char('n')), 3),
              QLatin1Char('.') + QString(200, QLatin1Char('n')) + QStringLiteral(".godnik-3.tmp"));
    for (int slot = 0; slot < platform::TemporarySlots; ++slot)
        EXPECT_TRUE(platform::IsTemporaryFileName(platform::TemporaryFileName(note, slot))) << slot;
    EXPECT_TRUE(platform::IsTemporaryFileName(platform::TemporaryFileName(QStringLiteral("godnik.ini"), 7)));

    const char* similar[] = {
        "2026-12-7.txt.godnik-1.tmp",      // not hidden
        ".notes.txt.tmp",                  // a user's own hidden file
        ".2026-12-7.txt.abc.tmp",          // another program's form
        ".2026-12-7.txt.godnik-1.tmp~",    // an editor's backup of one
        ".2026-12-7.txt.godnik-1.TMP",
        ".2026-12-7.txt.GODNIK-1.tmp",
        ".2026-12-7.txt.godnik-1.tmp.swp",
        ".2026-12-7.txt.godnik-16.tmp",    // beyond the last slot
        ".2026-12-7.txt.godnik-01.tmp",    // a leading zero
        ".2026-12-7.txt.godnik-.tmp",      // no slot
        ".2026-12-7.txt.godnik-a.tmp",
        ".godnik-1.tmp",                   // no target name
        ".tmp",
        ".2026-12-7.txt",
    };
    for (const char* name : similar)
        EXPECT_FALSE(platform::IsTemporaryFileName(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(platform::IsTemporaryFileName(QLatin1Char('.') + QString(201, QLatin1Char('n')) +
                                               QStringLiteral(".godnik-1.tmp")));
}

TEST(TempFiles, RemovesOnlyOldLeftoversOfOurOwn)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    auto path = [&](const QString& name) { return folder + QLatin1Char('/') + name; };
    const QString old = QStringLiteral(".2026-12-7.txt.godnik-0.tmp");
    const QString oldSettings = QStringLiteral(".godnik.ini.godnik-15.tmp");
    WriteBytes(path(old), "half a note");
    WriteBytes(path(oldSettings), "1\r\n9\r\n");
    MakeOld(path(old), 3600);
    MakeOld(path(oldSettings), 61 + 5);

    // What must survive, each made an hour old unless said otherwise.
    const QString young = QStringLiteral(".2026-12-8.txt.godnik-0.tmp");  // a save still running
    WriteBytes(path(young), "being written");
    MakeOld(path(young), 10);
    const QStringList similar = {QStringLiteral("2026-12-7.txt"), QStringLiteral(".2026-12-7.txt.GODNIK-0.tmp"),
                                 QStringLiteral(".2026-12-7.txt.godnik-0.tmp~"), QStringLiteral("2026-12-7.txt.godnik-0.tmp"),
                                 QStringLiteral(".2026-12-7.txt.godnik-0.tmp.bak"), QStringLiteral(".notes.txt.tmp"),
                                 QStringLiteral(".2026-12-7.txt.k3x9a.tmp")};
    for (const QString& name : similar) {
        WriteBytes(path(name), "keep");
        MakeOld(path(name), 3600);
    }
    const QString folderNamed = QStringLiteral(".2026-12-9.txt.godnik-0.tmp");
    ASSERT_TRUE(QDir(folder).mkdir(folderNamed));
    MakeOld(path(folderNamed), 3600);
    // A link with the name: neither it nor the file it names goes.
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("precious.txt"));
    WriteBytes(target, "precious");
    MakeOld(target, 3600);
    const QString link = QStringLiteral(".2026-12-10.txt.godnik-0.tmp");
    ASSERT_TRUE(QFile::link(target, path(link)));
    MakeOld(path(link), 3600);
    // Another user's file, where the system lets us make one (as root).
    const QString foreign = QStringLiteral(".2026-12-11.txt.godnik-0.tmp");
    WriteBytes(path(foreign), "theirs");
    MakeOld(path(foreign), 3600);
    const bool haveForeign = ::geteuid() == 0 && ::chown(Native(path(foreign)).constData(), 65534, 65534) == 0;
    // A leftover in a subfolder is that folder's business.
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("NOTEs")));
    WriteBytes(path(QStringLiteral("NOTEs/") + old), "nested");
    MakeOld(path(QStringLiteral("NOTEs/") + old), 3600);

    QStringList expected = Entries(folder);
    expected.removeAll(old);
    expected.removeAll(oldSettings);
    if (!haveForeign)
        expected.removeAll(foreign);  // then it is ours and old, and goes
    const platform::StaleTempRemoval result = platform::RemoveStaleTempFiles(folder);
    EXPECT_EQ(Entries(folder), expected);
    EXPECT_EQ(result.Removed.size(), haveForeign ? 2 : 3);
    EXPECT_TRUE(result.Failed.isEmpty()) << result.Failed.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ReadBytes(target), QByteArray("precious"));
    EXPECT_EQ(Entries(path(QStringLiteral("NOTEs"))), QStringList{old});

    // Nothing to do in a folder that is not there.
    EXPECT_TRUE(platform::RemoveStaleTempFiles(path(QStringLiteral("missing"))).Removed.isEmpty());
}

// A save killed between writing and renaming leaves its temporary file; it
// has the name the removal looks for, and goes once it is old.
TEST(TempFiles, LeftoverOfAKilledSaveIsFoundAndRemoved)
{
    QTemporaryDir dir;
    const QString note = dir.filePath(QStringLiteral("2026-12-7.txt"));
    WriteBytes(note, "ORIGINAL\r\n");
    const HelperRun killed = RunHelper({QStringLiteral("save"), note, QStringLiteral("NEW")},
                                       {QStringLiteral("GODNIK_FAULT_RENAME=kill")});
    EXPECT_TRUE(killed.crashed);
    EXPECT_EQ(ReadBytes(note), QByteArray("ORIGINAL\r\n"));
    QStringList entries = Entries(dir.path());
    entries.removeAll(QStringLiteral("2026-12-7.txt"));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(platform::IsTemporaryFileName(entries[0])) << entries[0].toStdString();
    EXPECT_TRUE(entries[0].startsWith(QStringLiteral(".2026-12-7.txt.")));

    EXPECT_TRUE(platform::RemoveStaleTempFiles(dir.path()).Removed.isEmpty());  // still young
    MakeOld(dir.filePath(entries[0]), 120);
    EXPECT_EQ(platform::RemoveStaleTempFiles(dir.path()).Removed, QStringList{dir.filePath(entries[0])});
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("2026-12-7.txt")});

    // Killed again: the next save of the note meets the old leftover in its
    // own place and takes it away.
    EXPECT_TRUE(RunHelper({QStringLiteral("save"), note, QStringLiteral("NEW")},
                          {QStringLiteral("GODNIK_FAULT_RENAME=kill")})
                    .crashed);
    ASSERT_EQ(Entries(dir.path()).size(), 2);
    MakeOld(dir.filePath(entries[0]), 120);
    ASSERT_TRUE(platform::WriteWholeFile(note, "NEWER"));
    EXPECT_EQ(ReadBytes(note), QByteArray("NEWER"));
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("2026-12-7.txt")});
}

// ---------------------------------------------------------------- fault shim

// Each fault of the shim reaches the save in a real process: the old file
// stays unless the fault comes after the rename, and the reason is the
// system's text for the error asked for.
TEST(FaultShim, FailsTheSavesSystemCallsOnDemand)
{
    struct Case {
        const char* fault;
        bool saved;              // the helper reports success
        const char* reason;      // in its report when it fails or is unconfirmed
        bool newContent;         // the file holds the new content afterwards
    };
    const std::vector<Case> cases = {
        {"GODNIK_FAULT_FSYNC_FILE=EIO", false, "Input/output error", false},
        {"GODNIK_FAULT_FSYNC_FILE=ENOSPC", false, "No space left on device", false},
        {"GODNIK_FAULT_RENAME=EIO", false, "Input/output error", false},
        {"GODNIK_FAULT_RENAME=EXDEV", false, "Invalid cross-device link", false},
        {"GODNIK_FAULT_CLOSE=ENOSPC", false, "No space left on device", false},
        {"GODNIK_FAULT_CLOSE=5", false, "Input/output error", false},
        // After the rename: the new content is in place, and the save says
        // so, with the disk's failure to confirm it.
        {"GODNIK_FAULT_FSYNC_DIR=EIO", true, "Input/output error", true},
        // Limited to other paths, a fault touches nothing.
        {"GODNIK_FAULT_RENAME=EIO GODNIK_FAULT_PATH=/elsewhere/", true, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        QTemporaryDir dir;
        const QString note = dir.filePath(QStringLiteral("2026-12-7.txt"));
        WriteBytes(note, "ORIGINAL\r\n");
        QStringList faults = QString::fromLatin1(c.fault).split(QLatin1Char(' '));
        if (!QString::fromLatin1(c.fault).contains(QStringLiteral("GODNIK_FAULT_PATH")))
            faults << QStringLiteral("GODNIK_FAULT_PATH=") + dir.path();
        const HelperRun run = RunHelper({QStringLiteral("save"), note, QStringLiteral("NEW")}, faults);
        ASSERT_FALSE(run.crashed);
        EXPECT_EQ(run.exitCode, c.saved ? 0 : 1);
        const QString reason = QLatin1String(c.reason);
        EXPECT_EQ(run.output, !c.saved              ? QStringLiteral("failed: ") + reason
                              : reason.isEmpty() ? QStringLiteral("saved")
                                                 : QStringLiteral("saved, unconfirmed: ") + reason);
        EXPECT_EQ(ReadBytes(note), c.newContent ? QByteArray("NEW") : QByteArray("ORIGINAL\r\n"));
        EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("2026-12-7.txt")}) << "a temporary file is left";
    }
}

// ---------------------------------------------------------------- long lines

TEST(LongLines, BrokenIntoPiecesOfTheLimit)
{
    struct Case {
        const char* text;
        const char* broken;
    };
    const Case cases[] = {
        {"", ""},
        {"abc", "abc"},
        {"abcd", "abc\nd"},
        {"abcdef", "abc\ndef"},
        {"abcdefg\n", "abc\ndef\ng\n"},
        {"ab\nabcdefg\n\nxyz", "ab\nabc\ndef\ng\n\nxyz"},
        {"\n\n", "\n\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::BreakLongLines(QString::fromLatin1(c.text), 3), QString::fromLatin1(c.broken))
            << c.text;
}

TEST(LongLines, EditorShowsPiecesAndGivesBackTheNoteUntilEdited)
{
    platform::NoteMemo memo;
    const QString line(platform::MaxMemoLineChars * 2 + 5, QLatin1Char('a'));
    const QString text = QStringLiteral("head\n") + line + QStringLiteral("\n");
    EXPECT_TRUE(memo.SetNoteText(text));
    EXPECT_EQ(memo.document()->blockCount(), 1 + 3 + 1);
    EXPECT_EQ(memo.NoteText(), text);

    // A key typed and taken back: the note is whole again.
    memo.moveCursor(QTextCursor::End);
    QTest::keyClicks(&memo, QStringLiteral("z"));
    EXPECT_EQ(memo.NoteText(), platform::BreakLongLines(text) + QStringLiteral("z"));
    memo.undo();
    EXPECT_EQ(memo.NoteText(), text);

    // A short note is the editor's text as always.
    EXPECT_FALSE(memo.SetNoteText(QStringLiteral("short\n")));
    EXPECT_EQ(memo.NoteText(), QStringLiteral("short\n"));
}

// The note window on a note of one line of 25 005 Cyrillic letters and
// blanks, no line break.
class LongLineNote : public NoteWindowFile {
protected:
    void SetUp() override
    {
        NoteWindowFile::SetUp();
        for (int i = 0; i < 25005; ++i)
            bytes.append(i % 7 == 6 ? ' ' : static_cast<char>(0xC0 + i % 64));
        WriteBytes(File(), bytes);
    }

    QByteArray bytes;
};

TEST_F(LongLineNote, SavedUnchangedKeepsItsBytesAndTheUserIsWarned)
{
    Show([](TFormNote& f) {
        EXPECT_EQ(Child<platform::NoteMemo>(f, "MemoNote")->document()->blockCount(), 3);
        Child<QPushButton>(f, "BitBtnSaveNote")->click();
    });
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_EQ(dialogs.Messages[0].Type, platform::MessageKind::Warning);
    EXPECT_TRUE(dialogs.Messages[0].Text.contains(QStringLiteral("10000")));
    EXPECT_EQ(ReadBytes(File()), bytes);
}

TEST_F(LongLineNote, EditedThePiecesBecomeLines)
{
    Show([](TFormNote& f) {
        // the end of the first piece: the note opens at the end of its text
        QTest::keyClick(Child<platform::NoteMemo>(f, "MemoNote"), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(Child<platform::NoteMemo>(f, "MemoNote"), Qt::Key_End);
        QTest::keyClicks(Child<platform::NoteMemo>(f, "MemoNote"), QStringLiteral("z"));
        Child<QPushButton>(f, "BitBtnSaveNote")->click();
    });
    const qsizetype n = platform::MaxMemoLineChars;
    EXPECT_EQ(ReadBytes(File()), bytes.first(n) + "z\r\n" + bytes.sliced(n, n) + "\r\n" + bytes.sliced(2 * n));
}

}  // namespace
