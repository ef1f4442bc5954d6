// SPDX-License-Identifier: GPL-3.0-or-later
// The note sync: the journal codec, the transport's safety rules, and two
// program folders A and B that sync through a real Radicale server, started
// here on 127.0.0.1 on a free port with a temporary storage folder and one
// user with a password.  A third-party client (python3-caldav) reads the
// journals back and makes entries as a phone would.  A few cases run against
// Xandikos as well.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>
#include <QTimer>
#include <optional>
#include <sys/stat.h>

#include "platform/CalDav.h"
#include "platform/Files.h"
#include "platform/Keyring.h"
#include "platform/NoteFile.h"
#include "platform/NoteJournal.h"
#include "sync/NoteSync.h"
#include "Radicale.h"
#include "sync/SyncAccount.h"
#include "sync/SyncCommand.h"

using platform::NoteDate;

namespace {

using testserver::Http;
using testserver::HttpAnswer;
using testserver::kPassword;
using testserver::kPython;
using testserver::kUser;
using testserver::Radicale;

// ---------------------------------------------------------------- the codec

TEST(NoteJournal, TextsComeBackAsWritten)
{
    const NoteDate day{2025, 3, 5};
    const QString heading = QStringLiteral("            ЗАМЕТКИ К 5-3-2025\n") + QString(80, QLatin1Char('~')) +
                            QStringLiteral("\n\n");
    const QStringList texts = {
        QString(),
        QStringLiteral("одна строка"),
        heading + QStringLiteral("Лекция в 10:00, ауд. 214; взять проектор\\пульт\n"),
        // Longer than a folded line, with two-byte characters across the folds.
        QString(300, QChar(0x0416)) + QStringLiteral("\nend"),
        QStringLiteral("\n\nпустые строки в начале и в конце\n\n"),
        // Blanks and tabs at both ends, which the iCalendar library would trim.
        QStringLiteral("  \t отступ \t  "),
    };
    for (const QString& text : texts) {
        const QByteArray ical = platform::NoteJournal(day, text, QDateTime::currentDateTimeUtc());
        ASSERT_FALSE(ical.isEmpty());
        EXPECT_TRUE(ical.contains("BEGIN:VJOURNAL"));
        EXPECT_TRUE(ical.contains("DTSTART;VALUE=DATE:20250305\r\n"));
        EXPECT_TRUE(ical.contains("UID:godnik-note-2025-03-05@"));
        QString back;
        QString reason;
        ASSERT_TRUE(platform::NoteFromJournal(ical, day, back, &reason)) << reason.toStdString();
        EXPECT_EQ(back, text);
        // Another day's object is refused, not taken for this day.
        EXPECT_FALSE(platform::NoteFromJournal(ical, NoteDate{2025, 3, 6}, back, &reason));
    }
    QString back;
    // Another client's writing: parameters (a quoted one with ':'), a line
    // folded inside a two-byte character's neighbourhood, escapes, LF ends.
    const QByteArray foreign =
        "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//other//x\nBEGIN:VJOURNAL\nUID:abc\n"
        "DTSTART;VALUE=DATE:20250305\nSUMMARY:Тема\n"
        "DESCRIPTION;LANGUAGE=ru;X-NOTE=\"a:b\":  Строка\\, с запятой\\; и \\\\ \n"
        " слеш\\nвторая\\Nтретья \nEND:VJOURNAL\nEND:VCALENDAR\n";
    ASSERT_TRUE(platform::NoteFromJournal(foreign, day, back));
    EXPECT_EQ(back, QStringLiteral("  Строка, с запятой; и \\ слеш\nвторая\nтретья "));
    EXPECT_FALSE(platform::NoteFromJournal("not a calendar", day, back));
    EXPECT_FALSE(platform::NoteFromJournal(
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:x\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n", day, back));
    EXPECT_TRUE(platform::NoteJournal(NoteDate{1500, 1, 1}, QStringLiteral("x"), QDateTime::currentDateTimeUtc()).isEmpty());
}

// Another client's entries: a title with no text is the note's text; of a
// repeated entry the entry without a RECURRENCE-ID is the note, and a new
// text changes only it; the title is the note's own first line.
TEST(NoteJournal, OtherClientsEntries)
{
    const NoteDate day{2025, 3, 5};
    QString text;
    ASSERT_TRUE(platform::NoteFromJournal("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VJOURNAL\r\nUID:x\r\n"
                                          "DTSTART;VALUE=DATE:20250305\r\nSUMMARY:Только заголовок\r\n"
                                          "END:VJOURNAL\r\nEND:VCALENDAR\r\n",
                                          day, text));
    EXPECT_EQ(text, QStringLiteral("Только заголовок"));

    const QByteArray repeated =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//x\r\n"
        "BEGIN:VJOURNAL\r\nUID:phone-2\r\nDTSTAMP:20250101T000000Z\r\nRECURRENCE-ID;VALUE=DATE:20250312\r\n"
        "DTSTART;VALUE=DATE:20250312\r\nDESCRIPTION:перенесено\r\nEND:VJOURNAL\r\n"
        "BEGIN:VJOURNAL\r\nUID:phone-2\r\nDTSTAMP:20250101T000000Z\r\nDTSTART;VALUE=DATE:20250305\r\n"
        "RRULE:FREQ=WEEKLY;COUNT=3\r\nDESCRIPTION:каждую неделю\r\nEND:VJOURNAL\r\nEND:VCALENDAR\r\n";
    ASSERT_TRUE(platform::NoteFromJournal(repeated, day, text));
    EXPECT_EQ(text, QStringLiteral("каждую неделю"));
    const QString edited = QStringLiteral("            ЗАМЕТКИ К 5-3-2025\n~~~~\n\n  Новая тема  \nдалее");
    const QByteArray written = platform::NoteJournal(day, edited, QDateTime::currentDateTimeUtc(), repeated);
    ASSERT_TRUE(platform::NoteFromJournal(written, day, text));
    EXPECT_EQ(text, edited);
    EXPECT_TRUE(written.contains("UID:phone-2\r\n"));
    EXPECT_FALSE(written.contains("godnik-note"));
    EXPECT_TRUE(written.contains("RRULE:FREQ=WEEKLY;COUNT=3"));
    EXPECT_TRUE(written.contains("перенесено"));
    EXPECT_TRUE(written.contains("SUMMARY:Новая тема\r\n")) << written.toStdString();
    EXPECT_EQ(written.count("SUMMARY:"), 1);
}

// The day of another client's entry: its DTSTART's date as written, only
// on a day of the synced years and only for a journal entry.
TEST(NoteJournal, DayOfAnotherClientsEntry)
{
    const auto object = [](const char* component, const char* start) {
        return QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//x\r\nBEGIN:") + component +
               "\r\nUID:u\r\nDTSTAMP:20250101T000000Z\r\n" + start + "DESCRIPTION:текст\r\nEND:" + component +
               "\r\nEND:VCALENDAR\r\n";
    };
    const struct {
        const char* Name;
        QByteArray Data;
        std::optional<NoteDate> Day;
    } cases[] = {
        {"date", object("VJOURNAL", "DTSTART;VALUE=DATE:20270315\r\n"), NoteDate{2027, 3, 15}},
        {"local time", object("VJOURNAL", "DTSTART:20270315T233000\r\n"), NoteDate{2027, 3, 15}},
        {"zoned time", object("VJOURNAL", "DTSTART;TZID=Europe/Moscow:20270316T003000\r\n"), NoteDate{2027, 3, 16}},
        {"leap day", object("VJOURNAL", "DTSTART;VALUE=DATE:20280229\r\n"), NoteDate{2028, 2, 29}},
        {"no start", object("VJOURNAL", ""), std::nullopt},
        {"an event", object("VEVENT", "DTSTART;VALUE=DATE:20270315\r\n"), std::nullopt},
        {"year 1000", object("VJOURNAL", "DTSTART;VALUE=DATE:10000315\r\n"), std::nullopt},
        {"not iCalendar", QByteArray("<html>"), std::nullopt},
    };
    for (const auto& c : cases) {
        NoteDate day;
        const bool found = platform::JournalDay(c.Data, day);
        EXPECT_EQ(found, c.Day.has_value()) << c.Name;
        if (found && c.Day)
            EXPECT_EQ(day, *c.Day) << c.Name;
    }
}

// An object too large for a note is refused with its size and the limit.
TEST(NoteJournal, TooLargeObjectSaysSo)
{
    const NoteDate day{2025, 3, 5};
    QByteArray big = platform::NoteJournal(day, QStringLiteral("x"), QDateTime::currentDateTimeUtc());
    big.insert(big.indexOf("DESCRIPTION:x") + 13, QByteArray(platform::MaxJournalBytes, 'x'));
    QString text;
    QString reason;
    EXPECT_FALSE(platform::NoteFromJournal(big, day, text, &reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("слишком велик"))) << reason.toStdString();
    EXPECT_TRUE(reason.contains(QString::number(platform::MaxJournalBytes))) << reason.toStdString();
    // A note larger than a note file may be, and one that fits.
    big = platform::NoteJournal(day, QString(17 * 1000 * 1000, QLatin1Char('y')), QDateTime::currentDateTimeUtc());
    EXPECT_FALSE(platform::NoteFromJournal(big, day, text, &reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("слишком велика"))) << reason.toStdString();
    EXPECT_TRUE(reason.contains(QString::number(platform::MaxNoteBytes))) << reason.toStdString();
    big = platform::NoteJournal(day, QString(1000 * 1000, QLatin1Char('y')), QDateTime::currentDateTimeUtc());
    EXPECT_TRUE(platform::NoteFromJournal(big, day, text, &reason)) << reason.toStdString();
    EXPECT_EQ(text.size(), 1000 * 1000);
}

TEST(NoteJournal, NamesOfFilesAndObjects)
{
    struct Row {
        const char* File;
        bool Valid;
    };
    const Row rows[] = {
        {"2025-3-5.txt", true},    {"2024-2-29.txt", true},  {"2025-12-31.txt", true},
        {"2025-03-5.txt", false},  {"2025-2-29.txt", false}, {"2025-13-1.txt", false},
        {"1581-1-1.txt", false},   {"2025-3-5.txt~", false}, {".2025-3-5.txt.x.tmp", false},
        {"2025-3-5.TXT", false},
    };
    for (const Row& row : rows) {
        NoteDate d;
        const bool valid = platform::NoteDateFromFileName(QString::fromLatin1(row.File), d);
        EXPECT_EQ(valid, row.Valid) << row.File;
        if (!valid)
            continue;
        EXPECT_EQ(platform::NoteFileNameOf(d), QString::fromLatin1(row.File));
        NoteDate back;
        ASSERT_TRUE(platform::NoteDateFromObjectName(platform::NoteObjectNameOf(d), back));
        EXPECT_EQ(back, d);
    }
    EXPECT_EQ(platform::NoteObjectNameOf(NoteDate{2025, 3, 5}), QStringLiteral("godnik-note-2025-03-05.ics"));
    NoteDate d;
    EXPECT_FALSE(platform::NoteDateFromObjectName(QStringLiteral("other-client-entry.ics"), d));
}

TEST(NoteJournal, WhatTheNoteFileCanHold)
{
    struct Row {
        QString Text;
        bool Holds;
        QString Bad;
    };
    const Row rows[] = {
        {QStringLiteral("Привет, мир! — «кавычки» №5 €"), true, QString()},
        {QStringLiteral("строка\nстрока"), true, QString()},
        {QStringLiteral("зачёт 😀 и 😀"), false, QStringLiteral("😀")},
        {QStringLiteral("汉字 Ω"), false, QStringLiteral("汉字Ω")},
        {QStringLiteral("ноль") + QChar(0) + QStringLiteral("байт"), false, QString(QChar(0))},
    };
    for (const Row& row : rows) {
        QString bad;
        EXPECT_EQ(platform::NoteFileHolds(row.Text, &bad), row.Holds) << row.Text.toStdString();
        EXPECT_EQ(bad, row.Bad) << row.Text.toStdString();
    }
}

// ---------------------------------------------------------------- the transport rules

TEST(CalDav, PlainHttpOnlyToLoopback)
{
    struct Row {
        const char* Url;
        bool AllowInsecure;
        bool Ok;
    };
    const Row rows[] = {
        {"http://127.0.0.1:5232/u/notes/", false, true},
        {"http://127.10.20.30/u/notes/", false, true},
        {"http://[::1]:5232/u/notes/", false, true},
        {"https://cloud.example.org/remote.php/dav/calendars/u/notes/", false, true},
        {"http://cloud.example.org/u/notes/", false, false},
        {"http://192.168.1.10/u/notes/", false, false},
        {"http://localhost/u/notes/", false, false},
        {"http://cloud.example.org/u/notes/", true, true},
        {"ftp://127.0.0.1/u/notes/", true, false},
        {"127.0.0.1/u/notes/", false, false},
    };
    for (const Row& row : rows) {
        platform::DavAccount account{QUrl(QString::fromLatin1(row.Url)), kUser, kPassword, row.AllowInsecure, {}};
        const platform::Result<> checked = platform::CheckCollectionUrl(account);
        EXPECT_EQ(checked.Ok(), row.Ok) << row.Url;
        if (!checked.Ok()) {
            EXPECT_EQ(checked.Error().Server.Fault, platform::ServerFault::BadUrl);
            EXPECT_EQ(checked.Error().What, account.Collection.toDisplayString());
            EXPECT_FALSE(checked.Error().Reason.isEmpty());
        }
    }
}

// ---------------------------------------------------------------- the command line

TEST(SyncCommand, Arguments)
{
    struct Row {
        QStringList Args;
        bool Ok;
        const char* Problem;  // a piece of the message
    };
    const Row rows[] = {
        {{"--sync", "--url", "https://h/u/n/", "--user", "u", "--password-file", "/p"}, true, ""},
        {{"--sync", "--url=https://h/u/n/", "--user=u", "--password-file=/p", "--allow-insecure"}, true, ""},
        {{"--sync", "--user", "u", "--password-file", "/p"}, false, "--url"},
        {{"--sync", "--url", "https://h/u/n/", "--password-file", "/p"}, false, "--user"},
        {{"--sync", "--url", "https://h/u/n/", "--user", "u"}, false, "--password-file"},
        {{"--sync", "--url", "https://h/u/n/", "--user", "u", "--password-file", "/p", "--year", "1"}, false, "--year"},
        {{"--sync", "--url"}, false, "--url"},
        {{"--sync", "--url", "https://h/u/n/", "--user", "u", "--password-file", "/p", "--accept-certificate", "AB:CD"}, true, ""},
        // A mistyped option is named without its value: it may be a password.
        {{"--sync", "--url", "https://h/u/n/", "--user", "u", "--password=s3cret"}, false, "«--password»"},
    };
    for (const Row& row : rows) {
        const QStringList args = QStringList{QStringLiteral("godnik")} + row.Args;
        EXPECT_TRUE(notesync::IsSyncRun(args));
        notesync::SyncOptions options;
        QString problem;
        EXPECT_EQ(notesync::ParseSyncArguments(args, options, problem), row.Ok) << args.join(' ').toStdString();
        EXPECT_TRUE(problem.contains(QString::fromUtf8(row.Problem))) << problem.toStdString();
        EXPECT_FALSE(problem.contains(QStringLiteral("s3cret"))) << problem.toStdString();
        if (row.Ok) {
            EXPECT_EQ(options.Url, QStringLiteral("https://h/u/n/"));
            EXPECT_EQ(options.User, QStringLiteral("u"));
            EXPECT_EQ(options.PasswordFile, QStringLiteral("/p"));
            EXPECT_EQ(options.AllowInsecure, args.contains(QStringLiteral("--allow-insecure")));
        }
    }
    EXPECT_FALSE(notesync::IsSyncRun({QStringLiteral("godnik"), QStringLiteral("--export-ics"), QStringLiteral("x")}));
    EXPECT_FALSE(notesync::IsSyncRun({QStringLiteral("--sync")}));

    // "--sync" alone takes the stored account; one account option asks for all.
    notesync::SyncOptions stored;
    QString problem;
    EXPECT_TRUE(notesync::ParseSyncArguments({QStringLiteral("godnik"), QStringLiteral("--sync")}, stored, problem));
    EXPECT_TRUE(stored.StoredAccount);
    notesync::SyncOptions insecure;
    EXPECT_FALSE(notesync::ParseSyncArguments(
        {QStringLiteral("godnik"), QStringLiteral("--sync"), QStringLiteral("--allow-insecure")}, insecure, problem));
    EXPECT_TRUE(problem.contains(QStringLiteral("--url"))) << problem.toStdString();
    EXPECT_FALSE(insecure.StoredAccount);
}

// The password file: the first line only, and never one that others may read.
TEST(SyncCommand, PasswordFile)
{
    QTemporaryDir dir;
    struct Row {
        QByteArray Content;
        mode_t Mode;
        bool Ok;
        QString Password;
    };
    const Row rows[] = {
        {"секрет\nвторая строка\n", 0600, true, QStringLiteral("секрет")},
        {"секрет\r\n", 0400, true, QStringLiteral("секрет")},
        {"  с пробелами  ", 0600, true, QStringLiteral("  с пробелами  ")},
        {"секрет\n", 0640, false, QString()},
        {"секрет\n", 0604, false, QString()},
        {"\nсекрет\n", 0600, false, QString()},
        {"", 0600, false, QString()},
    };
    int i = 0;
    for (const Row& row : rows) {
        const QString path = dir.filePath(QStringLiteral("p%1").arg(i++));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(row.Content);
        f.close();
        ::chmod(QFile::encodeName(path).constData(), row.Mode);
        QString password;
        QString reason;
        EXPECT_EQ(notesync::ReadPasswordFile(path, password, reason), row.Ok) << i;
        EXPECT_EQ(password, row.Password) << i;
        EXPECT_EQ(reason.isEmpty(), row.Ok) << i;
    }
    QString password;
    QString reason;
    EXPECT_FALSE(notesync::ReadPasswordFile(dir.filePath(QStringLiteral("missing")), password, reason));
    EXPECT_FALSE(notesync::ReadPasswordFile(dir.path(), password, reason));
}

// ---------------------------------------------------------------- the keyring

// The test store stands in for the desktop's keyring: written, read, replaced
// and deleted per account, kept readable by its owner only.
TEST(Keyring, TestStoreKeepsPasswordsPerAccount)
{
    QTemporaryDir dir;
    const QString store = dir.filePath(QStringLiteral("keyring.json"));
    qputenv("GODNIK_KEYRING", ("file:" + store).toUtf8());
    // What a read gives: the password, "-" when none is stored, "!" on a failure.
    const auto read = [](const QString& key) {
        QEventLoop loop;
        QString result;
        platform::ReadKeyringPassword(key, &loop, [&](const platform::Result<std::optional<QString>>& r) {
            result = !r ? QStringLiteral("!") : r.Value() ? *r.Value() : QStringLiteral("-");
            loop.quit();
        });
        loop.exec();
        return result;
    };
    const auto done = [](auto call) {
        QEventLoop loop;
        bool ok = false;
        call(&loop, [&](const platform::Result<>& r) {
            ok = r.Ok();
            loop.quit();
        });
        loop.exec();
        return ok;
    };
    const QString work = platform::KeyringKey(kUser, QStringLiteral("https://a.example.org/u/notes/"));
    const QString home = platform::KeyringKey(kUser, QStringLiteral("https://b.example.org/u/notes/"));
    EXPECT_EQ(read(work), QStringLiteral("-"));
    EXPECT_TRUE(done([&](QObject* c, auto d) { platform::WriteKeyringPassword(work, kPassword, c, d); }));
    EXPECT_TRUE(done([&](QObject* c, auto d) { platform::WriteKeyringPassword(home, QStringLiteral("другой"), c, d); }));
    EXPECT_EQ(read(work), kPassword);
    EXPECT_TRUE(done([&](QObject* c, auto d) { platform::WriteKeyringPassword(work, QStringLiteral("новый"), c, d); }));
    EXPECT_EQ(read(work), QStringLiteral("новый"));
    EXPECT_TRUE(done([&](QObject* c, auto d) { platform::DeleteKeyringPassword(work, c, d); }));
    EXPECT_TRUE(done([&](QObject* c, auto d) { platform::DeleteKeyringPassword(work, c, d); }));
    EXPECT_EQ(read(work), QStringLiteral("-"));
    EXPECT_EQ(read(home), QStringLiteral("другой"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(store).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    qunsetenv("GODNIK_KEYRING");
}

// The server: tests/support/Radicale.h.


// ---------------------------------------------------------------- two program folders

class SyncTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server_.Start()) << "Radicale did not start";
        ASSERT_EQ(testserver::MakeNotesCalendar(server_.Collection(), QStringLiteral("Заметки")), 201);
        passwordFile_ = home_.filePath(QStringLiteral("password"));
        WritePasswordFile(passwordFile_, kPassword, 0600);
    }

    static void WritePasswordFile(const QString& path, const QString& password, mode_t mode)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(password.toUtf8() + "\nsecond line is not read\n");
        f.close();
        ::chmod(QFile::encodeName(path).constData(), mode);
    }

    struct Run {
        int Status = -1;
        QString Out;
        QString Err;
    };

    Run Sync(const QTemporaryDir& folder, const QString& password = QString(), const QString& url = QString(),
             int timeoutMs = 10000)
    {
        QString passwordFile = passwordFile_;
        if (!password.isEmpty()) {
            passwordFile = home_.filePath(QStringLiteral("other-password"));
            WritePasswordFile(passwordFile, password, 0600);
        }
        notesync::SyncOptions options;
        options.Url = url.isEmpty() ? server_.Collection() : url;
        options.User = kUser;
        options.PasswordFile = passwordFile;
        options.DataFolder = folder.path();
        options.TimeoutMs = timeoutMs;
        Run run;
        QTextStream out(&run.Out);
        QTextStream err(&run.Err);
        run.Status = notesync::RunSync(options, out, err);
        return run;
    }

    static QString NotePath(const QTemporaryDir& folder, const QString& name)
    {
        return folder.filePath(QStringLiteral("NOTEs/") + name);
    }
    static void WriteNote(const QTemporaryDir& folder, const QString& name, const QString& text)
    {
        ASSERT_TRUE(platform::CreateFolderPath(folder.filePath(QStringLiteral("NOTEs"))));
        ASSERT_TRUE(platform::WriteWholeFile(NotePath(folder, name), platform::NoteBytesFromText(text)));
    }
    // The file's bytes, or nothing when it does not exist.
    static std::optional<QByteArray> NoteBytes(const QTemporaryDir& folder, const QString& name)
    {
        QByteArray data;
        if (!platform::FileExists(NotePath(folder, name)) || !platform::ReadWholeFile(NotePath(folder, name), data))
            return std::nullopt;
        return data;
    }
    static QString Text(const std::optional<QByteArray>& bytes)
    {
        return bytes ? platform::NoteTextFromBytes(*bytes) : QStringLiteral("<none>");
    }
    // Every file in the notes folder, hidden ones included.
    static QStringList NotesFolderEntries(const QTemporaryDir& folder)
    {
        return QDir(folder.filePath(QStringLiteral("NOTEs")))
            .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    // A journal object put on the server by "another client".
    void PutOnServer(const NoteDate& day, const QString& text)
    {
        const QString url = server_.Collection() + platform::NoteObjectNameOf(day);
        const HttpAnswer a = Http("PUT", url, platform::NoteJournal(day, text, QDateTime::currentDateTimeUtc()),
                                  "text/calendar; charset=utf-8");
        ASSERT_TRUE(a.Status == 201 || a.Status == 204) << a.Status;
    }

    // An entry made by another client (python3-caldav, as a phone's journal
    // app) under a name of its own; its URL.
    QString PhoneEntry(const QString& day, const QString& text, const QString& collection = QString())
    {
        QProcess writer;
        writer.start(kPython, {QStringLiteral(GODNIK_TEST_SCRIPTS "/caldav_write.py"),
                               collection.isEmpty() ? server_.Collection() : collection, kUser, passwordFile_, day,
                               text});
        EXPECT_TRUE(writer.waitForFinished(60000));
        EXPECT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
        return QString::fromUtf8(writer.readAllStandardOutput()).trimmed();
    }
    // The journal entries as python3-caldav reads them (caldav_read.py).
    QJsonArray ReadWithCaldav(const QString& collection = QString())
    {
        QProcess reader;
        reader.start(kPython, {QStringLiteral(GODNIK_TEST_SCRIPTS "/caldav_read.py"),
                               collection.isEmpty() ? server_.Collection() : collection, kUser, passwordFile_});
        EXPECT_TRUE(reader.waitForFinished(60000));
        EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
    }
    // The names of the objects in the collection, sorted.
    QStringList ServerNames(const QString& collection = QString())
    {
        const QString url = collection.isEmpty() ? server_.Collection() : collection;
        const HttpAnswer a = Http("PROPFIND", url,
                                  "<?xml version=\"1.0\"?><d:propfind xmlns:d=\"DAV:\"><d:prop><d:getetag/>"
                                  "</d:prop></d:propfind>",
                                  "application/xml", "1");
        static const QRegularExpression href(QStringLiteral("<[^>]*href>([^<]*\\.ics)</"));
        QStringList names;
        for (auto it = href.globalMatch(QString::fromUtf8(a.Body)); it.hasNext();)
            names << QUrl(it.next().captured(1)).fileName();
        names.sort();
        return names;
    }

    Radicale server_;
    QTemporaryDir home_;
    QTemporaryDir a_;
    QTemporaryDir b_;
    QString passwordFile_;
};

const QString kDay = QStringLiteral("2025-3-5.txt");
const QString kText = QStringLiteral("            ЗАМЕТКИ К 5-3-2025\n") + QString(80, QLatin1Char('~')) +
                      QStringLiteral("\nКафедра в 14:30, ауд. 305\n");

TEST_F(SyncTest, WrittenEditedAndDeletedNotesTravel)
{
    // Written on A appears on B, byte for byte.
    WriteNote(a_, kDay, kText);
    Run r = Sync(a_);
    ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains(QStringLiteral("«Заметки»"))) << r.Out.toStdString();
    r = Sync(b_);
    ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
    EXPECT_EQ(NoteBytes(b_, kDay), NoteBytes(a_, kDay));

    // Nothing changed: nothing moves (the incremental report finds nothing).
    r = Sync(b_);
    ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains(QStringLiteral("отправлено 0, получено 0, удалено здесь 0, на сервере 0")))
        << r.Out.toStdString();

