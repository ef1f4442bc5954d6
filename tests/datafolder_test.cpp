// SPDX-License-Identifier: GPL-3.0-or-later
// Where the notes and the settings file live: beside the program while its
// folder is the user's to write, in the user's data folder otherwise (a
// system-wide install).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <optional>

#include <sys/stat.h>

#include "platform/Files.h"
#include "MainFormFixture.h"
#include "ui/UnitNote.h"
#include "Widgets.h"

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<QByteArray>& value) : name_(name)
    {
        if (qEnvironmentVariableIsSet(name))
            old_ = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv()
    {
        if (old_)
            qputenv(name_, *old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    std::optional<QByteArray> old_;
};

void SetMode(const QString& path, mode_t mode)
{
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

}  // namespace

// ---------------------------------------------------------------- permission bits

struct ModeCase {
    const char* name;
    mode_t mode;
    bool writable;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class FolderBitsTest : public ::testing::TestWithParam<ModeCase> {};

// The tests run as root on CI: the bits decide for root too.
TEST_P(FolderBitsTest, OwnerBitsDecide)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("prog"));
    ASSERT_TRUE(QDir().mkdir(folder));
    SetMode(folder, GetParam().mode);
    EXPECT_EQ(platform::FolderWritableByBits(folder), GetParam().writable);
    SetMode(folder, 0700);  // so that the temporary folder can be removed
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FolderBitsTest,
    ::testing::Values(ModeCase{"ReadWriteSearch", 0755, true},
                      ModeCase{"ReadOnly", 0555, false},
                      ModeCase{"WriteAndSearchWithoutRead", 0300, true},
                      ModeCase{"WriteWithoutSearch", 0655, false},
                      // the owner's bits apply to the owner, whatever others may
                      ModeCase{"OthersMayOwnerMayNot", 0577, false},
                      ModeCase{"NoBitsAtAll", 0000, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FolderBits, NoFolderIsNotWritable)
{
    QTemporaryDir dir;
    EXPECT_FALSE(platform::FolderWritableByBits(dir.filePath(QStringLiteral("missing"))));
    QFile file(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(platform::FolderWritableByBits(file.fileName()));
    EXPECT_FALSE(platform::FolderWritableByBits(QString()));
}

// ---------------------------------------------------------------- the user's data folder

struct XdgCase {
    const char* name;
    std::optional<QByteArray> xdg;
    const char* expected;  // "~" stands for the home folder
};

void PrintTo(const XdgCase& c, std::ostream* os) { *os << c.name; }

class UserDataFolderTest : public ::testing::TestWithParam<XdgCase> {};

TEST_P(UserDataFolderTest, FollowsXdgDataHome)
{
    QTemporaryDir home;
    ScopedEnv homeEnv("HOME", QFile::encodeName(home.path()));
    ScopedEnv xdgEnv("XDG_DATA_HOME", GetParam().xdg);
    EXPECT_EQ(platform::UserDataFolder(),
              QString::fromUtf8(GetParam().expected).replace(QLatin1Char('~'), home.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Xdg, UserDataFolderTest,
    ::testing::Values(XdgCase{"Unset", std::nullopt, "~/.local/share/godnik"},
                      XdgCase{"Empty", QByteArray(""), "~/.local/share/godnik"},
                      XdgCase{"Absolute", QByteArray("/srv/data/"), "/srv/data/godnik"},
                      // a relative XDG_DATA_HOME is invalid and ignored
                      XdgCase{"Relative", QByteArray("data"), "~/.local/share/godnik"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the rule

struct PlaceCase {
    const char* name;
    const char* programFolder;  // inside a temporary folder; empty: a bare program name
    bool create;
    mode_t mode;
    bool outside;
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class DataFolderTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(DataFolderTest, ReadOnlyOrSharedProgramFolderSendsDataToTheUser)
{
    const PlaceCase& c = GetParam();
    QTemporaryDir root;
    ScopedEnv xdgEnv("XDG_DATA_HOME", QFile::encodeName(root.filePath(QStringLiteral("data"))));
    QString folder;
    if (*c.programFolder) {
        folder = root.filePath(QString::fromUtf8(c.programFolder));
        if (c.create) {
            ASSERT_TRUE(QDir().mkpath(folder));
            SetMode(folder, c.mode);
        }
        platform::SetProgramFilePath(folder + QStringLiteral("/godnik"));
    } else {
        platform::SetProgramFilePath(QStringLiteral("godnik"));
    }
    EXPECT_EQ(platform::DataFolderOutsideProgram(),
              c.outside ? root.filePath(QStringLiteral("data/godnik")) : QString());
    platform::SetProgramFilePath(QString());
    if (c.create)
        SetMode(folder, 0700);
}

INSTANTIATE_TEST_SUITE_P(
    Places, DataFolderTest,
    ::testing::Values(PlaceCase{"WritableFolder", "prog", true, 0755, false},
                      PlaceCase{"ReadOnlyFolder", "usr/lib/godnik", true, 0555, true},
                      // writable for root by its bits, yet shared by every package
                      PlaceCase{"WritableBinFolder", "usr/bin", true, 0755, true},
                      PlaceCase{"ReadOnlyBinFolder", "usr/bin", true, 0555, true},
                      PlaceCase{"MissingFolder", "gone", false, 0, false},
                      PlaceCase{"NoFolderInThePath", "", false, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the program in a read-only folder

class ReadOnlyProgramFolderTest : public MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        SetMode(dir_.Path(), 0555);
    }
    void TearDown() override
    {
        MainFormTest::TearDown();
        SetMode(dir_.Path(), 0700);
    }
};

TEST_F(ReadOnlyProgramFolderTest, NotesAndSettingsLiveInTheUsersDataFolder)
{
    TForm1& form = Start();
    EXPECT_EQ(QString::fromStdString(state.ExeDir), dir_.UserData());
    EXPECT_EQ(QString::fromStdString(state.IniFileName), dir_.UserData(QStringLiteral("godnik.ini")));
    EXPECT_FALSE(QFileInfo::exists(dir_.UserData()));  // nothing written before a save

    // The first save creates the data folder.
    Child<QLineEdit>(form, "EdSem2BDay")->setText(QStringLiteral("3"));
    form.Semesters().SpdButSaveIniClick();
    EXPECT_EQ(Messages(), QStringList{"Information|Параметры успешно сохранены."});
    EXPECT_EQ(ReadFile(dir_.UserData(QStringLiteral("godnik.ini"))),
              QByteArray("1\r\n9\r\n0\r\n0\r\n3\r\n2\r\n1\r\n0\r\n"));

    // A note saved from the note window goes beside the settings.
    state.NoteDay = "5";
    state.NoteMonth = "3";
    state.NoteYear = "2025";
    state.NoteFileName = NotePath(state.ExeDir, state.NoteYear, state.NoteMonth, state.NoteDay);
    TFormNote note{state};
    dialogs_.ModalScripts.push_back([&](QWidget*) { Child<QPushButton>(note, "BitBtnSaveNote")->click(); });
    platform::Dialogs().ShowModal(&note);
    EXPECT_TRUE(QFileInfo::exists(dir_.UserData(QStringLiteral("NOTEs/2025-3-5.txt"))));

    EXPECT_TRUE(QDir(dir_.Path()).isEmpty());

    // The next run reads them back from there.
    TForm1& again = Restart();
    EXPECT_EQ(Child<QLineEdit>(again, "EdSem2BDay")->text(), "3");
    ShowYearMonth(2025, 3);
    EXPECT_TRUE(GridRow(3).contains("5 #"));  // a Wednesday
}

TEST_F(ReadOnlyProgramFolderTest, DataFolderThatCannotBeMadeIsASaveError)
{
    // The data folder's place is taken by a file: no folder can be made there.
    WriteFile(dir_.UserData(), "x");
    TForm1& form = Start();
    form.Semesters().SpdButSaveIniClick();
    EXPECT_EQ(Messages(), QStringList{"Error|Ошибка сохранения параметров в файл:\r\n" +
                                      dir_.UserData(QStringLiteral("godnik.ini")) + "\r\nNot a directory"});
}
