// SPDX-License-Identifier: GPL-3.0-or-later
// The tab "Синхронизация" of the main window against a real Radicale server
// on 127.0.0.1 (tests/support/Radicale.h), with the passwords in a test
// store (GODNIK_KEYRING=file:...), never in the desktop's keyring: the
// check names the collection or says why not, a sync brings a note and the
// grid marks it, a note saved or deleted and the start-up sync, and what the
// user is told when the server fails or a note cannot be written.
#include <QCheckBox>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QThread>
#include <functional>

#include "model/DayTexts.h"
#include "platform/Files.h"
#include "platform/Keyring.h"
#include "MainFormFixture.h"
#include "platform/NoteFile.h"
#include "platform/NoteJournal.h"
#include "Radicale.h"
#include "ui/UnitNote.h"

using testserver::kPassword;
using testserver::kUser;

namespace {

class SyncTabTest : public MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        keyring_ = keyringDir_.filePath(QStringLiteral("keyring.json"));
        qputenv("GODNIK_KEYRING", (QStringLiteral("file:") + keyring_).toUtf8());
        ASSERT_TRUE(server_.Start()) << "Radicale did not start";
        ASSERT_EQ(testserver::MakeNotesCalendar(server_.Collection(), QStringLiteral("Заметки")), 201);
    }
    void TearDown() override
    {
        MainFormTest::TearDown();
        qunsetenv("GODNIK_KEYRING");
    }

    TSyncTab& Tab() { return Form().Sync(); }

    // Types the account into the tab.
    void Type(const QString& url, const QString& user, const QString& password)
    {
        Child<QLineEdit>(Tab(), "EdSyncUrl")->setText(url);
        Child<QLineEdit>(Tab(), "EdSyncUser")->setText(user);
        Child<QLineEdit>(Tab(), "EdSyncPassword")->setText(password);
    }
    QString CheckText() { return Child<QLabel>(Tab(), "LbSyncCheck")->text(); }
    QString StateText() { return Child<QLabel>(Tab(), "LbSyncState")->text(); }

    // Clicks "Проверить" and waits for the answer.
    QString Check()
    {
        QSignalSpy done(&Tab(), &TSyncTab::CheckFinished);
        Child<QPushButton>(Tab(), "BtnSyncCheck")->click();
        EXPECT_TRUE(done.wait(30000));
        return CheckText();
    }
    // Waits for the sync started by `start` (a click, a save, ...).
    void WaitSync(const std::function<void()>& start)
    {
        QSignalSpy done(&Tab(), &TSyncTab::SyncFinished);
        start();
        ASSERT_TRUE(done.wait(30000)) << "no sync ended";
    }
    // Stores the account as the tab does, by a first sync.
    void Connect()
    {
        Type(server_.Collection(), kUser, kPassword);
        WaitSync([this] { Child<QPushButton>(Tab(), "BtnSyncNow")->click(); });
        ASSERT_TRUE(StateText().startsWith(QStringLiteral("синхрониз"))) << StateText().toStdString();
        ASSERT_FALSE(StateText().startsWith(QStringLiteral("ошибка"))) << StateText().toStdString();
    }
    // Lets the event loop run until `done` holds, for at most ten seconds.
    static bool Eventually(const std::function<bool()>& done)
    {
        for (int i = 0; i < 200 && !done(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(50);
        }
        return done();
    }

    void PutOnServer(const platform::NoteDate& day, const QString& text)
    {
        const QString url = server_.Collection() + platform::NoteObjectNameOf(day);
        const testserver::HttpAnswer a = testserver::Http(
            "PUT", url, platform::NoteJournal(day, text, QDateTime::currentDateTimeUtc()), "text/calendar; charset=utf-8");
        ASSERT_TRUE(a.Status == 201 || a.Status == 204) << a.Status;
    }
    int ServerStatus(const platform::NoteDate& day)
    {
        return testserver::Http("GET", server_.Collection() + platform::NoteObjectNameOf(day)).Status;
    }
    QString NoteFile(const char* name) const { return dir_.File(QStringLiteral("NOTEs/") + QLatin1String(name)); }

    // A timetable with a lecture every Tuesday of the autumn.
    void WriteTimetable()
    {
        ASSERT_TRUE(platform::CreateFolderPath(dir_.File(QStringLiteral("timetables"))));
        ASSERT_TRUE(platform::WriteWholeFile(dir_.File(QStringLiteral("timetables/2026-27.csv")),
                                             QStringLiteral("семестр;день;пара;неделя;предмет;вид;группа;аудитория\n"
                                                            "осенний;Вт;2;обе;Алгебра;лекция;101;305\n")
                                                 .toUtf8()));
    }
    // Makes the calendar `url` for events, named "Занятия", as the user `as`.
    static int MakeLessonsCalendar(const QString& url, const testserver::Credentials& as = {})
    {
        const QByteArray mkcalendar =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
            "<C:mkcalendar xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><D:set><D:prop>"
            "<D:displayname>Занятия</D:displayname><C:supported-calendar-component-set><C:comp name=\"VEVENT\"/>"
            "</C:supported-calendar-component-set></D:prop></D:set></C:mkcalendar>";
        return testserver::Http("MKCALENDAR", url, mkcalendar, "application/xml; charset=utf-8", QByteArray(), as).Status;
    }
    QString LessonsText() { return Child<QLabel>(Tab(), "LbSyncLessons")->text(); }

    // The grid's cell of day `day` of the shown month.
    QString DayCell(int day)
    {
        const QString plain = QString::number(day);
        for (int c = 1; c < Grid().ColCount(); ++c)
            for (int r = 1; r < Grid().RowCount(); ++r) {
                const QString cell = Grid().Cells(c, r);
                if (cell == QString::fromStdString(DayCellText(plain.toStdString(), false)) ||
                    cell == QString::fromStdString(DayCellText(plain.toStdString(), true)))
                    return cell;
            }
        return QString();
    }
    static QString Marked(int day) { return QString::fromStdString(DayCellText(std::to_string(day), true)); }
    static QString Unmarked(int day) { return QString::fromStdString(DayCellText(std::to_string(day), false)); }

    testserver::Radicale server_;
    QTemporaryDir keyringDir_;
    QString keyring_;
};