    // An edit on B comes back to A.
    const QString edited = kText + QStringLiteral("Перенесено на 15:00\n");
    WriteNote(b_, kDay, edited);
    ASSERT_EQ(Sync(b_).Status, 0);
    ASSERT_EQ(Sync(a_).Status, 0);
    EXPECT_EQ(Text(NoteBytes(a_, kDay)), edited);

    // A delete on A removes it on B.
    // A notes folder gone as a whole deletes nothing on the server.
    const QString folder = a_.filePath(QStringLiteral("NOTEs"));
    ASSERT_TRUE(QDir().rename(folder, a_.filePath(QStringLiteral("moved"))));
    r = Sync(a_);
    EXPECT_EQ(r.Status, notesync::kSyncFailed);
    EXPECT_TRUE(r.Err.contains(QStringLiteral("папки заметок нет"))) << r.Err.toStdString();
    ASSERT_TRUE(QDir().rename(a_.filePath(QStringLiteral("moved")), folder));
    EXPECT_EQ(Http("GET", server_.Collection() + QStringLiteral("godnik-note-2025-03-05.ics")).Status, 200);

    ASSERT_TRUE(platform::RemoveFile(NotePath(a_, kDay)));
    ASSERT_EQ(Sync(a_).Status, 0);
    r = Sync(b_);
    ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
    EXPECT_FALSE(NoteBytes(b_, kDay));
    EXPECT_EQ(Http("GET", server_.Collection() + QStringLiteral("godnik-note-2025-03-05.ics")).Status, 404);
}

