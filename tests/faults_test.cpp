// SPDX-License-Identifier: GPL-3.0-or-later
// Every file the program writes, against every fault a desktop user meets:
// a full disk, a read-only file or folder, a folder where a file is expected
// and a file where a folder is expected, a FIFO, a note too large to load.
//
// Each row runs the writer through its window (the picture as BMP, which no
// window writes, through the same routine and error handler) and asserts:
// the old file is byte for byte as it was (and no temporary file is left),
// the message shown (caption and text), the window's state, and that the
// program lives on.
//
// The full disk is made two ways: in a forked child whose file size limit
// (RLIMIT_FSIZE) is a few bytes, with SIGXFSZ ignored so that writing past it
// fails with EFBIG instead of killing the process; this needs no root.  As
// root, also on a small tmpfs filled up to the last byte (ENOSPC).
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Application.h"
#include "platform/Cp1251.h"
#include "platform/Dialogs.h"
#include "platform/Environment.h"
#include "platform/Files.h"
#include "ui/Main.h"
#include "model/MainData.h"
#include "platform/NoteFile.h"
#include "ScriptedDialogs.h"
#include "ui/ToView.h"
#include "ui/UnitNote.h"
#include "Widgets.h"

namespace {

enum class Writer { Note, Settings, Jpeg, Bmp };
enum class Fault {
    None,            // a plain save, to keep the table honest
    FullDisk,        // the file size limit of a child process
    FullTmpfs,       // a small tmpfs filled up (root only)
    ReadOnlyFile,
    ReadOnlyFolder,
    FolderForFile,   // the target is a folder
    FileForFolder,   // the target's folder is a file
    Fifo,            // the target is a FIFO
    NoteOverLimit,   // a note too large for the editor (notes only)
};

struct Row {
    Writer writer;
    Fault fault;
};

const char* Name(Writer w)
{
    switch (w) {
    case Writer::Note: return "Note";
    case Writer::Settings: return "Settings";
    case Writer::Jpeg: return "Jpeg";
    case Writer::Bmp: return "Bmp";
    }
    return "?";
}

const char* Name(Fault f)
{
    switch (f) {
    case Fault::None: return "NoFault";
    case Fault::FullDisk: return "FullDisk";
    case Fault::FullTmpfs: return "FullTmpfs";
    case Fault::ReadOnlyFile: return "ReadOnlyFile";
    case Fault::ReadOnlyFolder: return "ReadOnlyFolder";
    case Fault::FolderForFile: return "FolderForFile";
    case Fault::FileForFolder: return "FileForFolder";
    case Fault::Fifo: return "Fifo";
    case Fault::NoteOverLimit: return "NoteOverLimit";
    }
    return "?";
}

void PrintTo(const Row& row, std::ostream* os)
{
    *os << Name(row.writer) << " with " << Name(row.fault);
}

std::vector<Row> AllRows()
{
    std::vector<Row> rows;
    for (Writer w : {Writer::Note, Writer::Settings, Writer::Jpeg, Writer::Bmp})
        for (Fault f : {Fault::FullDisk, Fault::FullTmpfs, Fault::ReadOnlyFile, Fault::ReadOnlyFolder,
                        Fault::FolderForFile, Fault::FileForFolder, Fault::Fifo, Fault::NoteOverLimit})
            if (f != Fault::NoteOverLimit || w == Writer::Note)
                rows.push_back({w, f});
    return rows;
}

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// What a path holds, for before-and-after comparisons: the kind, the
// permissions, and a file's content or a folder's entries, recursively.
std::string Snapshot(const QString& path)
{
    struct stat st;
    if (::lstat(Native(path).constData(), &st) != 0)
        return "missing";
    const std::string mode = std::to_string(st.st_mode & 07777);
    if (S_ISFIFO(st.st_mode))
        return "fifo " + mode;
    if (S_ISREG(st.st_mode)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return "unreadable file";
        const QByteArray hash = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex();
        return "file " + mode + " " + std::to_string(st.st_size) + " " + hash.toStdString();
    }
    if (S_ISDIR(st.st_mode)) {
        std::string out = "folder " + mode + " {";
        const QStringList names = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                       QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& name : names)
            out += " " + name.toStdString() + ": " + Snapshot(path + QLatin1Char('/') + name) + ";";
        return out + " }";
    }
    return "other";
}