TEST_F(SyncTabTest, CheckNamesTheCollectionOrSaysWhyNot)
{
    Start();
    EXPECT_EQ(StateText(), QStringLiteral("синхронизация не настроена"));
    Type(server_.Collection(), kUser, kPassword);
    EXPECT_EQ(Check(), QStringLiteral("Найден календарь «Заметки»"));
    // The check stores nothing.
    EXPECT_FALSE(ReadFile(keyring_).contains(kPassword.toUtf8()));
    EXPECT_FALSE(ReadFile(dir_.File(QStringLiteral("godnik-prefs.ini"))).contains(kUser.toUtf8()));
    // A sync that succeeded stores the account: the password in the keyring
    // store, not in the preferences, and the field no longer holds it.
    WaitSync([this] { Child<QPushButton>(Tab(), "BtnSyncNow")->click(); });
    EXPECT_TRUE(ReadFile(keyring_).contains(kPassword.toUtf8()));
    const QByteArray prefs = ReadFile(dir_.File(QStringLiteral("godnik-prefs.ini")));
    EXPECT_TRUE(prefs.contains(kUser.toUtf8()));
    EXPECT_FALSE(prefs.contains(kPassword.toUtf8()));
    EXPECT_FALSE(prefs.contains(QByteArray("Пароль")));
    EXPECT_TRUE(Child<QLineEdit>(Tab(), "EdSyncPassword")->text().isEmpty());

    // The next run shows the stored account and checks with the stored password.
    Restart();
    EXPECT_EQ(Child<QLineEdit>(Tab(), "EdSyncUrl")->text(), server_.Collection());
    EXPECT_EQ(Child<QLineEdit>(Tab(), "EdSyncUser")->text(), kUser);
    EXPECT_EQ(Check(), QStringLiteral("Найден календарь «Заметки»"));

    struct Row {
        QString Url;
        QString User;
        QString Password;
        QString Says;
    };
    const Row rows[] = {
        {server_.Collection(), kUser, QStringLiteral("неверный"), QStringLiteral("имя пользователя или пароль")},
        {server_.Base() + kUser + QStringLiteral("/missing/"), kUser, kPassword, QStringLiteral("HTTP 404")},
        {QStringLiteral("http://calendar.example.org/notes/"), kUser, kPassword, QStringLiteral("http")},
        {server_.Collection(), QString(), kPassword, QStringLiteral("имя пользователя")},
    };
    for (const Row& row : rows) {
        Type(row.Url, row.User, row.Password);
        const QString said = Check();
        EXPECT_TRUE(said.startsWith(QStringLiteral("Ошибка: "))) << said.toStdString();
        EXPECT_TRUE(said.contains(row.Says)) << said.toStdString();
    }
    // The one box: the missing calendar's server offers the one it has,
    // and the choice was cancelled.
    ASSERT_EQ(dialogs_.ChoiceButtons.size(), 1u);
    EXPECT_EQ(dialogs_.ChoiceButtons[0], (QStringList{QStringLiteral("Заметки"), QStringLiteral("Отмена")}));
    EXPECT_EQ(dialogs_.Messages.size(), 1u);
}