TEST_F(SyncTest, EditedOnBothSidesKeepsBothTexts)
{
    WriteNote(a_, kDay, kText);
    ASSERT_EQ(Sync(a_).Status, 0);
    ASSERT_EQ(Sync(b_).Status, 0);

    const QString onA = kText + QStringLiteral("Правка с работы\n");
    const QString onB = kText + QStringLiteral("Правка из дома");
    WriteNote(a_, kDay, onA);
    WriteNote(b_, kDay, onB);
    ASSERT_EQ(Sync(a_).Status, 0);
    const Run r = Sync(b_);
    EXPECT_EQ(r.Status, notesync::kSyncNotesKept) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains(QStringLiteral("5.3.2025"))) << r.Out.toStdString();

    // B keeps its own text first, then the line, then A's text.
    const QString line = notesync::ServerVersionLine(QDate::currentDate());
    EXPECT_EQ(line, QStringLiteral("— версия с сервера (%1) —").arg(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))));
    const QString merged = Text(NoteBytes(b_, kDay));
    EXPECT_EQ(merged, onB + QLatin1Char('\n') + line + QLatin1Char('\n') + onA);
    // The line itself survives the Windows-1251 file.
    EXPECT_TRUE(NoteBytes(b_, kDay)->contains(platform::NoteBytesFromText(line)));

    // The merged text reaches A, and then both sides are quiet.
    ASSERT_EQ(Sync(a_).Status, 0);
    EXPECT_EQ(NoteBytes(a_, kDay), NoteBytes(b_, kDay));
    EXPECT_EQ(Sync(a_).Status, 0);
    EXPECT_EQ(Sync(b_).Status, 0);
}

TEST_F(SyncTest, DeleteGivesWayToAnEdit)
{
    const QString other = QStringLiteral("2025-3-6.txt");
    WriteNote(a_, kDay, kText);
    WriteNote(a_, other, QStringLiteral("второй день"));
    ASSERT_EQ(Sync(a_).Status, 0);
    ASSERT_EQ(Sync(b_).Status, 0);

    // kDay: deleted on A, edited on B.  other: edited on A, deleted on B.
    ASSERT_TRUE(platform::RemoveFile(NotePath(a_, kDay)));
    WriteNote(b_, kDay, QStringLiteral("правка на B"));
    WriteNote(a_, other, QStringLiteral("правка на A"));
    ASSERT_TRUE(platform::RemoveFile(NotePath(b_, other)));

    ASSERT_EQ(Sync(a_).Status, 0);
    ASSERT_EQ(Sync(b_).Status, 0);
    ASSERT_EQ(Sync(a_).Status, 0);
    for (const QTemporaryDir* side : {&a_, &b_}) {
        EXPECT_EQ(Text(NoteBytes(*side, kDay)), QStringLiteral("правка на B"));
        EXPECT_EQ(Text(NoteBytes(*side, other)), QStringLiteral("правка на A"));
    }
}