void WriteBytes(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(data), data.size());
}

// A note of about 3 KB: Windows-1251 lines with CR LF.
QByteArray OldNote()
{
    QByteArray line = platform::ToCp1251(QString::fromUtf8("Консультация в ауд. 305, группа ПМ-21"));
    line += "\r\n";
    QByteArray note;
    while (note.size() < 3000)
        note += line;
    return note;
}

// What the user is left with after the save.
struct Outcome {
    QStringList messages;  // "caption|text"
    QString state;         // the window's state

    bool operator==(const Outcome&) const = default;
};

std::string Describe(const Outcome& o)
{
    return (QStringLiteral("messages: [") + o.messages.join(QStringLiteral("] [")) +
            QStringLiteral("]; state: ") + o.state)
        .toStdString();
}

const QString kTypedNote = QString::fromUtf8("новый текст заметки\n") + QString(4000, QLatin1Char('x'));
const QString kNoteOpenWithText = QStringLiteral("note window open, typed text kept");
const QString kSettingsNotReadBack = QStringLiteral("semester edits keep what was typed");
const QString kPictureWindowOpen = QStringLiteral("picture window open, picture kept");

class FaultTest : public testing::TestWithParam<Row> {
protected:
    void SetUp() override
    {
        // A writer or reader that blocks (on a FIFO) ends the test program
        // here instead of hanging it.
        ::alarm(120);
        program_ = root_.filePath(QStringLiteral("prog"));
        // A program folder the user may not write sends the settings and the
        // notes to the user's data folder: keep that one inside the test too.
        savedDataHome_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", Native(root_.filePath(QStringLiteral("data"))));
        const Row row = GetParam();
        if (row.writer == Writer::Settings && row.fault == Fault::FileForFolder)
            return;  // the program folder itself is the file; Arrange makes it
        ASSERT_TRUE(QDir().mkpath(program_));
        if (row.fault == Fault::FullTmpfs) {
            if (::geteuid() != 0)
                GTEST_SKIP() << "a tmpfs needs root; the full disk is also tested without it";
            if (::mount("tmpfs", Native(program_).constData(), "tmpfs", 0, "size=256k,mode=0755") != 0)
                GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
            mounted_ = true;
        }
    }

    void TearDown() override
    {
        // Everything writable again, so that the folder can be removed.
        std::function<void(const QString&)> unprotect = [&](const QString& path) {
            struct stat st;
            if (::lstat(Native(path).constData(), &st) != 0)
                return;
            ::chmod(Native(path).constData(), (st.st_mode & 07777) | S_IRWXU);
            if (S_ISDIR(st.st_mode))
                for (const QString& name : QDir(path).entryList(QDir::AllEntries | QDir::Hidden |
                                                                QDir::System | QDir::NoDotAndDotDot))
                    unprotect(path + QLatin1Char('/') + name);
        };
        unprotect(root_.path());
        if (mounted_)
            ::umount2(Native(program_).constData(), MNT_DETACH);
        platform::SetProgramFilePath(QString());
        qputenv("XDG_DATA_HOME", savedDataHome_);
        ::alarm(0);
    }

    // The folder of the file the writer replaces, and that file.
    QString Folder() const
    {
        switch (GetParam().writer) {
        case Writer::Note: return program_ + QStringLiteral("/NOTEs");
        case Writer::Settings: return program_;
        case Writer::Jpeg:
        case Writer::Bmp: return program_ + QStringLiteral("/pictures");
        }
        return {};
    }
    // Where the settings go while the program folder is read-only.
    QString UserSettings() const { return root_.filePath(QStringLiteral("data/godnik")); }

    QString Target() const
    {
        switch (GetParam().writer) {
        case Writer::Note: return Folder() + QStringLiteral("/2025-3-5.txt");
        case Writer::Settings: return Folder() + QStringLiteral("/godnik.ini");
        case Writer::Jpeg: return Folder() + QStringLiteral("/calendar.jpg");
        case Writer::Bmp: return Folder() + QStringLiteral("/calendar.bmp");
        }
        return {};
    }