// "Проверить" with the server's address, or the user's, offers the
// calendars for notes behind it; the one chosen goes into the field and is
// the one synced and stored.
TEST_F(SyncTabTest, CheckWithTheServerAddressOffersItsCalendars)
{
    ASSERT_EQ(testserver::MakeNotesCalendar(server_.Base() + kUser + QStringLiteral("/diary/"), QStringLiteral("Дневник")),
              201);
    Start();
    for (const QString& url : {server_.Base(), server_.Base() + kUser + QStringLiteral("/")}) {
        dialogs_.ChoiceAnswers = {1};
        Type(url, kUser, kPassword);
        EXPECT_EQ(Check(), QStringLiteral("Найден календарь «Заметки»"));
        ASSERT_FALSE(dialogs_.ChoiceButtons.empty());
        QStringList offered = dialogs_.ChoiceButtons.back();
        EXPECT_EQ(offered.takeLast(), QStringLiteral("Отмена"));
        offered.sort();
        EXPECT_EQ(offered, (QStringList{QStringLiteral("Дневник"), QStringLiteral("Заметки")}));
        EXPECT_EQ(Child<QLineEdit>(Tab(), "EdSyncUrl")->text(), server_.Collection());
    }
    WaitSync([this] { Child<QPushButton>(Tab(), "BtnSyncNow")->click(); });
    EXPECT_TRUE(StateText().startsWith(QStringLiteral("синхронизировано"))) << StateText().toStdString();
    EXPECT_TRUE(ReadFile(dir_.File(QStringLiteral("godnik-prefs.ini"))).contains(server_.Collection().toUtf8()));
}