TEST_F(SyncTest, ServerTextBeyondWindows1251IsNotWritten)
{
    WriteNote(a_, kDay, kText);
    ASSERT_EQ(Sync(a_).Status, 0);
    const QByteArray before = *NoteBytes(a_, kDay);

    // Another client edits the note with an emoji; a new day arrives with Chinese.
    PutOnServer(NoteDate{2025, 3, 5}, kText + QStringLiteral("Сдать ведомости 📄\n"));
    PutOnServer(NoteDate{2025, 3, 7}, QStringLiteral("会议"));
    const Run r = Sync(a_);
    EXPECT_EQ(r.Status, notesync::kSyncNotesKept) << r.Err.toStdString();
    EXPECT_TRUE(r.Err.contains(QStringLiteral("Windows-1251"))) << r.Err.toStdString();
    EXPECT_TRUE(r.Err.contains(QStringLiteral("📄"))) << r.Err.toStdString();
    EXPECT_EQ(NoteBytes(a_, kDay), before);
    EXPECT_FALSE(NoteBytes(a_, QStringLiteral("2025-3-7.txt")));

    // Reported again on the next sync, not forgotten; and the server keeps the text.
    EXPECT_EQ(Sync(a_).Status, notesync::kSyncNotesKept);
    EXPECT_TRUE(Http("GET", server_.Collection() + QStringLiteral("godnik-note-2025-03-05.ics"))
                    .Body.contains(QStringLiteral("📄").toUtf8()));
}

TEST_F(SyncTest, FileChangedDuringTheSyncIsNotReplaced)
{
    WriteNote(a_, kDay, kText);
    ASSERT_EQ(Sync(a_).Status, 0);
    ASSERT_EQ(Sync(b_).Status, 0);
    WriteNote(a_, kDay, QStringLiteral("с сервера"));
    ASSERT_EQ(Sync(a_).Status, 0);

    // B's note window saves after the sync has read the notes folder.
    notesync::NoteSync sync(platform::DavAccount{QUrl(server_.Collection()), kUser, kPassword, false, {}}, b_.path());
    std::optional<notesync::SyncReport> report;
    QEventLoop loop;
    QObject::connect(&sync, &notesync::NoteSync::Finished, &loop, [&](const notesync::SyncReport& r) {
        report = r;
        loop.quit();
    });
    sync.Start();
    WriteNote(b_, kDay, QStringLiteral("сохранено в окне"));
    loop.exec();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->Status, notesync::SyncStatus::NotesKept);
    EXPECT_TRUE(report->Skipped.contains(NoteDate{2025, 3, 5}));
    EXPECT_EQ(Text(NoteBytes(b_, kDay)), QStringLiteral("сохранено в окне"));

    // The next sync sees both sides changed and keeps both.
    EXPECT_EQ(Sync(b_).Status, notesync::kSyncNotesKept);
    EXPECT_TRUE(Text(NoteBytes(b_, kDay)).startsWith(QStringLiteral("сохранено в окне\n— версия с сервера")));
    EXPECT_TRUE(Text(NoteBytes(b_, kDay)).endsWith(QStringLiteral("\nс сервера")));
}

TEST_F(SyncTest, ServerStoppedMidSyncLeavesEveryFileIntact)
{
    // 40 notes to download on B, and B's own note that must stay as it is.
    QMap<QString, QByteArray> expected;
    for (int day = 1; day <= 40; ++day) {
        const QDate date = QDate(2025, 1, 1).addDays(day);
        const QString name = QStringLiteral("%1-%2-%3.txt").arg(date.year()).arg(date.month()).arg(date.day());
        WriteNote(a_, name, QStringLiteral("заметка %1\n").arg(day) + QString(2000, QChar(0x0436)));
        expected.insert(name, *NoteBytes(a_, name));
    }
    ASSERT_EQ(Sync(a_).Status, 0);
    const QString own = QStringLiteral("2026-1-1.txt");
    WriteNote(b_, own, QStringLiteral("только на B"));
    const QByteArray ownBytes = *NoteBytes(b_, own);

    notesync::NoteSync sync(platform::DavAccount{QUrl(server_.Collection()), kUser, kPassword, false, {}}, b_.path());
    sync.SetTimeout(5000);
    std::optional<notesync::SyncReport> report;
    QEventLoop loop;
    QObject::connect(&sync, &notesync::NoteSync::Finished, &loop, [&](const notesync::SyncReport& r) {
        report = r;
        loop.quit();
    });
    // The server is killed as soon as the first downloaded note is in place.
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (NotesFolderEntries(b_).size() > 1) {
            server_.Kill();
            watch.stop();
        }
    });
    watch.start();
    sync.Start();
    loop.exec();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->Status, notesync::SyncStatus::Failed);
    EXPECT_EQ(report->FailureKind, platform::ServerFault::Network) << report->Failure.toStdString();

    // Every file is whole: a complete note from the server, or B's own note;
    // no temporary file is left.
    const QStringList entries = NotesFolderEntries(b_);
    EXPECT_GT(entries.size(), 1);
    EXPECT_LT(entries.size(), 41);
    for (const QString& name : entries) {
        if (name == own)
            EXPECT_EQ(NoteBytes(b_, own), ownBytes);
        else
            EXPECT_EQ(NoteBytes(b_, name), expected.value(name)) << name.toStdString();
    }

    // With the server back, the sync completes.
    ASSERT_TRUE(server_.Start());
    const Run r = Sync(b_);
    ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(NoteBytes(b_, it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(NoteBytes(b_, own), ownBytes);
}

// A plain "godnik --sync", the program itself in folder A, syncs with the
// account stored as the window's tab stores it: the address and user in the
// preferences, the password in the keyring (here the test store).
TEST_F(SyncTest, PlainSyncCommandUsesTheStoredAccount)
{
    const QString program = a_.filePath(QStringLiteral("godnik"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(GODNIK_PROGRAM), program));
    const QString keyring = QStringLiteral("file:") + home_.filePath(QStringLiteral("keyring.json"));
    const auto godnikSync = [&](bool noKeyring = false) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (noKeyring) {
            // No session bus: the desktop's keyring is unreachable, and never touched.
            env.remove(QStringLiteral("GODNIK_KEYRING"));
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/godnik-test-bus"));
        } else {
            env.insert(QStringLiteral("GODNIK_KEYRING"), keyring);
        }
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        p.setProcessEnvironment(env);
        p.start(program, {QStringLiteral("--sync")});
        Run run;
        if (!p.waitForFinished(60000))
            return run;
        run.Status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        run.Out = QString::fromUtf8(p.readAllStandardOutput());
        run.Err = QString::fromUtf8(p.readAllStandardError());
        return run;
    };
    const auto storePassword = [&](const QString& password) {
        qputenv("GODNIK_KEYRING", keyring.toUtf8());
        QEventLoop loop;
        bool ok = false;
        platform::WriteKeyringPassword(platform::KeyringKey(kUser, server_.Collection()), password, &loop,
                                       [&](const platform::Result<>& r) {
                                           ok = r.Ok();
                                           loop.quit();
                                       });
        loop.exec();
        qunsetenv("GODNIK_KEYRING");
        return ok;
    };
    WriteNote(a_, kDay, kText);
    const QByteArray before = *NoteBytes(a_, kDay);

    // No account stored: a failed sync that says so, not a usage error.
    Run r = godnikSync();
    EXPECT_EQ(r.Status, notesync::kSyncFailed);
    EXPECT_TRUE(r.Err.contains(QStringLiteral("учётная запись синхронизации не задана"))) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.isEmpty()) << r.Out.toStdString();

    // The account without its password.
    ASSERT_TRUE(notesync::StoreAccount(a_.path(), {server_.Collection(), kUser, false, {}}));
    r = godnikSync();
    EXPECT_EQ(r.Status, notesync::kSyncFailed);
    EXPECT_TRUE(r.Err.contains(QStringLiteral("пароль синхронизации не сохранён"))) << r.Err.toStdString();

    // No keyring at all: what to install, and that a password file works.
    r = godnikSync(true);
    EXPECT_EQ(r.Status, notesync::kSyncFailed);
    for (const QString& said : {QStringLiteral("Secret Service"), QStringLiteral("KWallet"), QStringLiteral("--password-file")})
        EXPECT_TRUE(r.Err.contains(said)) << r.Err.toStdString();

    // A wrong password in the keyring.
    ASSERT_TRUE(storePassword(QStringLiteral("не тот")));
    r = godnikSync();
    EXPECT_EQ(r.Status, notesync::kSyncFailed);
    EXPECT_TRUE(r.Err.contains(QStringLiteral("не принял имя пользователя или пароль"))) << r.Err.toStdString();
    EXPECT_EQ(NoteBytes(a_, kDay), before);
    EXPECT_EQ(Http("GET", server_.Collection() + QStringLiteral("godnik-note-2025-03-05.ics")).Status, 404);

    // The right one: the note reaches B.
    ASSERT_TRUE(storePassword(kPassword));
    r = godnikSync();
    ASSERT_EQ(r.Status, notesync::kSyncOk) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains(QStringLiteral("«Заметки»: отправлено 1"))) << r.Out.toStdString();
    ASSERT_EQ(Sync(b_).Status, 0);
    EXPECT_EQ(NoteBytes(b_, kDay), before);

    // Edited on both sides: both texts kept, status 3.
    WriteNote(b_, kDay, QStringLiteral("правка на B"));
    ASSERT_EQ(Sync(b_).Status, 0);
    WriteNote(a_, kDay, QStringLiteral("правка на A"));
    r = godnikSync();
    EXPECT_EQ(r.Status, notesync::kSyncNotesKept) << r.Err.toStdString();
    EXPECT_TRUE(Text(NoteBytes(a_, kDay)).startsWith(QStringLiteral("правка на A\n")));
    EXPECT_TRUE(Text(NoteBytes(a_, kDay)).endsWith(QStringLiteral("правка на B")));
}