    QByteArray OldContent() const
    {
        switch (GetParam().writer) {
        case Writer::Note: return OldNote();
        case Writer::Settings: return "4\r\n9\r\n0\r\n1\r\n1\r\n2\r\n1\r\n0\r\n";
        default: return QByteArray("an earlier picture\n").repeated(100);
        }
    }

    // Puts the fault in place.
    void Arrange()
    {
        const Fault fault = GetParam().fault;
        if (fault == Fault::FileForFolder) {
            if (GetParam().writer == Writer::Settings)
                WriteBytes(program_, OldContent());
            else
                WriteBytes(Folder(), OldContent());
            return;
        }
        ASSERT_TRUE(QDir().mkpath(Folder()));
        switch (fault) {
        case Fault::FolderForFile:
            ASSERT_TRUE(QDir().mkpath(Target()));
            WriteBytes(Target() + QStringLiteral("/inside.txt"), OldContent());
            break;
        case Fault::Fifo:
            ASSERT_EQ(::mkfifo(Native(Target()).constData(), 0644), 0);
            break;
        case Fault::NoteOverLimit:
            WriteBytes(Target(), QByteArray(static_cast<qsizetype>(platform::MaxNoteBytes) + 1, 'x'));
            break;
        default:
            WriteBytes(Target(), OldContent());
            break;
        }
        if (fault == Fault::ReadOnlyFile)
            ASSERT_EQ(::chmod(Native(Target()).constData(), 0444), 0);
        if (fault == Fault::ReadOnlyFolder)
            ASSERT_EQ(::chmod(Native(Folder()).constData(), 0555), 0);
        // The settings then go to the user's data folder: that one is
        // read-only as well, so the save has nowhere to go.
        if (fault == Fault::ReadOnlyFolder && GetParam().writer == Writer::Settings) {
            ASSERT_TRUE(QDir().mkpath(UserSettings()));
            ASSERT_EQ(::chmod(Native(UserSettings()).constData(), 0555), 0);
        }
        if (fault == Fault::FullTmpfs)
            FillDisk();
    }