// A self-signed certificate is refused with its fingerprint; the button
// accepts exactly that one once the user confirmed it, and the account keeps
// it after a sync.
TEST_F(SyncTabTest, RefusedCertificateCanBeAccepted)
{
    testserver::Radicale tls;
    ASSERT_TRUE(tls.Start(true)) << "Radicale with TLS did not start";
    ASSERT_EQ(testserver::MakeNotesCalendar(tls.Collection(), QStringLiteral("Заметки")), 201);
    const QList<QSslCertificate> certs = QSslCertificate::fromPath(tls.CertificatePath());
    ASSERT_EQ(certs.size(), 1);
    const QString fingerprint = QString::fromLatin1(certs[0].digest(QCryptographicHash::Sha256).toHex(':').toUpper());
    Start();
    auto* button = Child<QPushButton>(Tab(), "BtnSyncCertificate");
    EXPECT_TRUE(button->isHidden());
    Type(tls.Collection(), kUser, kPassword);
    QString said = Check();
    EXPECT_TRUE(said.contains(fingerprint)) << said.toStdString();
    EXPECT_FALSE(button->isHidden());

    // Declined: nothing accepted.
    dialogs_.Answers = {platform::MessageResult::No};
    button->click();
    ASSERT_EQ(dialogs_.Messages.size(), 1u);
    EXPECT_TRUE(dialogs_.Messages[0].Text.contains(fingerprint));
    EXPECT_TRUE(Check().contains(fingerprint));

    dialogs_.Answers = {platform::MessageResult::Yes};
    button->click();
    EXPECT_TRUE(button->isHidden());
    EXPECT_EQ(Check(), QStringLiteral("Найден календарь «Заметки»"));
    WaitSync([this] { Child<QPushButton>(Tab(), "BtnSyncNow")->click(); });
    EXPECT_TRUE(StateText().startsWith(QStringLiteral("синхронизировано"))) << StateText().toStdString();
    EXPECT_TRUE(ReadFile(dir_.File(QStringLiteral("godnik-prefs.ini"))).contains(fingerprint.toLatin1()));
    // The next run syncs with it at start-up.
    Restart();
    QSignalSpy synced(&Tab(), &TSyncTab::SyncFinished);
    ASSERT_TRUE(synced.wait(30000));
    EXPECT_TRUE(StateText().startsWith(QStringLiteral("синхронизировано"))) << StateText().toStdString();
}

TEST_F(SyncTabTest, SyncBringsANoteAndTheGridMarksIt)
{
    PutOnServer({2024, 9, 20}, QStringLiteral("Лекция перенесена"));
    Start();
    EXPECT_EQ(DayCell(20), Unmarked(20));
    Grid().SetCurrentCell(3, 3);
    const QString before = Grid().Cells(3, 3);
    Connect();
    EXPECT_EQ(StateText(), QStringLiteral("синхронизировано 12:00"));
    QString text;
    ASSERT_TRUE(platform::ReadNoteFile(NoteFile("2024-9-20.txt"), text));
    EXPECT_EQ(text, QStringLiteral("Лекция перенесена"));
    EXPECT_EQ(DayCell(20), Marked(20));
    // The user's place in the grid stays.
    EXPECT_EQ(Grid().Col(), 3);
    EXPECT_EQ(Grid().Row(), 3);
    EXPECT_EQ(Grid().Cells(3, 3), before);
    EXPECT_TRUE(dialogs_.Messages.empty());
}

TEST_F(SyncTabTest, SavesDeletesAndStartUpSync)
{
    Start();
    Connect();
    TFormNote note(state, nullptr, FormContent::OnFirstShow);
    Form().SetOtherWindows(nullptr, &note);
    // Today (10 September 2024) is the grid's current day; its note is saved.
    WaitSync([&] {
        dialogs_.ModalScripts.push_back([](QWidget* w) {
            Child<platform::NoteMemo>(*w, "MemoNote")->setPlainText(QStringLiteral("принести журнал"));
            Child<QPushButton>(*w, "BitBtnSaveNote")->click();
        });
        Form().Calendar().PUMenuOpenClick();
    });
    EXPECT_EQ(ServerStatus({2024, 9, 10}), 200);
    // The delete command (answered Yes) deletes it on the server too.
    WaitSync([&] { Form().Calendar().PUMenuDeleteClick(); });
    EXPECT_FALSE(platform::FileExists(NoteFile("2024-9-10.txt")));
    EXPECT_EQ(ServerStatus({2024, 9, 10}), 404);

    // A note from another computer arrives by the sync at start-up.
    PutOnServer({2024, 9, 3}, QStringLiteral("с другого компьютера"));
    Restart();
    QSignalSpy done(&Tab(), &TSyncTab::SyncFinished);
    ASSERT_TRUE(done.wait(30000));
    EXPECT_TRUE(platform::FileExists(NoteFile("2024-9-3.txt")));
    EXPECT_EQ(DayCell(3), Marked(3));
    // The delete's question was the only message box.
    ASSERT_EQ(dialogs_.Messages.size(), 1u);
    EXPECT_EQ(dialogs_.Messages[0].Type, platform::MessageKind::Confirmation);
}