TEST_F(SyncTest, RefusalsSayWhy)
{
    WriteNote(a_, kDay, kText);
    const QByteArray before = *NoteBytes(a_, kDay);

    // A wrong password.
    Run r = Sync(a_, QStringLiteral("не тот"));
    EXPECT_EQ(r.Status, notesync::kSyncFailed);
    EXPECT_TRUE(r.Err.contains(QStringLiteral("не принял имя пользователя или пароль"))) << r.Err.toStdString();

    // A password file that others may read.
    const QString open = home_.filePath(QStringLiteral("open-password"));
    WritePasswordFile(open, kPassword, 0644);
    notesync::SyncOptions options;
    options.Url = server_.Collection();
    options.User = kUser;
    options.PasswordFile = open;
    options.DataFolder = a_.path();
    QString out;
    QString err;
    QTextStream o(&out);
    QTextStream e(&err);
    EXPECT_EQ(notesync::RunSync(options, o, e), notesync::kSyncFailed);
    EXPECT_TRUE(err.contains(QStringLiteral("доступен для чтения другим"))) << err.toStdString();

    // Plain http to a host outside the loopback range.
    options.PasswordFile = passwordFile_;
    options.Url = QStringLiteral("http://calendar.example.org/teacher/notes/");
    err.clear();
    EXPECT_EQ(notesync::RunSync(options, o, e), notesync::kSyncFailed);
    EXPECT_TRUE(err.contains(QStringLiteral("без шифрования"))) << err.toStdString();

    // A collection that does not exist.
    options.Url = server_.Base() + kUser + QStringLiteral("/missing/");
    err.clear();
    EXPECT_EQ(notesync::RunSync(options, o, e), notesync::kSyncFailed);
    EXPECT_TRUE(err.contains(QStringLiteral("404"))) << err.toStdString();

    EXPECT_EQ(NoteBytes(a_, kDay), before);
    EXPECT_EQ(NotesFolderEntries(a_), QStringList{kDay});
}

// The transport on its own: both listings agree, and the conditions of PUT
// and DELETE hold against a real server.
TEST_F(SyncTest, TransportListsAndKeepsItsConditions)
{
    platform::CalDavClient client(platform::DavAccount{QUrl(server_.Collection()), kUser, kPassword, false, {}});
    QEventLoop loop;
    const QUrl url(server_.Collection() + QStringLiteral("godnik-note-2025-03-05.ics"));
    const QByteArray body = platform::NoteJournal(NoteDate{2025, 3, 5}, kText, QDateTime::currentDateTimeUtc());

    std::optional<platform::Result<QString>> put;
    const auto doPut = [&](const QString& ifMatch) {
        client.Put(url, body, ifMatch, &loop, [&](const platform::Result<QString>& r) {
            put = r;
            loop.quit();
        });
        loop.exec();
        return *put;
    };
    ASSERT_TRUE(doPut(QString()).Ok()) << put->Error().Reason.toStdString();
    const QString etag = put->Value();
    ASSERT_FALSE(etag.isEmpty());
    // If-None-Match: * over an existing object, If-Match with a stale ETag.
    // The failure names the object's URL; the reason is the server's answer.
    const platform::Failure exists = doPut(QString()).Error();
    EXPECT_EQ(exists.Server.Fault, platform::ServerFault::Precondition);
    EXPECT_EQ(exists.Server.HttpStatus, 412);
    EXPECT_EQ(exists.What, url.toDisplayString());
    EXPECT_EQ(exists.Reason, QStringLiteral("объект на сервере изменился (HTTP 412, PUT)"));
    EXPECT_EQ(doPut(QStringLiteral("\"stale\"")).Error().Server.Fault, platform::ServerFault::Precondition);

    std::optional<platform::Result<platform::DavCollection>> described;
    client.Describe(&loop, [&](const platform::Result<platform::DavCollection>& r) {
        described = r;
        loop.quit();
    });
    loop.exec();
    ASSERT_TRUE(described->Ok());
    EXPECT_EQ(described->Value().DisplayName, QStringLiteral("Заметки"));
    EXPECT_TRUE(described->Value().IsCalendar);
    EXPECT_EQ(described->Value().Components, QStringList{QStringLiteral("VJOURNAL")});
    EXPECT_TRUE(described->Value().SyncCollection);

    std::optional<platform::Result<platform::DavListing>> listed;
    std::optional<platform::Result<platform::DavListing>> reported;
    client.List(&loop, [&](const platform::Result<platform::DavListing>& r) {
        listed = r;
        loop.quit();
    });
    loop.exec();
    client.SyncCollection(QString(), &loop, [&](const platform::Result<platform::DavListing>& r) {
        reported = r;
        loop.quit();
    });
    loop.exec();
    for (const auto* l : {&*listed, &*reported}) {
        ASSERT_TRUE(l->Ok()) << l->Error().Reason.toStdString();
        ASSERT_EQ(l->Value().Changed.size(), 1);
        EXPECT_EQ(l->Value().Changed[0].Name, QStringLiteral("godnik-note-2025-03-05.ics"));
        EXPECT_EQ(l->Value().Changed[0].Url, url);
        EXPECT_EQ(l->Value().Changed[0].Etag, etag);
    }
    EXPECT_FALSE(reported->Value().SyncToken.isEmpty());

    // GET gives the object and its ETag.
    std::optional<platform::Result<platform::DavObject>> got;
    client.Get(url, &loop, [&](const platform::Result<platform::DavObject>& r) {
        got = r;
        loop.quit();
    });
    loop.exec();
    ASSERT_TRUE(got->Ok());
    EXPECT_EQ(got->Value().Etag, etag);
    QString text;
    EXPECT_TRUE(platform::NoteFromJournal(got->Value().Data, NoteDate{2025, 3, 5}, text));
    EXPECT_EQ(text, kText);

    // DELETE only over the current ETag; then the change report names it removed.
    std::optional<platform::Result<>> deleted;
    const auto doDelete = [&](const QString& ifMatch) {
        client.Delete(url, ifMatch, &loop, [&](const platform::Result<>& r) {
            deleted = r;
            loop.quit();
        });
        loop.exec();
        return *deleted;
    };
    EXPECT_EQ(doDelete(QStringLiteral("\"stale\"")).Error().Server.Fault, platform::ServerFault::Precondition);
    EXPECT_TRUE(doDelete(etag).Ok());
    std::optional<platform::Result<platform::DavListing>> changes;
    client.SyncCollection(reported->Value().SyncToken, &loop, [&](const platform::Result<platform::DavListing>& r) {
        changes = r;
        loop.quit();
    });
    loop.exec();
    ASSERT_TRUE(changes->Ok());
    EXPECT_TRUE(changes->Value().Changed.isEmpty());
    ASSERT_EQ(changes->Value().Removed.size(), 1);
    EXPECT_EQ(changes->Value().Removed[0].Name, QStringLiteral("godnik-note-2025-03-05.ics"));
}

// A second sync of the same folder (a cron job while the window syncs) is
// refused while the first runs, and the first is not disturbed.
TEST_F(SyncTest, OneSyncAtATimePerFolder)
{
    WriteNote(a_, kDay, kText);
    const platform::DavAccount account{QUrl(server_.Collection()), kUser, kPassword, false, {}};
    notesync::NoteSync first(account, a_.path());
    notesync::NoteSync second(account, a_.path());
    QList<notesync::SyncReport> reports;
    QEventLoop loop;
    for (notesync::NoteSync* sync : {&first, &second})
        QObject::connect(sync, &notesync::NoteSync::Finished, &loop, [&](const notesync::SyncReport& r) {
            reports << r;
            if (reports.size() == 2)
                loop.quit();
        });
    first.Start();
    second.Start();
    loop.exec();
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[0].Status, notesync::SyncStatus::Failed);
    EXPECT_TRUE(reports[0].Failure.contains(QStringLiteral("уже идёт"))) << reports[0].Failure.toStdString();
    EXPECT_EQ(reports[1].Status, notesync::SyncStatus::Ok);
    EXPECT_EQ(reports[1].Uploaded, 1);
    // Free again afterwards.
    EXPECT_EQ(Sync(a_).Status, 0);
}

TEST_F(SyncTest, ThirdPartyClientReadsTheJournals)
{
    WriteNote(a_, kDay, kText);
    WriteNote(a_, QStringLiteral("2024-2-29.txt"), QStringLiteral("\n  високосный день  \nвторая строка"));
    WriteNote(a_, QStringLiteral("2025-12-31.txt"), QString());
    ASSERT_EQ(Sync(a_).Status, 0);

    QProcess reader;
    reader.start(kPython, {QStringLiteral(GODNIK_TEST_SCRIPTS "/caldav_read.py"), server_.Collection(), kUser,
                           passwordFile_});
    ASSERT_TRUE(reader.waitForFinished(60000));
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    const QJsonArray entries = QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
    ASSERT_EQ(entries.size(), 3);
    struct Expect {
        const char* Day;
        QString Summary;
        QString Description;
    };
    const Expect expect[] = {
        {"2024-02-29", QStringLiteral("високосный день"), QStringLiteral("\n  високосный день  \nвторая строка")},
        // The note's own first line, not the heading every new note starts with.
        {"2025-03-05", QStringLiteral("Кафедра в 14:30, ауд. 305"), kText},
        {"2025-12-31", QString(), QString()},
    };
    for (int i = 0; i < 3; ++i) {
        const QJsonObject e = entries[i].toObject();
        EXPECT_EQ(e[QStringLiteral("day")].toString(), QString::fromLatin1(expect[i].Day));
        EXPECT_TRUE(e[QStringLiteral("value_date")].toBool());
        EXPECT_EQ(e[QStringLiteral("summary")].toString(), expect[i].Summary);
        EXPECT_EQ(e[QStringLiteral("description")].toString(), expect[i].Description);
        EXPECT_EQ(e[QStringLiteral("uid")].toString(),
                  QStringLiteral("godnik-note-%1@org.example.godnik").arg(QString::fromLatin1(expect[i].Day)));
    }
}

TEST_F(SyncTest, ForgottenSyncTokenFallsBackToTheFullList)
{
    WriteNote(a_, kDay, kText);
    ASSERT_EQ(Sync(a_).Status, 0);
    ASSERT_EQ(Sync(b_).Status, 0);
    const QString stateFile = b_.filePath(notesync::SyncStateFileName());
    notesync::SyncState state;
    ASSERT_TRUE(notesync::ReadSyncState(stateFile, state));
    notesync::CollectionRecords& records = state.Collections[server_.Collection()];
    EXPECT_FALSE(records.SyncToken.isEmpty());
    ASSERT_TRUE(records.Notes.contains(kDay));

    WriteNote(a_, kDay, QStringLiteral("новый текст"));
    ASSERT_EQ(Sync(a_).Status, 0);
    records.SyncToken = QStringLiteral("http://radicale.org/ns/sync/unknown");
    ASSERT_TRUE(notesync::WriteSyncState(stateFile, state));
    const Run r = Sync(b_);
    ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
    EXPECT_EQ(Text(NoteBytes(b_, kDay)), QStringLiteral("новый текст"));
}