    // Writes a filler file until the tmpfs takes no more.
    void FillDisk()
    {
        QFile filler(program_ + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
        const QByteArray byte(1, 'f');
        while (filler.write(byte) == 1) {
        }
    }

    // Runs the save through the program, as the user does it.
    Outcome Save()
    {
        switch (GetParam().writer) {
        case Writer::Note: return SaveNote();
        case Writer::Settings: return SaveSettings();
        case Writer::Jpeg:
        case Writer::Bmp: return SavePicture();
        }
        return {};
    }

    Outcome SaveNote()
    {
        state.ExeDir = platform::ToStd(program_);
        state.NoteDay = "5";
        state.NoteMonth = "3";
        state.NoteYear = "2025";
        state.NoteFileName = NotePath(state.ExeDir, state.NoteYear, state.NoteMonth, state.NoteDay);
        TFormNote form{state};
        Outcome out;
        dialogs_.ModalScripts.push_back([&](QWidget*) {
            Child<platform::NoteMemo>(form, "MemoNote")->setPlainText(kTypedNote);
            Child<QPushButton>(form, "BitBtnSaveNote")->click();
            const bool open = form.isVisible();
            const bool kept = form.MemoText() == kTypedNote;
            out.state = open && kept ? kNoteOpenWithText : QStringLiteral("closed or text lost");
        });
        platform::Dialogs().ShowModal(&form);
        out.messages = Messages();
        return out;
    }

    Outcome SaveSettings()
    {
        platform::SetProgramFilePath(program_ + QStringLiteral("/godnik"));
        TForm1 form{state};  // loads the settings file as at start-up
        Child<QLineEdit>(form, "EdSem1BDay")->setText(QStringLiteral("12"));
        Child<QToolButton>(form, "SpdButSaveIni")->click();
        Outcome out;
        out.state = Child<QLineEdit>(form, "EdSem1BDay")->text() == QStringLiteral("12") ? kSettingsNotReadBack
                                                                      : QStringLiteral("edits read back");
        out.messages = Messages();
        return out;
    }

    Outcome SavePicture()
    {
        state.SelYear = 2024;
        EXPECT_TRUE(CalcYear(state, 2024));
        TToViewForm1 form{state};
        const QString chosen = Folder() + QStringLiteral("/calendar");
        Outcome out;
        dialogs_.ModalScripts.push_back([&](QWidget*) {
            const QImage before = Child<platform::Image>(form, "Image1")->Picture().copy();
            if (GetParam().writer == Writer::Jpeg) {
                // The save button, which shows its own failure.
                dialogs_.SaveAnswers = {chosen};
                QTest::mouseClick(Child<QToolButton>(form, "SpButSaveImg"), Qt::LeftButton);
            } else {
                // No button writes a BMP file: the failure shown as the button shows it.
                const platform::Result<> saved = SaveImage(Child<platform::Image>(form, "Image1"), chosen, ImageKind::Bmp);
                if (!saved)
                    platform::ShowFailure(saved.Text());
            }
            const bool open = form.isVisible();
            const bool kept = Child<platform::Image>(form, "Image1")->Picture() == before;
            out.state = open && kept ? kPictureWindowOpen : QStringLiteral("closed or picture changed");
        });
        platform::Dialogs().ShowModal(&form);
        out.messages = Messages();
        return out;
    }

    // The body of the full-disk child, which has arranged the fault in a
    // program folder of its own: saves under the limit, then checks what it
    // was left with.  Exits 0 when all is as expected, 3 when not, saying why.
    [[noreturn]] void SaveOnFullDisk(const QString& watched, const std::string& before)
    {
        rlimit limit{8, RLIM_INFINITY};  // bytes: less than any writer writes
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_IGN);
        const Outcome got = Save();
        limit.rlim_cur = RLIM_INFINITY;  // the captured output is a file too
        ::setrlimit(RLIMIT_FSIZE, &limit);

        const Outcome expected = Expected();
        const bool kept = Snapshot(watched) == before;
        std::fprintf(stderr, "got %s\nexpected %s\nold file kept: %s\n", Describe(got).c_str(),
                     Describe(expected).c_str(), kept ? "yes" : "no");
        std::fflush(stderr);
        TearDown();
        root_.remove();
        std::_Exit(got == expected && kept ? 0 : 3);
    }

    QStringList Messages() const
    {
        QStringList out;
        for (const auto& m : dialogs_.Messages)
            out << m.Caption + QLatin1Char('|') + m.Text;
        return out;
    }

    // What the user must see.
    Outcome Expected() const
    {
        const Row row = GetParam();
        const QString target = Target();
        Outcome out;
        // The system's reason, which every save error names.
        QString reason;
        switch (row.fault) {
        case Fault::FullDisk: reason = platform::SystemErrorText(EFBIG); break;
        case Fault::FullTmpfs: reason = platform::SystemErrorText(ENOSPC); break;
        case Fault::ReadOnlyFile:
        case Fault::ReadOnlyFolder: reason = platform::SystemErrorText(EACCES); break;
        case Fault::FolderForFile: reason = platform::SystemErrorText(EISDIR); break;
        case Fault::FileForFolder: reason = platform::SystemErrorText(ENOTDIR); break;
        case Fault::Fifo: reason = QStringLiteral("Not a regular file"); break;
        case Fault::None:
        case Fault::NoteOverLimit: break;
        }
        switch (row.writer) {
        case Writer::Note: {
            out.state = kNoteOpenWithText;
            const QString saveError = QString::fromUtf8("Error|Ошибка сохранения файла заметок:\r\n") + target;
            if (row.fault == Fault::FileForFolder) {
                out.messages << QString::fromUtf8("Error|Ошибка создания директории заметок:\r\n") + Folder();
            } else if (row.fault == Fault::Fifo || row.fault == Fault::NoteOverLimit ||
                       row.fault == Fault::FolderForFile) {
                // Loading refuses it and says why, and saving does not
                // replace the note that the memo does not hold.
                const char* why = row.fault == Fault::Fifo            ? "это не обычный файл"
                                  : row.fault == Fault::NoteOverLimit ? "файл больше предела заметки в 16 МБ"
                                                                      : "это папка, а не файл заметки";
                out.messages << QString::fromUtf8("Error|Ошибка загрузки файла заметок:\r\n") + target +
                                    QStringLiteral("\r\n") + QString::fromUtf8(why) +
                                    QString::fromUtf8("\r\nЭту заметку лучше пересоздать ...")
                             << saveError + QString::fromUtf8(
                                                "\r\nЗаметка не была загружена и не заменена. Чтобы "
                                                "создать её заново, удалите эту заметку.");
            } else {
                out.messages << saveError + QStringLiteral("\r\n") + reason;
            }
            break;
        }
        case Writer::Settings:
            out.state = kSettingsNotReadBack;
            if (row.fault == Fault::Fifo)
                out.messages << QString::fromUtf8(
                                    "Warning|Проблемы загрузки или обработки параметров из файла:\r\n") +
                                    target + QString::fromUtf8("\r\nфайл не читается"
                                                               "\r\nПереустановите и заново сохраните параметры.");
            out.messages << QString::fromUtf8("Error|Ошибка сохранения параметров в файл:\r\n") +
                                (row.fault == Fault::ReadOnlyFolder
                                     ? UserSettings() + QStringLiteral("/godnik.ini")
                                     : target) +
                                QStringLiteral("\r\n") + reason;
            break;
        case Writer::Jpeg:
        case Writer::Bmp: {
            out.state = kPictureWindowOpen;
            out.messages << platform::AppTitle() + QStringLiteral("|Cannot create file \"") + target +
                                QStringLiteral("\". ") + reason;
            break;
        }
        }
        return out;
    }