TEST_F(SyncTabTest, FailuresAndNotesKeptAreShownOnce)
{
    // A server text the note file cannot hold: the day is named once.
    PutOnServer({2024, 9, 20}, QStringLiteral("зачёт 😀"));
    Start();
    Connect();
    ASSERT_EQ(dialogs_.Messages.size(), 1u);
    EXPECT_TRUE(dialogs_.Messages[0].Text.contains(QStringLiteral("20.09.2024")));
    EXPECT_FALSE(platform::FileExists(NoteFile("2024-9-20.txt")));
    WaitSync([this] { Tab().SyncNow(); });
    EXPECT_EQ(dialogs_.Messages.size(), 1u);
    // The day left out is named in the indicator, which does not say "synced".
    EXPECT_FALSE(StateText().startsWith(QStringLiteral("синхронизировано"))) << StateText().toStdString();
    EXPECT_TRUE(StateText().contains(QStringLiteral("20.09.2024"))) << StateText().toStdString();

    // Both sides changed: the day is named, both texts are kept.
    ASSERT_TRUE(QDir().mkpath(dir_.File(QStringLiteral("NOTEs"))));
    ASSERT_TRUE(platform::WriteNoteFile(NoteFile("2024-9-12.txt"), QStringLiteral("общий текст")));
    WaitSync([this] { Tab().SyncNow(); });
    ASSERT_TRUE(platform::WriteNoteFile(NoteFile("2024-9-12.txt"), QStringLiteral("здесь")));
    PutOnServer({2024, 9, 12}, QStringLiteral("там"));
    WaitSync([this] { Tab().SyncNow(); });
    ASSERT_EQ(dialogs_.Messages.size(), 2u);
    EXPECT_TRUE(dialogs_.Messages[1].Text.contains(QStringLiteral("12.09.2024")));
    QString merged;
    ASSERT_TRUE(platform::ReadNoteFile(NoteFile("2024-9-12.txt"), merged));
    EXPECT_TRUE(merged.startsWith(QStringLiteral("здесь")));
    EXPECT_TRUE(merged.contains(QStringLiteral("там")));

    // The server gone: every sync after a save says so in the indicator,
    // never in a message box, and changes no file.
    server_.Kill();
    Tab().SetTimeout(5000);
    const QByteArray kept = ReadFile(NoteFile("2024-9-12.txt"));
    for (int i = 0; i < 2; ++i) {
        WaitSync([this] { Tab().SyncNow(); });
        EXPECT_TRUE(StateText().startsWith(QStringLiteral("ошибка синхронизации 12:00: "))) << StateText().toStdString();
    }
    EXPECT_EQ(dialogs_.Messages.size(), 2u);
    EXPECT_EQ(ReadFile(NoteFile("2024-9-12.txt")), kept);
}