// A sync with a mistyped address fails and leaves the records of the right
// one as they were, also in a damaged state file: a note deleted elsewhere
// is then deleted here, not brought back.
TEST_F(SyncTest, FailedSyncWithAnotherAddressKeepsTheRecords)
{
    const QString other = QStringLiteral("2025-3-6.txt");
    WriteNote(a_, kDay, kText);
    WriteNote(a_, other, QStringLiteral("второй день"));
    ASSERT_EQ(Sync(a_).Status, 0);
    ASSERT_EQ(Sync(b_).Status, 0);
    const QString stateFile = a_.filePath(notesync::SyncStateFileName());
    QByteArray before;
    ASSERT_TRUE(platform::ReadWholeFile(stateFile, before));

    for (const QString& typo : {QStringLiteral("http://127.0.0.1:1/typo/"), server_.Base() + QStringLiteral("typo/")}) {
        const Run r = Sync(a_, QString(), typo);
        EXPECT_EQ(r.Status, notesync::kSyncFailed) << typo.toStdString();
        QByteArray after;
        ASSERT_TRUE(platform::ReadWholeFile(stateFile, after));
        EXPECT_EQ(after, before) << typo.toStdString();
    }

    // Deleted on B and edited on B: A follows without a conflict.
    ASSERT_TRUE(platform::RemoveFile(NotePath(b_, other)));
    WriteNote(b_, kDay, QStringLiteral("правка на B"));
    ASSERT_EQ(Sync(b_).Status, 0);
    Run r = Sync(a_);
    ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
    EXPECT_FALSE(NoteBytes(a_, other));
    EXPECT_EQ(Text(NoteBytes(a_, kDay)), QStringLiteral("правка на B"));

    // A damaged state file is not replaced by a sync that fails.
    const QByteArray damaged = "{\"version\": 2, \"collections\": {";
    ASSERT_TRUE(platform::WriteWholeFile(stateFile, damaged));
    r = Sync(a_, QString(), QStringLiteral("http://127.0.0.1:1/typo/"));
    EXPECT_EQ(r.Status, notesync::kSyncFailed);
    QByteArray after;
    ASSERT_TRUE(platform::ReadWholeFile(stateFile, after));
    EXPECT_EQ(after, damaged);
    // A sync that succeeds starts the records afresh, comparing the texts.
    r = Sync(a_);
    ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Err.contains(QStringLiteral("повреждён"))) << r.Err.toStdString();
    notesync::SyncState state;
    ASSERT_TRUE(notesync::ReadSyncState(stateFile, state));
    EXPECT_TRUE(state.Collections.value(server_.Collection()).Notes.contains(kDay));
}

// The records of two collections are kept side by side: syncing with one
// never makes the other's notes look new.
TEST_F(SyncTest, RecordsOfTwoCollectionsStaySideBySide)
{
    const QString second = server_.Base() + kUser + QStringLiteral("/second/");
    ASSERT_EQ(testserver::MakeNotesCalendar(second, QStringLiteral("Вторые")), 201);
    WriteNote(a_, kDay, kText);
    ASSERT_EQ(Sync(a_).Status, 0);
    ASSERT_EQ(Sync(a_, QString(), second).Status, 0);
    ASSERT_EQ(Sync(b_).Status, 0);
    ASSERT_TRUE(platform::RemoveFile(NotePath(b_, kDay)));
    ASSERT_EQ(Sync(b_).Status, 0);
    // A's records of the first collection are still there: the delete arrives.
    const Run r = Sync(a_);
    ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
    EXPECT_FALSE(NoteBytes(a_, kDay));
}

// A merge whose upload fails is done once: the retries after a 500, a
// dropped connection, a time-out and a lost answer upload the merged text
// instead of adding the server's text again.
TEST_F(SyncTest, MergeWhoseUploadFailsIsNotDoubled)
{
    testserver::FaultProxy proxy;
    ASSERT_TRUE(proxy.Start(server_.Port(), QStringLiteral(GODNIK_TEST_SCRIPTS "/fault_proxy.py")));
    const QString url = proxy.Through(server_.Collection());
    WriteNote(a_, kDay, kText);
    ASSERT_EQ(Sync(a_, QString(), url).Status, 0);
    ASSERT_EQ(Sync(b_, QString(), url).Status, 0);
    const QString onA = kText + QStringLiteral("Правка с работы\n");
    const QString onB = kText + QStringLiteral("Правка из дома\n");
    WriteNote(a_, kDay, onA);
    WriteNote(b_, kDay, onB);
    ASSERT_EQ(Sync(a_, QString(), url).Status, 0);

    const QString merged = notesync::MergedNoteText(onB, onA, QDate::currentDate());
    struct Fault {
        const char* Rules;
        int TimeoutMs;
        const char* Said;
    };
    const Fault faults[] = {
        {"PUT 500", 10000, "HTTP 500"},
        {"PUT drop", 10000, "нет связи"},
        {"PUT hang", 2000, "не ответил за 2 с"},
    };
    for (const Fault& f : faults) {
        proxy.SetRules(QString::fromLatin1(f.Rules));
        const Run r = Sync(b_, QString(), url, f.TimeoutMs);
        EXPECT_EQ(r.Status, notesync::kSyncFailed) << f.Rules;
        EXPECT_TRUE(r.Err.contains(QString::fromUtf8(f.Said))) << f.Rules << ": " << r.Err.toStdString();
        EXPECT_EQ(Text(NoteBytes(b_, kDay)), merged) << f.Rules;
    }
    // The server stores the merged text, and its answer is lost.
    proxy.SetRules(QStringLiteral("PUT drop-after"));
    EXPECT_EQ(Sync(b_, QString(), url).Status, notesync::kSyncFailed);
    proxy.SetRules(QString());
    Run r = Sync(b_, QString(), url);
    EXPECT_EQ(r.Status, 0) << r.Err.toStdString();
    EXPECT_EQ(Text(NoteBytes(b_, kDay)), merged);
    r = Sync(a_, QString(), url);
    EXPECT_EQ(r.Status, 0) << r.Err.toStdString();
    EXPECT_EQ(Text(NoteBytes(a_, kDay)), merged);

    // Once more, the failed upload retried at once and the merged text edited
    // before the retry: the edit goes up, the server's text is not added again.
    WriteNote(a_, kDay, merged + QStringLiteral("A\n"));
    WriteNote(b_, kDay, merged + QStringLiteral("B\n"));
    ASSERT_EQ(Sync(a_, QString(), url).Status, 0);
    proxy.SetRules(QStringLiteral("PUT 500"));
    EXPECT_EQ(Sync(b_, QString(), url).Status, notesync::kSyncFailed);
    const QString mergedAgain = Text(NoteBytes(b_, kDay));
    EXPECT_EQ(mergedAgain, notesync::MergedNoteText(merged + QStringLiteral("B\n"), merged + QStringLiteral("A\n"),
                                                    QDate::currentDate()));
    WriteNote(b_, kDay, mergedAgain + QStringLiteral("дописано\n"));
    proxy.SetRules(QString());
    r = Sync(b_, QString(), url);
    EXPECT_EQ(r.Status, 0) << r.Err.toStdString();
    EXPECT_EQ(Text(NoteBytes(b_, kDay)), mergedAgain + QStringLiteral("дописано\n"));
    ASSERT_EQ(Sync(a_, QString(), url).Status, 0);
    EXPECT_EQ(NoteBytes(a_, kDay), NoteBytes(b_, kDay));
}

// A refused upload, or a new ETag, over the text recorded at the last sync is
// no change on the server: the local edit goes up, no conflict.
TEST_F(SyncTest, NewEtagOverTheRecordedTextIsNoConflict)
{
    testserver::FaultProxy proxy;
    ASSERT_TRUE(proxy.Start(server_.Port(), QStringLiteral(GODNIK_TEST_SCRIPTS "/fault_proxy.py")));
    const QString url = proxy.Through(server_.Collection());
    WriteNote(a_, kDay, kText);
    ASSERT_EQ(Sync(a_, QString(), url).Status, 0);

    WriteNote(a_, kDay, QStringLiteral("правка 1"));
    proxy.SetRules(QStringLiteral("PUT 412 1"));
    Run r = Sync(a_, QString(), url);
    EXPECT_EQ(r.Status, 0) << r.Err.toStdString() << r.Out.toStdString();
    EXPECT_EQ(Text(NoteBytes(a_, kDay)), QStringLiteral("правка 1"));

    // Another client stores the same text again, under a new ETag.
    const QString object = server_.Collection() + platform::NoteObjectNameOf(NoteDate{2025, 3, 5});
    const HttpAnswer a = Http("PUT", object,
                              platform::NoteJournal(NoteDate{2025, 3, 5}, QStringLiteral("правка 1"),
                                                    QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC)),
                              "text/calendar; charset=utf-8");
    ASSERT_TRUE(a.Status == 201 || a.Status == 204) << a.Status;
    WriteNote(a_, kDay, QStringLiteral("правка 2"));
    r = Sync(a_, QString(), url);
    EXPECT_EQ(r.Status, 0) << r.Err.toStdString() << r.Out.toStdString();
    EXPECT_EQ(Text(NoteBytes(a_, kDay)), QStringLiteral("правка 2"));
    ASSERT_EQ(Sync(b_, QString(), url).Status, 0);
    EXPECT_EQ(Text(NoteBytes(b_, kDay)), QStringLiteral("правка 2"));
}

