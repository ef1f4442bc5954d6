// SPDX-License-Identifier: GPL-3.0-or-later
// The semester settings file: its name, the reader's rules, loading into the
// semester controls, and saving them back.
#include <QDir>
#include <QFileInfo>
#include <QRadioButton>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "MainFormFixture.h"
#include "platform/SettingsFile.h"
#include "platform/SettingsPath.h"
#include "Widgets.h"

namespace {

const QString kNotANumber = "Годник|НЕ МОГУ ПРЕОБРАЗОВАТЬ В ЦИФРУ";
const QString kSaved = "Information|Параметры успешно сохранены.";
const QByteArray kDefaultsFile = "1\r\n9\r\n0\r\n0\r\n1\r\n2\r\n1\r\n0\r\n";

// The warning at start for a file that cannot be used, with its reason.
QString LoadWarning(const QString& path, const QString& reason)
{
    return "Warning|Проблемы загрузки или обработки параметров из файла:\r\n" + path + "\r\n" + reason +
           "\r\nПереустановите и заново сохраните параметры.";
}

QByteArray Fixture(const char* name)
{
    QFile f(QStringLiteral(GODNIK_FIXTURES "/") + name);
    if (!f.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name;
    return f.readAll();
}

// The semester controls and records, in file order.
struct Controls {
    QStringList edits;     // EdSem1BDay, EdSem1BMonth, EdSem2BDay, EdSem2BMonth
    std::vector<int> items;  // CmbBoxSem1LMonth, CmbBoxSem1BWeek, CmbBoxSem2LMonth, CmbBoxSem2BWeek
};

Controls ControlsOf(TForm1& f)
{
    return {{Child<QLineEdit>(f, "EdSem1BDay")->text(), Child<QLineEdit>(f, "EdSem1BMonth")->text(), Child<QLineEdit>(f, "EdSem2BDay")->text(),
             Child<QLineEdit>(f, "EdSem2BMonth")->text()},
            {Child<platform::ComboBox>(f, "CmbBoxSem1LMonth")->ItemIndex(), Child<platform::ComboBox>(f, "CmbBoxSem1BWeek")->ItemIndex(),
             Child<platform::ComboBox>(f, "CmbBoxSem2LMonth")->ItemIndex(), Child<platform::ComboBox>(f, "CmbBoxSem2BWeek")->ItemIndex()}};
}

// StartDay, StartMonth, Weeks, FirstWeek, WeeksIndex, FirstWeekIndex (the
// running fields hold what the last year build left).
std::vector<int> RecordOf(const TSemester& s)
{
    return {s.StartDay, s.StartMonth, s.Weeks, s.FirstWeek, s.WeeksIndex, s.FirstWeekIndex};
}

const Controls kDefaultControls{{"1", "9", "1", "2"}, {0, 0, 1, 0}};
const std::vector<int> kDefaultSem1{1, 9, 17, 1, 0, 0};
const std::vector<int> kDefaultSem2{1, 2, 18, 1, 1, 0};
const std::vector<int> kZeroSem{0, 0, 0, 0, 0, 0};

bool IsPink(QLineEdit* edit)
{
    return edit->palette().color(QPalette::Base) == QColor(240, 127, 127);
}

}  // namespace

// ---------------------------------------------------------------- reader

struct SplitCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SettingsReaderTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SettingsReaderTest, SplitsTrimsAndStopsAtZero)
{
    EXPECT_EQ(platform::ReadSettingsLines(GetParam().bytes), GetParam().lines);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Rules, SettingsReaderTest,
    ::testing::Values(
        SplitCase{"Empty", "", {}},
        SplitCase{"LastLineWithoutEnd", "1\r\n2", {"1", "2"}},
        SplitCase{"FinalEndStartsNoLine", "1\r\n2\r\n", {"1", "2"}},
        SplitCase{"EmptyLineBeforeTheEnd", "1\r\n\r\n", {"1", ""}},
        SplitCase{"OnlyALineEnd", "\n", {""}},
        SplitCase{"EveryLineEnd", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        SplitCase{"LfCrIsTwoEnds", "a\n\rb", {"a", "", "b"}},
        SplitCase{"CrCrLfIsTwoEnds", "a\r\r\nb", {"a", "", "b"}},
        SplitCase{"ZeroEndsTheText", "1\r\n2\0\r\n3\r\n"s, {"1", "2"}},
        SplitCase{"ZeroFirst", "\0" "1\r\n"s, {}},
        SplitCase{"TrimsCodesUpTo32", "\x01 \t7\x1f \r\n \x7f\r\n"s, {"7", "\x7f"}},
        SplitCase{"KeepsNonBreakingSpace", "\xa0" "5\r\n", {"\xc2\xa0" "5"}},
        SplitCase{"Windows1251Letters", "\xc4\xe5\xed\xfc \xb2", {"День І"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- name

struct NameCase {
    const char* name;
    const char* program;
    const char* ini;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.program; }

class SettingsNameTest : public MainFormTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(SettingsNameTest, FollowsTheProgramPath)
{
    platform::SetProgramFilePath(GetParam().program);
    EXPECT_EQ(GetIniFileName(), GetParam().ini);
    platform::SetProgramFilePath(dir_.Path() + "/godnik");
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SettingsNameTest,
    ::testing::Values(NameCase{"NoExe", "/opt/godnik/godnik", "/opt/godnik/godnik.ini"},
                      NameCase{"UpperExe", "C:\\Prog\\TABEL.EXE", "C:\\Prog\\TABEL.ini"},
                      NameCase{"MixedCase", "/x/Prog.eXe", "/x/Prog.ini"},
                      NameCase{"FirstExeInAFolder", "D:\\a.exe.d\\P.exe", "D:\\a.ini"},
                      NameCase{"DotInFolder", "/home/u/v1.2/godnik", "/home/u/v1.2/godnik.ini"},
                      // ß has a two-letter upper case: the cut stays at the dot
                      NameCase{"LetterThatGrowsInUpperCase", "/home/straße/Prog.exe",
                               "/home/straße/Prog.ini"}),
    [](const auto& info) { return std::string(info.param.name); });

class SettingsTest : public MainFormTest {};

TEST_F(SettingsTest, StartUpUsesTheFileBesideTheProgram)
{
    Start();
    EXPECT_EQ(QString::fromStdString(state.IniFileName), IniPath());
}

// ---------------------------------------------------------------- loading

struct LoadCase {
    const char* name;
    const char* fixture;
    Controls controls;
    std::vector<int> sem1;
    std::vector<int> sem2;
    const char* warning;  // the load warning's reason (and the semester tab); null: none
    bool notANumber;      // the conversion message for the first semester
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.fixture; }

class SettingsLoadTest : public MainFormTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(SettingsLoadTest, LoadsIntoTheControlsAndTakesThemOver)
{
    const LoadCase& c = GetParam();
    WriteFile(IniPath(), Fixture(c.fixture));
    // The semester tab made with the window, and made on its first showing:
    // then the file reaches the records without the tab's widgets, unless
    // the warning shows the tab or an edit is to show its text pink.
    for (const FormContent tabs : {FormContent::Now, FormContent::OnFirstShow}) {
        SCOPED_TRACE(tabs == FormContent::Now ? "tabs made at once" : "tabs made on first showing");
        dialogs_.Messages.clear();
        TForm1& form = Restart(tabs);
        if (tabs == FormContent::OnFirstShow)
            EXPECT_EQ(form.Semesters().HasContent(), c.warning != nullptr || c.notANumber);
        EXPECT_EQ(RecordOf(state.Sem1), c.sem1);
        EXPECT_EQ(RecordOf(state.Sem2), c.sem2);

        QStringList expected;
        if (c.warning)
            expected << LoadWarning(IniPath(), QString::fromUtf8(c.warning));
        if (c.notANumber)
            expected << kNotANumber;
        EXPECT_EQ(Messages(), expected);
        EXPECT_EQ(Child<QTabWidget>(form, "PageControl1")->currentWidget(),
                  c.warning != nullptr ? Child<QWidget>(form, "TabSheet3") : Child<QWidget>(form, "TabSheet1"));
        // The controls show what was loaded, however they were made.
        Child<QTabWidget>(form, "PageControl1")->setCurrentWidget(Child<QWidget>(form, "TabSheet3"));
        const Controls got = ControlsOf(form);
        EXPECT_EQ(got.edits, c.controls.edits);
        EXPECT_EQ(got.items, c.controls.items);
        EXPECT_EQ(IsPink(Child<QLineEdit>(form, "EdSem1BDay")), c.notANumber);
        EXPECT_EQ(Messages(), expected);  // showing the tab says nothing
        // the file is only read
        EXPECT_EQ(ReadFile(IniPath()), Fixture(c.fixture));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsLoadTest,
    ::testing::Values(
        // A file that is there must say what the semesters are, all of it:
        // any problem gives the warning with its line and reason, the file
        // is used not at all, and the defaults stand.
        // Blanks, tabs and control codes around the numbers, CR LF, lone CR
        // and lone LF, and a zero byte before two more lines: read, but the
        // last item is -1, outside its list.
        LoadCase{"BlanksAndLineEnds", "settings_blanks.ini", kDefaultControls, kDefaultSem1, kDefaultSem2,
                 "строка 8: первая неделя -1 вне списка: от 0 до 1", false},
        LoadCase{"NinthEmptyLine", "settings_ninth_line.ini", kDefaultControls, kDefaultSem1,
                 kDefaultSem2, "строк 9, а нужно восемь", false},
        LoadCase{"SevenLines", "settings_seven_lines.ini", kDefaultControls, kDefaultSem1,
                 kDefaultSem2, "строк 7, а нужно восемь", false},
        LoadCase{"EmptyFile", "settings_empty.ini", kDefaultControls, kDefaultSem1, kDefaultSem2,
                 "строк 0, а нужно восемь", false},
        LoadCase{"LetterInLine3", "settings_letter_line3.ini", kDefaultControls, kDefaultSem1, kDefaultSem2,
                 "строка 3: «x» - не целое число", false},
        LoadCase{"IndexOutsideTheList", "settings_index5.ini", kDefaultControls, kDefaultSem1, kDefaultSem2,
                 "строка 3: длительность 5 вне списка: от 0 до 2", false},
        // "День" in Windows-1251
        LoadCase{"LettersInLine1", "settings_letters_line1.ini", kDefaultControls, kDefaultSem1, kDefaultSem2,
                 "строка 1: «День» - не целое число", false},
        LoadCase{"ThirtyFirstFebruary", "settings_31_february.ini", kDefaultControls, kDefaultSem1,
                 kDefaultSem2, "строка 1: дня 31 нет в месяце 2", false},
        LoadCase{"ItemsSevenAndFive", "settings_items_7_5.ini", kDefaultControls, kDefaultSem1, kDefaultSem2,
                 "строка 7: длительность 7 вне списка: от 0 до 2", false},
        LoadCase{"OneLine", "settings_one_line.ini", kDefaultControls, kDefaultSem1, kDefaultSem2,
                 "строк 1, а нужно восемь", false},
        // 29 February is a real start day: leap years have it.
        LoadCase{"TwentyNinthFebruary", "settings_29_february.ini", {{"29", "2", "1", "2"}, {0, 0, 1, 0}},
                 {29, 2, 17, 1, 0, 0}, kDefaultSem2, nullptr, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, NoFileKeepsTheDefaultsSilently)
{
    TForm1& form = Start();
    EXPECT_EQ(ControlsOf(form).edits, kDefaultControls.edits);
    EXPECT_EQ(ControlsOf(form).items, kDefaultControls.items);
    EXPECT_EQ(RecordOf(state.Sem1), kDefaultSem1);
    EXPECT_EQ(RecordOf(state.Sem2), kDefaultSem2);
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(IniPath()));
}

TEST_F(SettingsTest, HugeFileIsALoadingProblem)
{
    QByteArray huge = kDefaultsFile;
    huge.replace("9", "7");
    huge += QByteArray(int(platform::SettingsFileMaxBytes), ' ');
    WriteFile(IniPath(), huge);
    TForm1& form = Start();
    EXPECT_EQ(Messages(), QStringList({LoadWarning(IniPath(), QStringLiteral("файл не читается"))}));
    EXPECT_EQ(Child<QTabWidget>(form, "PageControl1")->currentWidget(), Child<QWidget>(form, "TabSheet3"));
    EXPECT_EQ(ControlsOf(form).edits, kDefaultControls.edits);
    EXPECT_EQ(RecordOf(state.Sem1), kDefaultSem1);
}

TEST_F(SettingsTest, LoadsBeforeTheFirstYearIsBuilt)
{
    // first semester from Wednesday 4 September, first study week 2
    WriteFile(IniPath(), Fixture("settings_wednesday.ini"));
    Start();  // today: September 2024
    EXPECT_EQ(GridRow(0), QStringList({"", "2", "1", "2", "1", "2"}));
}

// ---------------------------------------------------------------- saving

TEST_F(SettingsTest, SavingTheDefaultsWritesEightLinesAndComesBack)
{
    TForm1& form = Start();
    Child<QToolButton>(form, "SpdButSaveIni")->click();
    EXPECT_EQ(ReadFile(IniPath()), kDefaultsFile);
    EXPECT_EQ(Messages(), QStringList({kSaved}));

    Restart();
    EXPECT_EQ(ControlsOf(Form()).edits, kDefaultControls.edits);
    EXPECT_EQ(ControlsOf(Form()).items, kDefaultControls.items);
    EXPECT_EQ(RecordOf(state.Sem1), kDefaultSem1);
    EXPECT_EQ(RecordOf(state.Sem2), kDefaultSem2);
    EXPECT_EQ(Messages(), QStringList({kSaved}));
}

TEST_F(SettingsTest, SavesWhatTheControlsHoldAndReadsItBack)
{
    TForm1& form = Start();
    Child<QLineEdit>(form, "EdSem1BDay")->setText(" 05");  // a blank and a leading zero
    Child<QLineEdit>(form, "EdSem1BMonth")->setText("+10");
    Child<platform::ComboBox>(form, "CmbBoxSem1LMonth")->SetItemIndex(2);
    Child<platform::ComboBox>(form, "CmbBoxSem1BWeek")->SetItemIndex(1);
    Child<QLineEdit>(form, "EdSem2BDay")->setText("29");
    Child<QLineEdit>(form, "EdSem2BMonth")->setText("2");  // leap years have it
    form.Semesters().SpdButSaveIniClick();

    EXPECT_EQ(ReadFile(IniPath()), "5\r\n10\r\n2\r\n1\r\n29\r\n2\r\n1\r\n0\r\n");
    EXPECT_EQ(Messages(), QStringList({kSaved}));
    // the edits took the written form
    EXPECT_EQ(ControlsOf(form).edits, QStringList({"5", "10", "29", "2"}));
    EXPECT_EQ(RecordOf(state.Sem1), std::vector<int>({5, 10, 19, 2, 2, 1}));

    Restart();
    EXPECT_EQ(Messages(), QStringList({kSaved}));  // no warning at the next start
    EXPECT_EQ(ControlsOf(Form()).edits, QStringList({"5", "10", "29", "2"}));
    EXPECT_EQ(RecordOf(state.Sem1), std::vector<int>({5, 10, 19, 2, 2, 1}));
}

// What the next start would refuse is not saved: the file stays as it was
// and the message names the semester and the reason.
TEST_F(SettingsTest, ImpossibleValuesAreNotSaved)
{
    const struct {
        const char* name;
        const char* day;
        const char* month;
        int weeksItem;
        const char* said;
    } cases[] = {
        {"31 February", "31", "2", 0, "первый семестр: дня 31 нет в месяце 2"},
        {"month -3", "5", "-3", 0, "первый семестр: месяца -3 нет"},
        {"day 0", "0", "9", 0, "первый семестр: дня 0 нет в месяце 9"},
        {"no length chosen", "1", "9", -1, "первый семестр: длительность -1 вне списка: от 0 до 2"},
    };
    const QByteArray old = Fixture("settings_wednesday.ini");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(IniPath(), old);
        TForm1& form = Restart();
        dialogs_.Messages.clear();
        Child<QLineEdit>(form, "EdSem1BDay")->setText(QString::fromUtf8(c.day));
        Child<QLineEdit>(form, "EdSem1BMonth")->setText(QString::fromUtf8(c.month));
        Child<platform::ComboBox>(form, "CmbBoxSem1LMonth")->SetItemIndex(c.weeksItem);
        form.Semesters().SpdButSaveIniClick();
        EXPECT_EQ(ReadFile(IniPath()), old);
        ASSERT_EQ(Messages().size(), 1);
        EXPECT_TRUE(Messages()[0].startsWith("Warning|Параметры не сохранены")) << Messages()[0].toStdString();
        EXPECT_TRUE(Messages()[0].contains(QString::fromUtf8(c.said))) << Messages()[0].toStdString();
    }
}

// A file with an item outside its list is refused at start; the tab shows
// the defaults, and saving them writes a file the next start takes.
TEST_F(SettingsTest, IndexOutsideTheListIsRefusedAndSavingWritesTheDefaults)
{
    WriteFile(IniPath(), Fixture("settings_index5.ini"));
    TForm1& form = Start();
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].contains("строка 3")) << Messages()[0].toStdString();
    EXPECT_EQ(ReadFile(IniPath()), Fixture("settings_index5.ini"));  // kept until the user saves
    dialogs_.Messages.clear();
    form.Semesters().SpdButSaveIniClick();
    EXPECT_EQ(Messages(), QStringList({kSaved}));
    Restart();
    EXPECT_EQ(Messages(), QStringList({kSaved}));
}

// Writing the zeros that an unconvertible edit leaves would wipe the
// semester from the file: the save writes nothing and reports no success.
TEST_F(SettingsTest, SavingWhileAnEditHoldsLettersWritesNothing)
{
    const QByteArray old = Fixture("settings_wednesday.ini");
    WriteFile(IniPath(), old);
    for (const bool firstSemester : {true, false}) {
        SCOPED_TRACE(firstSemester ? "first semester" : "second semester");
        TForm1& form = Restart();
        QLineEdit* edit = firstSemester ? Child<QLineEdit>(form, "EdSem1BDay") : Child<QLineEdit>(form, "EdSem2BMonth");
        edit->setText("1.9");
        form.Semesters().SpdButSaveIniClick();
        EXPECT_EQ(ReadFile(IniPath()), old);
        EXPECT_EQ(Messages(), QStringList({kNotANumber}));
        EXPECT_EQ(edit->text(), "1.9");
        EXPECT_TRUE(IsPink(edit));
        EXPECT_EQ(RecordOf(firstSemester ? state.Sem1 : state.Sem2), kZeroSem);
        dialogs_.Messages.clear();
    }
}

TEST_F(SettingsTest, SavingRenumbersTheGridAtOnce)
{
    TForm1& form = Start();  // September 2024
    Child<QLineEdit>(form, "EdSem1BDay")->setText("4");
    Child<platform::ComboBox>(form, "CmbBoxSem1BWeek")->SetItemIndex(1);
    form.Semesters().SpdButSaveIniClick();
    EXPECT_EQ(GridRow(0), QStringList({"", "2", "1", "2", "1", "2"}));
    EXPECT_EQ(state.Sem1.FirstWeek, 2);
    EXPECT_EQ(Messages(), QStringList{kSaved});
    // the same numbering a year change gives
    form.EdYearChange();
    EXPECT_EQ(GridRow(0), QStringList({"", "2", "1", "2", "1", "2"}));

    // A year too small to be built is not built again by a save: no year
    // message, only the saved one.
    Child<QLineEdit>(form, "EdYear")->setText("1581");
    dialogs_.Messages.clear();
    form.Semesters().SpdButSaveIniClick();
    EXPECT_EQ(Messages(), QStringList{kSaved});
}

// Another copy of the program saved the settings after this window loaded
// them: a save asks before it replaces them, and only the user's choice
// replaces them or takes them into the controls.
TEST_F(SettingsTest, ChangedFileIsNotReplacedSilently)
{
    struct Case {
        const char* name;
        int choice;                            // Перезаписать, Открыть заново, Отмена
        platform::MessageResult confirm;       // to the reload question
        const char* file;                      // afterwards
        const char* day;                       // EdSem1BDay afterwards
    };
    const char* other = "1\r\n9\r\n0\r\n0\r\n1\r\n3\r\n1\r\n0\r\n";  // spring from March
    const Case cases[] = {
        {"cancel", 2, platform::MessageResult::None, other, "5"},
        {"overwrite", 0, platform::MessageResult::None, "5\r\n9\r\n0\r\n0\r\n1\r\n2\r\n1\r\n0\r\n", "5"},
        {"reload", 1, platform::MessageResult::Yes, other, "1"},
        {"reload refused", 1, platform::MessageResult::No, other, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(IniPath(), kDefaultsFile);
        TForm1& form = Restart();
        Child<QLineEdit>(form, "EdSem1BDay")->setText("5");
        WriteFile(IniPath(), other);
        dialogs_.Messages.clear();
        dialogs_.ChoiceButtons.clear();
        dialogs_.ChoiceAnswers = {c.choice};
        if (c.confirm != platform::MessageResult::None)
            dialogs_.Answers = {c.confirm};
        form.Semesters().SpdButSaveIniClick();
        EXPECT_EQ(ReadFile(IniPath()), QByteArray(c.file));
        EXPECT_EQ(Child<QLineEdit>(form, "EdSem1BDay")->text(), QString::fromUtf8(c.day));
        ASSERT_EQ(dialogs_.ChoiceButtons.size(), 1u);
        EXPECT_EQ(dialogs_.ChoiceButtons[0].join('|'), "Перезаписать|Открыть заново|Отмена");
        EXPECT_TRUE(dialogs_.Messages[0].Text.contains(IniPath()));
        // Only an overwrite reports a save.
        EXPECT_EQ(Messages().contains(kSaved), c.choice == 0);
    }
    // A file unchanged since loading is saved without a question.
    dialogs_.ChoiceButtons.clear();
    TForm1& form = Restart();
    form.Semesters().SpdButSaveIniClick();
    form.Semesters().SpdButSaveIniClick();
    EXPECT_TRUE(dialogs_.ChoiceButtons.empty());
}

// A read-only settings file or folder: the error, and the old file intact.
class SettingsReadOnlyTest : public MainFormTest, public ::testing::WithParamInterface<bool> {
protected:
    void TearDown() override
    {
        for (const QString& folder : {dir_.Path(), dir_.UserData()})
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
        MainFormTest::TearDown();
    }
};

TEST_P(SettingsReadOnlyTest, FailedSaveKeepsTheOldFile)
{
    const QByteArray old = Fixture("settings_wednesday.ini");
    const bool folder = GetParam();
    // A read-only program folder sends the settings to the user's data
    // folder: the old file waits there, in a folder made read-only in turn.
    QString ini = IniPath();
    if (folder) {
        ASSERT_TRUE(QFile::setPermissions(dir_.Path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        ini = dir_.UserData("godnik.ini");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(ini).path()));
    }
    WriteFile(ini, old);
    const QString target = folder ? QFileInfo(ini).path() : ini;
    QFile::Permissions perms = QFileInfo(target).permissions();
    perms &= ~(QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther |
               QFileDevice::WriteUser);
    ASSERT_TRUE(QFile::setPermissions(target, perms));

    TForm1& form = Start();
    Child<QLineEdit>(form, "EdSem1BDay")->setText("12");
    form.Semesters().SpdButSaveIniClick();

    EXPECT_EQ(Messages(),
              QStringList({"Error|Ошибка сохранения параметров в файл:\r\n" + ini + "\r\nPermission denied"}));
    EXPECT_EQ(dialogs_.Messages[0].Type, platform::MessageKind::Error);
    EXPECT_EQ(ReadFile(ini), old);
    EXPECT_EQ(QDir(QFileInfo(ini).path()).entryList(QDir::Files | QDir::Hidden), QStringList({"godnik.ini"}));
    // the controls are not read back; the records hold what the save took over
    EXPECT_EQ(Child<QLineEdit>(form, "EdSem1BDay")->text(), "12");
    EXPECT_EQ(RecordOf(state.Sem1), std::vector<int>({12, 9, 17, 2, 0, 1}));
}

INSTANTIATE_TEST_SUITE_P(Targets, SettingsReadOnlyTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Folder" : "File"; });