// A mistyped address is never stored: neither by a check nor by a sync that
// fails with it; the start-up sync then still uses the right one.
TEST_F(SyncTabTest, MistypedAddressIsNotStored)
{
    Start();
    Connect();
    const QByteArray prefs = ReadFile(dir_.File(QStringLiteral("godnik-prefs.ini")));
    const QByteArray state = ReadFile(dir_.File(QStringLiteral("sync-state.json")));
    Type(QStringLiteral("http://127.0.0.1:1/typo/"), kUser, QString());
    EXPECT_TRUE(Check().startsWith(QStringLiteral("Ошибка: ")));
    WaitSync([this] { Child<QPushButton>(Tab(), "BtnSyncNow")->click(); });
    EXPECT_TRUE(StateText().startsWith(QStringLiteral("ошибка синхронизации"))) << StateText().toStdString();
    EXPECT_EQ(ReadFile(dir_.File(QStringLiteral("godnik-prefs.ini"))), prefs);
    EXPECT_EQ(ReadFile(dir_.File(QStringLiteral("sync-state.json"))), state);
    Restart();
    EXPECT_EQ(Child<QLineEdit>(Tab(), "EdSyncUrl")->text(), server_.Collection());
    QSignalSpy done(&Tab(), &TSyncTab::SyncFinished);
    ASSERT_TRUE(done.wait(30000));
    EXPECT_EQ(StateText(), QStringLiteral("синхронизировано 12:00"));
}

// Without a keyring: the check works, a sync works and keeps the password for
// the run only, and the tab says what to install; the next run asks again.
TEST_F(SyncTabTest, WithoutAKeyringThePasswordIsKeptForTheRun)
{
    qunsetenv("GODNIK_KEYRING");
    // No session bus: the desktop's keyring is unreachable, and never touched.
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/godnik-test-bus");
    Start();
    Type(server_.Collection(), kUser, kPassword);
    EXPECT_EQ(Check(), QStringLiteral("Найден календарь «Заметки»"));
    WaitSync([this] { Child<QPushButton>(Tab(), "BtnSyncNow")->click(); });
    EXPECT_TRUE(StateText().startsWith(QStringLiteral("синхронизировано 12:00"))) << StateText().toStdString();
    EXPECT_TRUE(Eventually([this] { return StateText().contains(QStringLiteral("GNOME Keyring")); }))
        << StateText().toStdString();
    EXPECT_TRUE(StateText().contains(QStringLiteral("KWallet")));
    EXPECT_TRUE(StateText().contains(QStringLiteral("--password-file")));
    EXPECT_NE(Child<QLineEdit>(Tab(), "EdSyncPassword")->placeholderText(), QStringLiteral("сохранён в хранилище паролей"));
    // A note saved later syncs with the password of this run.
    PutOnServer({2024, 9, 3}, QStringLiteral("с другого компьютера"));
    WaitSync([this] { Tab().SyncNow(); });
    EXPECT_EQ(StateText(), QStringLiteral("синхронизировано 12:00"));
    EXPECT_TRUE(platform::FileExists(NoteFile("2024-9-3.txt")));

    // The next run has no password: the start-up sync says what to do.
    Restart();
    QSignalSpy done(&Tab(), &TSyncTab::SyncFinished);
    ASSERT_TRUE(done.wait(30000));
    EXPECT_TRUE(StateText().startsWith(QStringLiteral("ошибка синхронизации"))) << StateText().toStdString();
    EXPECT_TRUE(StateText().contains(QStringLiteral("Secret Service"))) << StateText().toStdString();
    EXPECT_TRUE(Child<QLineEdit>(Tab(), "EdSyncPassword")->placeholderText().isEmpty());
    EXPECT_TRUE(dialogs_.Messages.empty());
    // It was asked once, and the cancelled dialog is not shown again.
    EXPECT_EQ(dialogs_.PasswordAsked.size(), 1);
    WaitSync([this] { Tab().SyncNow(); });
    EXPECT_EQ(dialogs_.PasswordAsked.size(), 1);

    // The password typed into the dialog syncs, and is kept for the run.
    dialogs_.PasswordAnswers = {kPassword};
    Restart();
    QSignalSpy synced(&Tab(), &TSyncTab::SyncFinished);
    ASSERT_TRUE(synced.wait(30000));
    EXPECT_TRUE(StateText().startsWith(QStringLiteral("синхронизировано 12:00"))) << StateText().toStdString();
    EXPECT_EQ(dialogs_.PasswordAsked.size(), 2);
    EXPECT_TRUE(dialogs_.PasswordAsked.back().contains(kUser));
    WaitSync([this] { Tab().SyncNow(); });
    EXPECT_TRUE(StateText().startsWith(QStringLiteral("синхронизировано 12:00"))) << StateText().toStdString();
    EXPECT_EQ(dialogs_.PasswordAsked.size(), 2);
    if (bus.isNull())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
}