// Another client's entries: a title without a text is the note's text, and
// a second instance of a repeated entry stays on the server through an edit.
TEST_F(SyncTest, OtherClientsEntriesAreKept)
{
    const QByteArray titleOnly =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//x\r\nBEGIN:VJOURNAL\r\nUID:phone-1\r\n"
        "DTSTAMP:20250101T000000Z\r\nDTSTART;VALUE=DATE:20250307\r\nSUMMARY:Позвонить в деканат\r\n"
        "END:VJOURNAL\r\nEND:VCALENDAR\r\n";
    ASSERT_EQ(Http("PUT", server_.Collection() + QStringLiteral("godnik-note-2025-03-07.ics"), titleOnly,
                   "text/calendar; charset=utf-8")
                  .Status,
              201);
    const QByteArray repeated =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//x\r\n"
        "BEGIN:VJOURNAL\r\nUID:phone-2\r\nDTSTAMP:20250101T000000Z\r\nDTSTART;VALUE=DATE:20250305\r\n"
        "RRULE:FREQ=WEEKLY;COUNT=3\r\nDESCRIPTION:каждую неделю\r\nEND:VJOURNAL\r\n"
        "BEGIN:VJOURNAL\r\nUID:phone-2\r\nDTSTAMP:20250101T000000Z\r\nRECURRENCE-ID;VALUE=DATE:20250312\r\n"
        "DTSTART;VALUE=DATE:20250312\r\nDESCRIPTION:перенесено\r\nEND:VJOURNAL\r\nEND:VCALENDAR\r\n";
    ASSERT_EQ(Http("PUT", server_.Collection() + QStringLiteral("godnik-note-2025-03-05.ics"), repeated,
                   "text/calendar; charset=utf-8")
                  .Status,
              201);
    Run r = Sync(a_);
    ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
    EXPECT_EQ(Text(NoteBytes(a_, QStringLiteral("2025-3-7.txt"))), QStringLiteral("Позвонить в деканат"));
    EXPECT_EQ(Text(NoteBytes(a_, kDay)), QStringLiteral("каждую неделю"));

    WriteNote(a_, kDay, QStringLiteral("каждую неделю, ауд. 305"));
    r = Sync(a_);
    ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
    const QByteArray stored = Http("GET", server_.Collection() + QStringLiteral("godnik-note-2025-03-05.ics")).Body;
    EXPECT_TRUE(stored.contains("RECURRENCE-ID")) << stored.toStdString();
    EXPECT_TRUE(stored.contains("перенесено")) << stored.toStdString();
    ASSERT_EQ(Sync(b_).Status, 0);
    EXPECT_EQ(Text(NoteBytes(b_, kDay)), QStringLiteral("каждую неделю, ауд. 305"));
}

// A sync that created objects keeps no token: the next one lists every
// object, so that one deleted elsewhere meanwhile is seen even by a server
// whose change list leaves it out.
TEST_F(SyncTest, TokenIsKeptOnlyWhenItCoversTheUploads)
{
    const QString stateFile = a_.filePath(notesync::SyncStateFileName());
    WriteNote(a_, kDay, kText);
    ASSERT_EQ(Sync(a_).Status, 0);
    notesync::SyncState state;
    ASSERT_TRUE(notesync::ReadSyncState(stateFile, state));
    EXPECT_TRUE(state.Collections.value(server_.Collection()).SyncToken.isEmpty());
    ASSERT_EQ(Sync(a_).Status, 0);
    ASSERT_TRUE(notesync::ReadSyncState(stateFile, state));
    EXPECT_FALSE(state.Collections.value(server_.Collection()).SyncToken.isEmpty());
}

// A change report that fails with any status is followed once by the full list.
TEST_F(SyncTest, FailedChangeReportFallsBackToTheFullList)
{
    testserver::FaultProxy proxy;
    ASSERT_TRUE(proxy.Start(server_.Port(), QStringLiteral(GODNIK_TEST_SCRIPTS "/fault_proxy.py")));
    const QString url = proxy.Through(server_.Collection());
    WriteNote(a_, kDay, kText);
    ASSERT_EQ(Sync(a_, QString(), url).Status, 0);
    ASSERT_EQ(Sync(b_, QString(), url).Status, 0);
    ASSERT_EQ(Sync(b_, QString(), url).Status, 0);  // now with a token
    WriteNote(a_, kDay, QStringLiteral("новый текст"));
    ASSERT_EQ(Sync(a_, QString(), url).Status, 0);
    proxy.SetRules(QStringLiteral("REPORT 500 1"));
    const Run r = Sync(b_, QString(), url);
    ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
    EXPECT_EQ(Text(NoteBytes(b_, kDay)), QStringLiteral("новый текст"));
}

// A certificate the system does not trust fails the request and is named.
TEST(CalDavTls, UntrustedCertificateIsNamedNotAccepted)
{
    Radicale server;
    ASSERT_TRUE(server.Start(true));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), {QStringLiteral("x509"), QStringLiteral("-noout"), QStringLiteral("-fingerprint"),
                                               QStringLiteral("-sha256"), QStringLiteral("-in"), server.CertificatePath()});
    ASSERT_TRUE(openssl.waitForFinished(10000));
    // "sha256 Fingerprint=AB:CD:..."
    const QString fingerprint = QString::fromLatin1(openssl.readAllStandardOutput()).trimmed().section(QLatin1Char('='), 1);
    ASSERT_FALSE(fingerprint.isEmpty());

    platform::CalDavClient client(platform::DavAccount{QUrl(server.Collection()), kUser, kPassword, false, {}});
    QEventLoop loop;
    std::optional<platform::Result<platform::DavCollection>> result;
    client.Describe(&loop, [&](const platform::Result<platform::DavCollection>& r) {
        result = r;
        loop.quit();
    });
    loop.exec();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Error().Server.Fault, platform::ServerFault::Tls);
    EXPECT_TRUE(result->Error().Reason.contains(QStringLiteral("godnik-test-server"))) << result->Error().Reason.toStdString();
    EXPECT_TRUE(result->Error().Reason.contains(fingerprint, Qt::CaseInsensitive)) << result->Error().Reason.toStdString();
}

// The one certificate the user accepted is taken, by its SHA-256
// fingerprint; another fingerprint, or a changed certificate, is refused.
TEST(CalDavTls, AcceptedCertificateIsTakenOnlyWhileItIsTheSame)
{
    Radicale server;
    const auto fingerprintOf = [&server] {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"), {QStringLiteral("x509"), QStringLiteral("-noout"), QStringLiteral("-fingerprint"),
                                                   QStringLiteral("-sha256"), QStringLiteral("-in"), server.CertificatePath()});
        openssl.waitForFinished(10000);
        return QString::fromLatin1(openssl.readAllStandardOutput()).trimmed().section(QLatin1Char('='), 1);
    };
    const auto describe = [&server](const QString& accepted) {
        platform::DavAccount account{QUrl(server.Collection()), kUser, kPassword, false, {}};
        account.AcceptedCertificate = accepted;
        platform::CalDavClient client(account);
        QEventLoop loop;
        std::optional<platform::Result<platform::DavCollection>> result;
        client.Describe(&loop, [&](const platform::Result<platform::DavCollection>& r) {
            result = r;
            loop.quit();
        });
        loop.exec();
        return result->Error();
    };
    ASSERT_TRUE(server.Start(true));
    const QString first = fingerprintOf();
    ASSERT_FALSE(first.isEmpty());
    // Past TLS, the server answers: no calendar there yet.
    EXPECT_EQ(describe(first).Server.Fault, platform::ServerFault::NotFound);
    EXPECT_EQ(describe(first.toLower().remove(QLatin1Char(':'))).Server.Fault, platform::ServerFault::NotFound);
    EXPECT_EQ(describe(QString(64, QLatin1Char('A'))).Server.Fault, platform::ServerFault::Tls);
    // The server's certificate changes: refused again, and the new one named.
    server.Kill();
    ASSERT_TRUE(server.Start(true));
    const QString second = fingerprintOf();
    ASSERT_NE(second, first);
    const platform::Failure f = describe(first);
    EXPECT_EQ(f.Server.Fault, platform::ServerFault::Tls);
    EXPECT_TRUE(f.Reason.contains(second, Qt::CaseInsensitive)) << f.Reason.toStdString();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

namespace {

// Entries made on a phone under its own names are the notes of their days:
// the first of a day without a note becomes the note and keeps syncing as
// that entry; one more for the same day is added below the note and leaves
// the server; every device ends with the same text.
TEST_F(SyncTest, EntriesFromAnotherClientBecomeTheDaysNote)
{
    const QString day = QStringLiteral("2027-3-15.txt");
    const QString first = QStringLiteral("Позвонить в деканат\nпосле 14:00");
    const QString firstUrl = PhoneEntry(QStringLiteral("2027-03-15"), first);
    const QString firstName = QUrl(firstUrl).fileName();
    Run r = Sync(a_);
    ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
    EXPECT_EQ(Text(NoteBytes(a_, day)), first);
    EXPECT_EQ(ServerNames(), QStringList{firstName});

    const QString second = QStringLiteral("Сдать ведомость");
    PhoneEntry(QStringLiteral("2027-03-15"), second);
    r = Sync(a_);
    ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
    const QString both = notesync::MergedNoteText(first, second, QDate::currentDate());
    EXPECT_EQ(Text(NoteBytes(a_, day)), both);
    EXPECT_TRUE(r.Err.contains(QStringLiteral("добавлена в заметку"))) << r.Err.toStdString();
    // The second entry is gone, the first holds both texts.
    EXPECT_EQ(ServerNames(), QStringList{firstName});

    ASSERT_EQ(Sync(b_).Status, 0);
    EXPECT_EQ(Text(NoteBytes(b_, day)), both);
    QJsonArray entries = ReadWithCaldav();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].toObject()[QStringLiteral("description")].toString(), both);

    // An edit here reaches the phone's entry, under its own UID.
    const QString uid = entries[0].toObject()[QStringLiteral("uid")].toString();
    WriteNote(b_, day, both + QStringLiteral("\nготово"));
    ASSERT_EQ(Sync(b_).Status, 0);
    entries = ReadWithCaldav();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].toObject()[QStringLiteral("uid")].toString(), uid);
    EXPECT_EQ(entries[0].toObject()[QStringLiteral("description")].toString(), both + QStringLiteral("\nготово"));
    ASSERT_EQ(Sync(a_).Status, 0);
    EXPECT_EQ(NoteBytes(a_, day), NoteBytes(b_, day));

    // Deleted on the phone: gone here as well.
    ASSERT_EQ(Http("DELETE", firstUrl).Status / 100, 2);
    ASSERT_EQ(Sync(a_).Status, 0);
    EXPECT_FALSE(NoteBytes(a_, day));

    // Two entries of one day met by one sync: one becomes the note, the
    // other is added below it, and one entry is left.
    const QString one = QStringLiteral("Кафедра в 10:00");
    const QString two = QStringLiteral("Совет в 15:00");
    PhoneEntry(QStringLiteral("2027-03-16"), one);
    PhoneEntry(QStringLiteral("2027-03-16"), two);
    r = Sync(a_);
    ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
    const QString note = Text(NoteBytes(a_, QStringLiteral("2027-3-16.txt")));
    EXPECT_TRUE(note == notesync::MergedNoteText(one, two, QDate::currentDate()) ||
                note == notesync::MergedNoteText(two, one, QDate::currentDate()))
        << note.toStdString();
    EXPECT_EQ(ServerNames().size(), 1);
    ASSERT_EQ(Sync(b_).Status, 0);
    EXPECT_EQ(Text(NoteBytes(b_, QStringLiteral("2027-3-16.txt"))), note);
}