    QTemporaryDir root_;
    QByteArray savedDataHome_;
    QString program_;
    bool mounted_ = false;
    ScriptedDialogs dialogs_;
    TProgramState state;
};

TEST_P(FaultTest, OldFileStaysAndTheUserIsTold)
{
    Arrange();
    ASSERT_FALSE(HasFatalFailure());
    // The program folder holds the target, its folder and any temporary file.
    const std::string before = Snapshot(program_);

    if (GetParam().fault == Fault::FullDisk) {
        // A child process started afresh for this test, so that no lock of
        // a thread of this one is held in it; it lives through the save and
        // checks the outcome itself (a signal would show it died).
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(SaveOnFullDisk(program_, before), testing::ExitedWithCode(0), "");
        return;
    }
    const Outcome got = Save();
    const Outcome expected = Expected();
    EXPECT_EQ(got.messages, expected.messages);
    EXPECT_EQ(got.state, expected.state);
    for (const auto& m : dialogs_.Messages)
        EXPECT_EQ(m.Buttons, platform::MessageButtons::Ok);
    EXPECT_EQ(Snapshot(program_), before);
}

INSTANTIATE_TEST_SUITE_P(Table, FaultTest, testing::ValuesIn(AllRows()), [](const auto& info) {
    return std::string(Name(info.param.writer)) + "_" + Name(info.param.fault);
});

// The same writers with no fault: the file is replaced, and no temporary
// file stays beside it.  Keeps the table above honest.
class PlainSaveTest : public FaultTest {};

TEST_P(PlainSaveTest, ReplacesTheFile)
{
    ASSERT_TRUE(QDir().mkpath(Folder()));
    WriteBytes(Target(), OldContent());
    const Outcome got = Save();
    const bool settings = GetParam().writer == Writer::Settings;
    EXPECT_EQ(got.messages,
              settings ? QStringList{QString::fromUtf8("Information|Параметры успешно сохранены.")}
                       : QStringList());
    QFile file(Target());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_NE(file.readAll(), OldContent());
    const QStringList left = QDir(Folder()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList{QFileInfo(Target()).fileName()});
}

INSTANTIATE_TEST_SUITE_P(Writers, PlainSaveTest,
                         testing::Values(Row{Writer::Note, Fault::None}, Row{Writer::Settings, Fault::None},
                                         Row{Writer::Jpeg, Fault::None}, Row{Writer::Bmp, Fault::None}),
                         [](const auto& info) { return std::string(Name(info.param.writer)); });

}  // namespace