// The lessons calendar: the check says plainly when it holds only journals
// and names it when it takes events; a sync publishes the timetable's
// lessons there with a line saying so, and keeps its address.
TEST_F(SyncTabTest, LessonsCalendarGetsTheTimetable)
{
    WriteTimetable();
    Start();
    Type(server_.Collection(), kUser, kPassword);
    // The notes' own calendar holds journals only.
    Child<QLineEdit>(Tab(), "EdSyncLessonsUrl")->setText(server_.Collection());
    EXPECT_TRUE(Check().contains(QStringLiteral("только заметки (VJOURNAL)"))) << CheckText().toStdString();

    const QString lessons = server_.Base() + kUser + QStringLiteral("/lessons/");
    ASSERT_EQ(MakeLessonsCalendar(lessons), 201);
    Child<QLineEdit>(Tab(), "EdSyncLessonsUrl")->setText(lessons);
    EXPECT_EQ(Check(), QStringLiteral("Найден календарь «Заметки»\nКалендарь для занятий «Занятия» принимает события"));

    WaitSync([this] { Child<QPushButton>(Tab(), "BtnSyncNow")->click(); });
    const QString line = LessonsText();
    EXPECT_TRUE(line.startsWith(QStringLiteral("календарь занятий обновлён 12:00: отправлено "))) << line.toStdString();
    // The server gives the collection whole as one calendar.
    const qsizetype published = testserver::Http("GET", lessons).Body.count("BEGIN:VEVENT");
    EXPECT_GT(published, 10);
    EXPECT_TRUE(line.contains(QStringLiteral("отправлено %1,").arg(published))) << line.toStdString();
    EXPECT_TRUE(ReadFile(dir_.File(QStringLiteral("godnik-prefs.ini"))).contains(lessons.toUtf8()));
}