// A day with a note of its own takes a phone's entry in below its text;
// should deleting the entry fail, the next sync finds its text in the note
// and only deletes it, never adding it twice.  Entries that are no day's note
// stay as they are.
TEST_F(SyncTest, PhoneEntryForADayWithANoteIsAddedOnce)
{
    testserver::FaultProxy proxy;
    ASSERT_TRUE(proxy.Start(server_.Port(), QStringLiteral(GODNIK_TEST_SCRIPTS "/fault_proxy.py")));
    const QString url = proxy.Through(server_.Collection());
    WriteNote(a_, kDay, kText);
    ASSERT_EQ(Sync(a_, QString(), url).Status, 0);
    const QByteArray undated =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//x\r\nBEGIN:VJOURNAL\r\nUID:phone-undated\r\n"
        "DTSTAMP:20250101T000000Z\r\nSUMMARY:Идеи\r\nDESCRIPTION:без дня\r\nEND:VJOURNAL\r\nEND:VCALENDAR\r\n";
    ASSERT_EQ(Http("PUT", server_.Collection() + QStringLiteral("phone-undated.ics"), undated,
                   "text/calendar; charset=utf-8")
                  .Status,
              201);
    PhoneEntry(QStringLiteral("2025-03-05"), QStringLiteral("Взять проектор"));

    proxy.SetRules(QStringLiteral("DELETE 500"));
    Run r = Sync(a_, QString(), url);
    EXPECT_NE(r.Status, 0);
    const QString both = notesync::MergedNoteText(kText, QStringLiteral("Взять проектор"), QDate::currentDate());
    EXPECT_EQ(Text(NoteBytes(a_, kDay)), both);
    proxy.SetRules(QString());
    for (int i = 0; i < 2; ++i) {
        r = Sync(a_, QString(), url);
        ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
        EXPECT_EQ(Text(NoteBytes(a_, kDay)), both);
    }
    EXPECT_EQ(ServerNames(), (QStringList{QStringLiteral("godnik-note-2025-03-05.ics"), QStringLiteral("phone-undated.ics")}));
    EXPECT_TRUE(Http("GET", server_.Collection() + QStringLiteral("phone-undated.ics")).Body.contains("без дня"));
    EXPECT_EQ(NotesFolderEntries(a_), QStringList{kDay});
    ASSERT_EQ(Sync(b_).Status, 0);
    EXPECT_EQ(Text(NoteBytes(b_, kDay)), both);
}

}  // namespace

namespace {

// The calendars found from whatever address the user has: the server's,
// its well-known address, the principal, or the calendar itself.
TEST_F(SyncTest, CalendarsAreFoundFromTheServerAddress)
{
    const QString events = server_.Base() + kUser + QStringLiteral("/events/");
    const QByteArray mkcalendar =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        "<C:mkcalendar xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><D:set><D:prop>"
        "<D:displayname>События</D:displayname>"
        "<C:supported-calendar-component-set><C:comp name=\"VEVENT\"/></C:supported-calendar-component-set>"
        "</D:prop></D:set></C:mkcalendar>";
    ASSERT_EQ(Http("MKCALENDAR", events, mkcalendar, "application/xml; charset=utf-8").Status, 201);
    const auto discover = [](const QString& url) {
        platform::DavAccount account;
        account.Collection = QUrl(url);
        account.User = kUser;
        account.Password = kPassword;
        platform::CalDavClient client(account);
        QEventLoop loop;
        std::optional<platform::Result<QList<platform::DavCalendar>>> result;
        client.Discover(&loop, [&](const platform::Result<QList<platform::DavCalendar>>& r) {
            result = r;
            loop.quit();
        });
        loop.exec();
        return *result;
    };
    const QString both = QStringLiteral("«Заметки» %1; не принимают заметки: «События»").arg(server_.Collection());
    const struct {
        QString Url;
        QString Found;
    } cases[] = {
        {server_.Base(), both},
        {server_.Base() + QStringLiteral(".well-known/caldav"), both},
        {server_.Base() + kUser, both},
        {server_.Base() + QStringLiteral("nobody/here/"), both},
        {server_.Collection(), QStringLiteral("«Заметки» %1").arg(server_.Collection())},
    };
    for (const auto& c : cases) {
        const auto r = discover(c.Url);
        ASSERT_TRUE(r.Ok()) << c.Url.toStdString() << ": " << r.Error().Reason.toStdString();
        EXPECT_EQ(notesync::FoundCalendarsText(r.Value()), QStringLiteral("найдены календари для заметок: ") + c.Found)
            << c.Url.toStdString();
    }
    // A wrong password is said as such, not as "no calendars".
    platform::DavAccount wrong;
    wrong.Collection = QUrl(server_.Base());
    wrong.User = kUser;
    wrong.Password = QStringLiteral("не тот");
    platform::CalDavClient client(wrong);
    QEventLoop loop;
    platform::Failure failure;
    client.Discover(&loop, [&](const platform::Result<QList<platform::DavCalendar>>& r) {
        failure = r.Error();
        loop.quit();
    });
    loop.exec();
    EXPECT_EQ(failure.Server.Fault, platform::ServerFault::Auth);

    // The command line names the calendars found.
    const Run run = Sync(a_, QString(), server_.Base());
    EXPECT_EQ(run.Status, notesync::kSyncFailed);
    EXPECT_TRUE(run.Err.contains(QStringLiteral("найдены календари для заметок: ") + both)) << run.Err.toStdString();
}

}  // namespace

namespace {

// The same two folders against Xandikos, whose change list leaves out an
// object created and deleted between two tokens, and which answers 500 to a
// token it does not know.
class XandikosTest : public SyncTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(xandikos_.Start()) << "Xandikos did not start";
        ASSERT_EQ(testserver::MakeNotesCalendar(xandikos_.Collection(), QStringLiteral("Заметки")), 201);
        passwordFile_ = home_.filePath(QStringLiteral("password"));
        WritePasswordFile(passwordFile_, kPassword, 0600);
    }
    Run SyncX(const QTemporaryDir& folder) { return Sync(folder, QString(), xandikos_.Collection()); }

    testserver::Xandikos xandikos_;
};

TEST_F(XandikosTest, NoteDeletedElsewhereLeavesAndLaterEditsArrive)
{
    // Made here, deleted by another client before the next sync.
    WriteNote(a_, kDay, kText);
    ASSERT_EQ(SyncX(a_).Status, 0);
    ASSERT_EQ(Http("DELETE", xandikos_.Collection() + QStringLiteral("godnik-note-2025-03-05.ics")).Status / 100, 2);
    Run r = SyncX(a_);
    ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
    EXPECT_FALSE(NoteBytes(a_, kDay));

    // Made here, deleted on the other computer.
    const QString day = QStringLiteral("2025-3-6.txt");
    WriteNote(a_, day, QStringLiteral("консультация"));
    ASSERT_EQ(SyncX(a_).Status, 0);
    ASSERT_EQ(SyncX(b_).Status, 0);
    ASSERT_TRUE(platform::RemoveFile(NotePath(b_, day)));
    ASSERT_EQ(SyncX(b_).Status, 0);
    r = SyncX(a_);
    ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
    EXPECT_FALSE(NoteBytes(a_, day));

    // Made and edited here: each edit reaches the other computer.
    const QString edited = QStringLiteral("2025-3-7.txt");
    for (const QString& text : {QStringLiteral("первый текст"), QStringLiteral("второй текст"), QStringLiteral("третий")}) {
        WriteNote(a_, edited, text);
        r = SyncX(a_);
        ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
        r = SyncX(b_);
        ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
        EXPECT_EQ(Text(NoteBytes(b_, edited)), text);
    }
}

TEST_F(XandikosTest, UnknownTokenFallsBackToTheFullList)
{
    WriteNote(a_, kDay, kText);
    ASSERT_EQ(SyncX(a_).Status, 0);
    ASSERT_EQ(SyncX(b_).Status, 0);
    ASSERT_EQ(SyncX(b_).Status, 0);  // now with a token
    const QString stateFile = b_.filePath(notesync::SyncStateFileName());
    notesync::SyncState state;
    ASSERT_TRUE(notesync::ReadSyncState(stateFile, state));
    notesync::CollectionRecords& records = state.Collections[xandikos_.Collection()];
    ASSERT_FALSE(records.SyncToken.isEmpty());
    WriteNote(a_, kDay, QStringLiteral("новый текст"));
    ASSERT_EQ(SyncX(a_).Status, 0);
    // A token of the calendar before it was re-created: Xandikos answers 500.
    records.SyncToken = QStringLiteral("http://xandikos/ns/sync/0123456789abcdef");
    ASSERT_TRUE(notesync::WriteSyncState(stateFile, state));
    for (int i = 0; i < 2; ++i) {
        const Run r = SyncX(b_);
        ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
        EXPECT_EQ(Text(NoteBytes(b_, kDay)), QStringLiteral("новый текст"));
    }
}

// A phone's entries reach the notes through Xandikos as well.
TEST_F(XandikosTest, PhoneEntriesBecomeNotes)
{
    const QString day = QStringLiteral("2027-3-15.txt");
    PhoneEntry(QStringLiteral("2027-03-15"), QStringLiteral("Позвонить в деканат"), xandikos_.Collection());
    ASSERT_EQ(SyncX(a_).Status, 0);
    PhoneEntry(QStringLiteral("2027-03-15"), QStringLiteral("Сдать ведомость"), xandikos_.Collection());
    Run r = SyncX(a_);
    ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
    const QString both = notesync::MergedNoteText(QStringLiteral("Позвонить в деканат"), QStringLiteral("Сдать ведомость"),
                                                  QDate::currentDate());
    EXPECT_EQ(Text(NoteBytes(a_, day)), both);
    EXPECT_EQ(ServerNames(xandikos_.Collection()).size(), 1);
    r = SyncX(b_);
    ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
    EXPECT_EQ(Text(NoteBytes(b_, day)), both);
}

}  // namespace