// A lessons calendar of a user of its own: "Проверить" asks for that
// user's password, asks again when the server refused it, and stores
// nothing; a sync publishes there as that user, keeps the user in the
// preferences and the password in the keyring under that user's key, never
// in a file of the program; the next run reads both back and publishes
// without asking.  The user cleared: the notes' account again, and the
// password given up leaves the keyring.
TEST_F(SyncTabTest, LessonsCalendarOfAnotherUser)
{
    using testserver::kSecondPassword;
    using testserver::kSecondUser;
    WriteTimetable();
    const QString theirs = server_.Base() + kSecondUser + QStringLiteral("/lessons/");
    ASSERT_EQ(MakeLessonsCalendar(theirs, testserver::kSecond), 201);
    Start();
    EXPECT_TRUE(Child<QLineEdit>(Tab(), "EdSyncLessonsUser")->text().isEmpty());
    Type(server_.Collection(), kUser, kPassword);
    Child<QLineEdit>(Tab(), "EdSyncLessonsUrl")->setText(theirs);
    Child<QLineEdit>(Tab(), "EdSyncLessonsUser")->setText(kSecondUser);

    dialogs_.PasswordAnswers = {QStringLiteral("неверный")};
    const QString said = Check();
    EXPECT_TRUE(said.startsWith(QStringLiteral("Найден календарь «Заметки»\nКалендарь для занятий: ошибка: ")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("HTTP 401"))) << said.toStdString();
    ASSERT_EQ(dialogs_.PasswordAsked.size(), 1);
    EXPECT_TRUE(dialogs_.PasswordAsked[0].contains(kSecondUser)) << dialogs_.PasswordAsked[0].toStdString();
    EXPECT_TRUE(dialogs_.PasswordAsked[0].contains(theirs)) << dialogs_.PasswordAsked[0].toStdString();
    dialogs_.PasswordAnswers = {kSecondPassword};
    EXPECT_EQ(Check(), QStringLiteral("Найден календарь «Заметки»\nКалендарь для занятий «Занятия» принимает события"));
    EXPECT_EQ(dialogs_.PasswordAsked.size(), 2);
    EXPECT_FALSE(ReadFile(keyring_).contains(kSecondPassword.toUtf8()));

    // The sync takes the password that worked, without asking again.
    WaitSync([this] { Child<QPushButton>(Tab(), "BtnSyncNow")->click(); });
    EXPECT_TRUE(LessonsText().startsWith(QStringLiteral("календарь занятий обновлён 12:00: отправлено ")))
        << LessonsText().toStdString();
    EXPECT_EQ(dialogs_.PasswordAsked.size(), 2);
    EXPECT_GT(testserver::Http("GET", theirs, QByteArray(), QByteArray(), QByteArray(), testserver::kSecond)
                  .Body.count("BEGIN:VEVENT"),
              10);
    EXPECT_FALSE(testserver::Http("GET", server_.Collection()).Body.contains("BEGIN:VEVENT"));
    const QJsonObject keys = QJsonDocument::fromJson(ReadFile(keyring_)).object();
    EXPECT_EQ(keys.value(platform::KeyringKey(kSecondUser, theirs)).toString(), kSecondPassword);
    EXPECT_EQ(keys.value(platform::KeyringKey(kUser, server_.Collection())).toString(), kPassword);
    const QByteArray prefs = ReadFile(dir_.File(QStringLiteral("godnik-prefs.ini")));
    EXPECT_TRUE(prefs.contains("lessonsUser=" + kSecondUser.toUtf8())) << prefs.toStdString();
    EXPECT_FALSE(prefs.contains(kSecondPassword.toUtf8()));

    Restart();
    EXPECT_EQ(Child<QLineEdit>(Tab(), "EdSyncLessonsUser")->text(), kSecondUser);
    QSignalSpy synced(&Tab(), &TSyncTab::SyncFinished);
    ASSERT_TRUE(synced.wait(30000));
    EXPECT_EQ(LessonsText(), QStringLiteral("календарь занятий обновлён 12:00: отправлено 0, удалено 0"));
    EXPECT_EQ(dialogs_.PasswordAsked.size(), 2);

    // Back to the notes' account, with a calendar of the notes' user.
    const QString mine = server_.Base() + kUser + QStringLiteral("/lessons/");
    ASSERT_EQ(MakeLessonsCalendar(mine), 201);
    Child<QLineEdit>(Tab(), "EdSyncLessonsUrl")->setText(mine);
    Child<QLineEdit>(Tab(), "EdSyncLessonsUser")->clear();
    WaitSync([this] { Child<QPushButton>(Tab(), "BtnSyncNow")->click(); });
    EXPECT_TRUE(LessonsText().startsWith(QStringLiteral("календарь занятий обновлён 12:00: отправлено ")))
        << LessonsText().toStdString();
    EXPECT_EQ(dialogs_.PasswordAsked.size(), 2);
    EXPECT_TRUE(Eventually([this] { return !ReadFile(keyring_).contains(kSecondPassword.toUtf8()); }));
    EXPECT_TRUE(ReadFile(keyring_).contains(kPassword.toUtf8()));
    EXPECT_FALSE(ReadFile(dir_.File(QStringLiteral("godnik-prefs.ini"))).contains(kSecondUser.toUtf8()));
}

}  // namespace
