// SPDX-License-Identifier: GPL-3.0-or-later
// The lessons on a CalDAV calendar: the program itself, run as
// `godnik --sync --lessons-url ...` from a program folder of its own with a
// timetable, publishes to a real Radicale server through a proxy that counts
// and breaks requests; a third-party client (python3-caldav) reads the
// events back.  The expected dates and times are worked out here by hand
// from the calendar, not by the program's rules.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include "export/PhoneCalendar.h"
#include "model/SemesterSettings.h"
#include "platform/Files.h"
#include "platform/Keyring.h"
#include "platform/NoteFile.h"
#include "sync/LessonsPublish.h"
#include "sync/SyncAccount.h"
#include "sync/SyncCommand.h"
#include "Radicale.h"

namespace {

using testserver::Http;
using testserver::HttpAnswer;
using testserver::kPassword;
using testserver::kPython;
using testserver::kUser;

// ---------------------------------------------------------------- without a server

TEST(LessonsCalendarCheck, SaysWhyACollectionCannotShowLessons)
{
    struct Case {
        platform::DavCollection Collection;
        QString Expected;  // a part of the problem; empty: none
    };
    const auto calendar = [](QStringList components) {
        platform::DavCollection c;
        c.DisplayName = QStringLiteral("Личное");
        c.IsCalendar = true;
        c.Components = std::move(components);
        return c;
    };
    const Case cases[] = {
        {calendar({QStringLiteral("VEVENT")}), QString()},
        {calendar({QStringLiteral("VEVENT"), QStringLiteral("VTODO"), QStringLiteral("VJOURNAL")}), QString()},
        {calendar({}), QString()},  // the server does not say: any
        {calendar({QStringLiteral("VJOURNAL")}), QStringLiteral("только заметки (VJOURNAL)")},
        {calendar({QStringLiteral("VTODO")}), QStringLiteral("не принимает события (VEVENT)")},
        {platform::DavCollection{}, QStringLiteral("нет календаря")},
    };
    for (const Case& c : cases) {
        const QString problem = notesync::EventsProblem(c.Collection);
        SCOPED_TRACE(c.Collection.Components.join(QLatin1Char(',')).toStdString());
        if (c.Expected.isEmpty())
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        else
            EXPECT_TRUE(problem.contains(c.Expected)) << problem.toStdString();
    }
}

TEST(LessonsCalendarCheck, OnlyGodniksNamesArePublished)
{
    for (const char* name : {"godnik-lesson-20260901-pair-2.ics", "godnik-lesson-20260901-pair-2-2.ics",
                             "godnik-note-event-2026-09-15.ics"})
        EXPECT_TRUE(notesync::IsPublishedName(QString::fromLatin1(name))) << name;
    // The notes' journals, a phone's events, and near misses are left alone.
    for (const char* name : {"godnik-note-2026-09-15.ics", "other-event.ics", "godnik-lesson-1.ics.bak",
                             "my-godnik-lesson-1.ics", "godnik-lessons.txt"})
        EXPECT_FALSE(notesync::IsPublishedName(QString::fromLatin1(name))) << name;
}

TEST(LessonsCalendarCheck, CommandLineTakesTheLessonsCalendar)
{
    struct Case {
        QStringList Args;
        bool Ok;
        bool Stored;
        QString LessonsUrl;
        bool Notes;
        QString LessonsUser;  // the lessons calendar's own user
    };
    const QString u = QStringLiteral("https://dav.example.org/l/");
    const QStringList account = {QStringLiteral("--user"), QStringLiteral("t"), QStringLiteral("--password-file"),
                                 QStringLiteral("/p")};
    const QString b = QStringLiteral("kafedra");
    const QStringList own = {QStringLiteral("--lessons-user"), b, QStringLiteral("--lessons-password-file"),
                             QStringLiteral("/q")};
    const Case cases[] = {
        {{QStringLiteral("--sync")}, true, true, QString(), false, QString()},
        // The stored account with this run's lessons calendar.
        {{QStringLiteral("--sync"), QStringLiteral("--lessons-url"), u}, true, true, u, false, QString()},
        {{QStringLiteral("--sync"), QStringLiteral("--lessons-url=") + u, QStringLiteral("--lessons-notes")}, true, true, u, true, QString()},
        // Only the lessons, with an account of the command line.
        {QStringList{QStringLiteral("--sync"), QStringLiteral("--lessons-url"), u} + account, true, false, u, false, QString()},
        // An account with no calendar at all.
        {QStringList{QStringLiteral("--sync")} + account, false, false, QString(), false, QString()},
        {{QStringLiteral("--sync"), QStringLiteral("--lessons-url")}, false, false, QString(), false, QString()},
        // The lessons calendar's own account, beside the notes' stored one
        // or one of the command line; whole, and for a calendar named here.
        {QStringList{QStringLiteral("--sync"), QStringLiteral("--lessons-url"), u} + own, true, true, u, false, b},
        {QStringList{QStringLiteral("--sync"), QStringLiteral("--url"), u} + account +
             QStringList{QStringLiteral("--lessons-url"), u, QStringLiteral("--lessons-user=") + b,
                         QStringLiteral("--lessons-password-file=/q")},
         true, false, u, false, b},
        {QStringList{QStringLiteral("--sync")} + own, false, false, QString(), false, QString()},
        {{QStringLiteral("--sync"), QStringLiteral("--lessons-url"), u, QStringLiteral("--lessons-user"), b}, false, false,
         QString(), false, QString()},
        {{QStringLiteral("--sync"), QStringLiteral("--lessons-url"), u, QStringLiteral("--lessons-password-file"),
          QStringLiteral("/q")},
         false, false, QString(), false, QString()},
        {{QStringLiteral("--sync"), QStringLiteral("--lessons-url"), u, QStringLiteral("--lessons-user")}, false, false,
         QString(), false, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args.join(QLatin1Char(' ')).toStdString());
        notesync::SyncOptions options;
        QString problem;
        EXPECT_EQ(notesync::ParseSyncArguments(QStringList{QStringLiteral("godnik")} + c.Args, options, problem), c.Ok)
            << problem.toStdString();
        if (!c.Ok)
            continue;
        EXPECT_EQ(options.StoredAccount, c.Stored);
        EXPECT_EQ(options.LessonsUrl, c.LessonsUrl);
        EXPECT_EQ(options.LessonsNotes, c.Notes);
        EXPECT_EQ(options.LessonsUser, c.LessonsUser);
        EXPECT_EQ(options.LessonsPasswordFile.isEmpty(), c.LessonsUser.isEmpty());
    }
}

// What the calendar is to hold, from a data folder: the lessons, the notes
// with a text line, and a text that tells a change apart from a new stamp.
TEST(LessonsCalendarObjects, FromTheDataFolder)
{
    QTemporaryDir data;
    // Autumn from 1 September for 19 weeks, spring from 8 February, both
    // starting with study week 1.
    const TSemester Sem1 = SemesterOfControls(1, 9, 2, 0);
    const TSemester Sem2 = SemesterOfControls(8, 2, 1, 0);
    const QTimeZone moscow("Europe/Moscow");
    const QDateTime first(QDate(2026, 8, 1), QTime(9, 0), Qt::UTC);
    // No timetables folder at all: nothing, rather than every lesson deleted.
    const ics::PhoneCalendar none = ics::PhoneCalendarObjects(data.path(), Sem1, Sem2, true, true, moscow, first);
    EXPECT_TRUE(none.Objects.empty());
    EXPECT_TRUE(none.Error.contains(QStringLiteral("папки расписаний нет"))) << none.Error.toStdString();

    ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("timetables")));
    ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("NOTEs")));
    const QString timetable = data.filePath(QStringLiteral("timetables/2026-27.csv"));
    ASSERT_TRUE(platform::WriteWholeFile(timetable, QStringLiteral("семестр;день;пара;неделя;недели;предмет;вид;группа;аудитория\n"
                                                                   "осенний;Вт;2;обе;1-2;Алгебра;лекция;101;305\n")
                                                        .toUtf8()));
    ASSERT_TRUE(platform::WriteWholeFile(data.filePath(QStringLiteral("NOTEs/2026-9-15.txt")),
                                         platform::NoteBytesFromText(QStringLiteral("\nКонтрольная\nбилеты"))));
    ASSERT_TRUE(platform::WriteWholeFile(data.filePath(QStringLiteral("NOTEs/2026-9-16.txt")), QByteArray("\r\n")));
    const QDateTime later = first.addDays(3);

    const ics::PhoneCalendar a = ics::PhoneCalendarObjects(data.path(), Sem1, Sem2, true, true, moscow, first);
    ASSERT_TRUE(a.Error.isEmpty()) << a.Error.toStdString();
    QStringList names;
    for (const platform::DavResource& o : a.Objects)
        names << o.Name;
    // Two Tuesdays of the first two weeks, and the note with a text line.
    EXPECT_EQ(names, (QStringList{QStringLiteral("godnik-lesson-20260901-pair-2.ics"),
                                  QStringLiteral("godnik-lesson-20260908-pair-2.ics"),
                                  QStringLiteral("godnik-note-event-2026-09-15.ics")}));
    EXPECT_EQ(a.Lessons, 2);
    EXPECT_EQ(a.Notes, 1);
    EXPECT_TRUE(a.Objects[0].Data.contains("DTSTART;TZID=Europe/Moscow:20260901T101000"));
    EXPECT_TRUE(a.Objects[0].Data.contains("BEGIN:VTIMEZONE"));
    EXPECT_TRUE(a.Objects[2].Data.contains("SUMMARY:Контрольная"));
    EXPECT_TRUE(a.Objects[2].Data.contains("DTSTART;VALUE=DATE:20260915"));

    // Written later, nothing changed: the same texts apart from the stamp.
    const ics::PhoneCalendar b = ics::PhoneCalendarObjects(data.path(), Sem1, Sem2, true, true, moscow, later);
    ASSERT_EQ(b.Objects.size(), a.Objects.size());
    for (size_t i = 0; i < a.Objects.size(); ++i) {
        EXPECT_EQ(b.Objects[i].Content, a.Objects[i].Content) << a.Objects[i].Name.toStdString();
        EXPECT_NE(b.Objects[i].Data, a.Objects[i].Data);
    }
    // A changed room is a change.
    ASSERT_TRUE(platform::WriteWholeFile(timetable, QStringLiteral("семестр;день;пара;неделя;недели;предмет;вид;группа;аудитория\n"
                                                                   "осенний;Вт;2;обе;1-2;Алгебра;лекция;101;306\n")
                                                        .toUtf8()));
    const ics::PhoneCalendar c = ics::PhoneCalendarObjects(data.path(), Sem1, Sem2, true, false, moscow, first);
    ASSERT_EQ(c.Objects.size(), 2u);  // no notes asked for
    EXPECT_NE(c.Objects[0].Content, a.Objects[0].Content);

    // A damaged timetable gives nothing, and says which file.
    ASSERT_TRUE(platform::WriteWholeFile(timetable, QByteArray("семестр;день\nосенний;Пн\n")));
    const ics::PhoneCalendar d = ics::PhoneCalendarObjects(data.path(), Sem1, Sem2, true, true, moscow, first);
    EXPECT_TRUE(d.Objects.empty());
    EXPECT_TRUE(d.Error.contains(timetable)) << d.Error.toStdString();
}

// ---------------------------------------------------------------- against Radicale

// Autumn from 1 September for 19 weeks, spring from 8 February for 18 weeks,
// both starting with study week 1.
const QByteArray kSettings = "1\r\n9\r\n2\r\n0\r\n8\r\n2\r\n1\r\n0\r\n";
const QString kHeader = QStringLiteral("семестр;день;пара;неделя;недели;предмет;вид;группа;аудитория;время\n");
const QString kTuesdays = QStringLiteral("осенний;Вт;2;1;1-9;Алгебра;лекция;101;305;\n");
const QString kThursdays = QStringLiteral("осенний;Чт;1;2;1-9;Физика;практика;102;410;\n");
// Week 10's Wednesday is 4 November 2026, a public holiday: no lesson.
const QString kHoliday = QStringLiteral("осенний;Ср;3;обе;10;Химия;лекция;103;100;\n");

// Autumn 2026: week 1 is 31 August – 6 September, study week 1; the weeks
// alternate.  Tuesdays of weeks 1, 3, 5, 7, 9 at the second pair
// (10:10–11:40), Thursdays of weeks 2, 4, 6, 8 at the first (08:30–10:00),
// Moscow time.
const QStringList kTuesdayStarts = {"2026-09-01T10:10", "2026-09-15T10:10", "2026-09-29T10:10", "2026-10-13T10:10",
                                    "2026-10-27T10:10"};
const QStringList kThursdayStarts = {"2026-09-10T08:30", "2026-09-24T08:30", "2026-10-08T08:30", "2026-10-22T08:30"};

const QByteArray kOtherEvent =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//x\r\nBEGIN:VEVENT\r\nUID:phone-dentist\r\n"
    "DTSTAMP:20260801T000000Z\r\nDTSTART:20260902T120000Z\r\nDTEND:20260902T130000Z\r\n"
    "SUMMARY:Стоматолог\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";

int MakeCalendar(const QString& url, const QByteArray& component, const testserver::Credentials& as = {})
{
    const QByteArray body =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        "<C:mkcalendar xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><D:set><D:prop>"
        "<D:displayname>Занятия</D:displayname>"
        "<C:supported-calendar-component-set><C:comp name=\"" + component + "\"/></C:supported-calendar-component-set>"
        "</D:prop></D:set></C:mkcalendar>";
    return Http("MKCALENDAR", url, body, "application/xml; charset=utf-8", QByteArray(), as).Status;
}

class LessonsServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server_.Start());
        ASSERT_TRUE(proxy_.Start(server_.Port(), QStringLiteral(GODNIK_TEST_SCRIPTS "/fault_proxy.py")));
        lessons_ = server_.Base() + kUser + QStringLiteral("/lessons/");
        ASSERT_EQ(MakeCalendar(lessons_, "VEVENT"), 201);
        ASSERT_EQ(Http("PUT", lessons_ + QStringLiteral("other-event.ics"), kOtherEvent, "text/calendar").Status, 201);
        // The program keeps its data beside itself in a folder of its own.
        ASSERT_TRUE(QFile::copy(QStringLiteral(GODNIK_PROGRAM), Prog(QStringLiteral("godnik"))));
        ASSERT_TRUE(platform::WriteWholeFile(Prog(QStringLiteral("godnik.ini")), kSettings));
        ASSERT_TRUE(QDir().mkpath(Prog(QStringLiteral("timetables"))));
        ASSERT_TRUE(QDir().mkpath(home_.filePath(QStringLiteral("home"))));
        passwordFile_ = PasswordFile(QStringLiteral("password"), kPassword);
    }

    // A password file of the owner only, in the home folder.
    QString PasswordFile(const QString& name, const QString& password)
    {
        const QString path = home_.filePath(name);
        EXPECT_TRUE(platform::WriteWholeFile(path, password.toUtf8() + '\n'));
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return path;
    }

    void TearDown() override { qunsetenv("GODNIK_KEYRING"); }

    QString Prog(const QString& name) const { return prog_.filePath(name); }

    void SetTimetable(const QString& rows)
    {
        ASSERT_TRUE(platform::WriteWholeFile(Prog(QStringLiteral("timetables/2026-27.csv")), (kHeader + rows).toUtf8()));
    }

    struct Run {
        int Status = -1;
        QString Out;
        QString Err;
    };
    // Starts godnik --sync --lessons-url <the lessons calendar through the proxy>.
    void StartSync(QProcess& godnik, const QStringList& more = {}, const QString& calendar = QString())
    {
        StartGodnik(godnik, QStringList{QStringLiteral("--sync"), QStringLiteral("--lessons-url"),
                                        proxy_.Through(calendar.isEmpty() ? lessons_ : calendar), QStringLiteral("--user"),
                                        kUser, QStringLiteral("--password-file"), passwordFile_} +
                                more);
    }
    // Starts the program of its own folder with `args`.
    void StartGodnik(QProcess& godnik, const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Moscow"));
        env.insert(QStringLiteral("HOME"), home_.filePath(QStringLiteral("home")));
        // The passwords of a stored account, never the desktop's keyring.
        env.insert(QStringLiteral("GODNIK_KEYRING"), QStringLiteral("file:") + home_.filePath(QStringLiteral("keyring.json")));
        godnik.setProcessEnvironment(env);
        godnik.start(Prog(QStringLiteral("godnik")), args);
    }
    Run Sync(const QStringList& more = {}, const QString& calendar = QString())
    {
        QProcess godnik;
        StartSync(godnik, more, calendar);
        return Wait(godnik);
    }
    Run Godnik(const QStringList& args)
    {
        QProcess godnik;
        StartGodnik(godnik, args);
        return Wait(godnik);
    }
    static Run Wait(QProcess& godnik)
    {
        Run run;
        if (!godnik.waitForFinished(120000))
            return run;
        run.Status = godnik.exitStatus() == QProcess::NormalExit ? godnik.exitCode() : -1;
        run.Out = QString::fromUtf8(godnik.readAllStandardOutput());
        run.Err = QString::fromUtf8(godnik.readAllStandardError());
        return run;
    }

    // The calendar's events as python3-caldav reads them: the lessons
    // calendar of the first user, or `calendar` of `user`.
    QJsonArray Events(const QString& calendar = QString(), const QString& user = kUser,
                      const QString& passwordFile = QString())
    {
        QProcess reader;
        reader.start(kPython, {QStringLiteral(GODNIK_TEST_SCRIPTS "/caldav_events.py"),
                               calendar.isEmpty() ? lessons_ : calendar, user,
                               passwordFile.isEmpty() ? passwordFile_ : passwordFile});
        EXPECT_TRUE(reader.waitForFinished(60000));
        EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
    }

    // "start–end summary" of each event, and the names of the events.
    static QStringList Lines(const QJsonArray& events)
    {
        QStringList lines;
        for (const QJsonValue& v : events) {
            const QJsonObject e = v.toObject();
            lines << e[QStringLiteral("start")].toString() + QStringLiteral("–") + e[QStringLiteral("end")].toString() +
                         QLatin1Char(' ') + e[QStringLiteral("summary")].toString();
        }
        return lines;
    }

    static QStringList Expected(bool tuesdays, bool thursdays)
    {
        QStringList lines;
        if (tuesdays)
            for (const QString& s : kTuesdayStarts)
                lines << s + QStringLiteral("–") + s.left(11) + QStringLiteral("11:40 Лекция: Алгебра (гр. 101)");
        if (thursdays)
            for (const QString& s : kThursdayStarts)
                lines << s + QStringLiteral("–") + s.left(11) + QStringLiteral("10:00 Практика: Физика (гр. 102)");
        lines << QStringLiteral("2026-09-02T12:00–2026-09-02T13:00 Стоматолог");  // in UTC
        lines.sort();
        return lines;
    }

    static QStringList Sorted(QStringList lines)
    {
        lines.sort();
        return lines;
    }

    QByteArray StateBytes() const
    {
        QByteArray bytes;
        platform::ReadWholeFile(prog_.filePath(notesync::PublishStateFileName()), bytes);
        return bytes;
    }

    testserver::Radicale server_;
    testserver::FaultProxy proxy_;
    QTemporaryDir prog_;
    QTemporaryDir home_;
    QString lessons_;
    QString passwordFile_;
};

// Both study weeks' rows come as their dates and times, holidays taken out;
// a removed row takes its events away and nothing else; a sync with
// nothing changed puts and deletes nothing.
TEST_F(LessonsServer, CollectionHoldsExactlyTheTimetablesLessons)
{
    SetTimetable(kTuesdays + kThursdays + kHoliday);
    Run r = Sync();
    ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains(QStringLiteral("отправлено 9, удалено 0"))) << r.Out.toStdString();
    QJsonArray events = Events();
    EXPECT_EQ(Sorted(Lines(events)), Expected(true, true));
    for (const QJsonValue& v : events) {
        const QJsonObject e = v.toObject();
        if (e[QStringLiteral("uid")].toString() == QStringLiteral("phone-dentist"))
            continue;
        // One object per lesson, named by its UID, in the local zone.
        EXPECT_EQ(e[QStringLiteral("name")].toString(),
                  e[QStringLiteral("uid")].toString().section(QLatin1Char('@'), 0, 0) + QStringLiteral(".ics"));
        EXPECT_EQ(e[QStringLiteral("zone")].toString(), QStringLiteral("Europe/Moscow"));
    }

    // Nothing changed: listed, nothing put or deleted.
    const int puts = proxy_.Requests(QStringLiteral("PUT"));
    r = Sync();
    ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
    EXPECT_EQ(proxy_.Requests(QStringLiteral("PUT")), puts);
    EXPECT_EQ(proxy_.Requests(QStringLiteral("DELETE")), 0);
    EXPECT_TRUE(r.Out.contains(QStringLiteral("без изменений 9"))) << r.Out.toStdString();

    // The Thursday row removed: its four events go, nothing else.
    SetTimetable(kTuesdays + kHoliday);
    r = Sync();
    ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
    EXPECT_EQ(proxy_.Requests(QStringLiteral("PUT")), puts);
    EXPECT_EQ(proxy_.Requests(QStringLiteral("DELETE")), 4);
    EXPECT_EQ(Sorted(Lines(Events())), Expected(true, false));
}

// A lesson changed on the phone is put back; one deleted there comes back.
TEST_F(LessonsServer, TimetableIsTheSource)
{
    SetTimetable(kTuesdays);
    ASSERT_EQ(Sync().Status, 0);
    const QString moved = lessons_ + QStringLiteral("godnik-lesson-20260915-pair-2.ics");
    const HttpAnswer got = Http("GET", moved);
    ASSERT_EQ(got.Status, 200);
    QByteArray changed = got.Body;
    changed.replace("SUMMARY:Лекция: Алгебра (гр. 101)", "SUMMARY:Перенесено");
    ASSERT_EQ(Http("PUT", moved, changed, "text/calendar").Status / 100, 2);
    ASSERT_EQ(Http("DELETE", lessons_ + QStringLiteral("godnik-lesson-20260929-pair-2.ics")).Status / 100, 2);

    const Run r = Sync();
    ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains(QStringLiteral("отправлено 2, удалено 0"))) << r.Out.toStdString();
    EXPECT_EQ(Sorted(Lines(Events())), Expected(true, false));
}

// A failed request changes no record and names its reason; an answer lost
// after the server stored the object leaves no duplicate.
TEST_F(LessonsServer, FailuresChangeNoRecordAndDoubleNothing)
{
    SetTimetable(kTuesdays);
    ASSERT_EQ(Sync().Status, 0);
    const QByteArray state = StateBytes();
    ASSERT_FALSE(state.isEmpty());

    SetTimetable(kTuesdays + kThursdays);
    proxy_.SetRules(QStringLiteral("PUT 500"));
    Run r = Sync();
    EXPECT_EQ(r.Status, 1);
    EXPECT_TRUE(r.Err.contains(QStringLiteral("календарь занятий не обновлён"))) << r.Err.toStdString();
    EXPECT_TRUE(r.Err.contains(QStringLiteral("500"))) << r.Err.toStdString();
    EXPECT_EQ(StateBytes(), state);
    EXPECT_EQ(Sorted(Lines(Events())), Expected(true, false));

    // The server stores the first new lesson, its answer never comes (the
    // transport may send it once more and be refused as it exists now).
    proxy_.SetRules(QStringLiteral("PUT drop-after 1"));
    r = Sync();
    EXPECT_NE(r.Status, -1) << "the program did not end by itself";
    proxy_.SetRules(QString());
    r = Sync();
    ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
    const QJsonArray events = Events();
    EXPECT_EQ(Sorted(Lines(events)), Expected(true, true));
    QSet<QString> uids;
    for (const QJsonValue& v : events)
        uids.insert(v.toObject()[QStringLiteral("uid")].toString());
    EXPECT_EQ(uids.size(), events.size());
}

// The program killed in the middle of a first publish: the next one ends
// with every lesson once.
TEST_F(LessonsServer, KilledPublishLeavesNoDuplicate)
{
    // Every weekday of both study weeks through the whole semester.
    QString rows;
    for (const char* day : {"Пн", "Вт", "Ср", "Чт", "Пт"})
        for (int pair = 1; pair <= 3; ++pair)
            rows += QStringLiteral("осенний;%1;%2;обе;;Алгебра;лекция;101;305;\n").arg(QString::fromUtf8(day)).arg(pair);
    SetTimetable(rows);
    QProcess godnik;
    StartSync(godnik);
    for (int i = 0; i < 600 && proxy_.Requests(QStringLiteral("PUT")) < 20; ++i)
        QThread::msleep(50);
    ASSERT_GE(proxy_.Requests(QStringLiteral("PUT")), 20);
    godnik.kill();  // SIGKILL
    godnik.waitForFinished(10000);

    const Run r = Sync();
    ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
    const QJsonArray events = Events();
    QSet<QString> uids;
    QSet<QString> starts;
    for (const QJsonValue& v : events) {
        uids.insert(v.toObject()[QStringLiteral("uid")].toString());
        starts.insert(v.toObject()[QStringLiteral("start")].toString());
    }
    EXPECT_EQ(uids.size(), events.size());
    // One lesson per pair and day: as many start times as events.
    EXPECT_EQ(starts.size(), events.size());
    EXPECT_GT(events.size(), 200);
    // And the next publish finds nothing to do.
    const int puts = proxy_.Requests(QStringLiteral("PUT"));
    ASSERT_EQ(Sync().Status, 0);
    EXPECT_EQ(proxy_.Requests(QStringLiteral("PUT")), puts);
}

// Notes as all-day events titled with their first text line, gone with the
// note; a calendar of journals only is refused in plain words.
TEST_F(LessonsServer, NotesAsAllDayEventsAndJournalCalendarsRefused)
{
    SetTimetable(QString());
    ASSERT_TRUE(QDir().mkpath(Prog(QStringLiteral("NOTEs"))));
    const QString note = Prog(QStringLiteral("NOTEs/2026-9-15.txt"));
    ASSERT_TRUE(platform::WriteWholeFile(note, platform::NoteBytesFromText(QStringLiteral("\nКонтрольная 2 курс\nвзять билеты"))));
    Run r = Sync({QStringLiteral("--lessons-notes")});
    ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
    QJsonArray events = Events();
    ASSERT_EQ(events.size(), 2);
    const QJsonObject day = events[0].toObject()[QStringLiteral("name")].toString() == QStringLiteral("other-event.ics")
                                ? events[1].toObject()
                                : events[0].toObject();
    EXPECT_EQ(day[QStringLiteral("name")].toString(), QStringLiteral("godnik-note-event-2026-09-15.ics"));
    EXPECT_EQ(day[QStringLiteral("summary")].toString(), QStringLiteral("Контрольная 2 курс"));
    EXPECT_EQ(day[QStringLiteral("start")].toString(), QStringLiteral("2026-09-15"));
    EXPECT_EQ(day[QStringLiteral("end")].toString(), QStringLiteral("2026-09-16"));

    ASSERT_TRUE(QFile::remove(note));
    r = Sync({QStringLiteral("--lessons-notes")});
    ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
    EXPECT_EQ(Sorted(Lines(Events())), Expected(false, false));

    const QString journals = server_.Base() + kUser + QStringLiteral("/notes/");
    ASSERT_EQ(testserver::MakeNotesCalendar(journals, QStringLiteral("Заметки")), 201);
    r = Sync({}, journals);
    EXPECT_EQ(r.Status, 1);
    EXPECT_TRUE(r.Err.contains(QStringLiteral("только заметки (VJOURNAL)"))) << r.Err.toStdString();
}

// A lessons calendar of another user: the lessons go to that user's
// calendar while the notes sync under the first user, whose collections get
// no lesson.  A wrong password of the lessons' user fails naming their
// server and the reason, changes none of their records, and leaves the
// notes' sync to run; a wrong password of the notes leaves the lessons'.
TEST_F(LessonsServer, LessonsUnderAnotherAccount)
{
    using testserver::kSecond;
    using testserver::kSecondUser;
    const QString notes = server_.Collection();
    ASSERT_EQ(testserver::MakeNotesCalendar(notes, QStringLiteral("Заметки")), 201);
    const QString theirs = server_.Base() + kSecondUser + QStringLiteral("/lessons/");
    ASSERT_EQ(MakeCalendar(theirs, "VEVENT", kSecond), 201);
    ASSERT_EQ(Http("PUT", theirs + QStringLiteral("other-event.ics"), kOtherEvent, "text/calendar", QByteArray(), kSecond)
                  .Status,
              201);
    const QString secondFile = PasswordFile(QStringLiteral("second"), testserver::kSecondPassword);
    const QString wrongFile = PasswordFile(QStringLiteral("wrong"), QStringLiteral("не тот"));
    ASSERT_TRUE(QDir().mkpath(Prog(QStringLiteral("NOTEs"))));
    ASSERT_TRUE(platform::WriteWholeFile(Prog(QStringLiteral("NOTEs/2026-9-15.txt")),
                                         platform::NoteBytesFromText(QStringLiteral("\nКонтрольная"))));
    SetTimetable(kTuesdays);
    const auto args = [&](const QString& notesPassword, const QString& lessonsPassword) {
        return QStringList{QStringLiteral("--sync"), QStringLiteral("--url"), notes, QStringLiteral("--user"), kUser,
                           QStringLiteral("--password-file"), notesPassword, QStringLiteral("--lessons-url"), theirs,
                           QStringLiteral("--lessons-user"), kSecondUser, QStringLiteral("--lessons-password-file"),
                           lessonsPassword};
    };
    const auto theirEvents = [&] { return Sorted(Lines(Events(theirs, kSecondUser, secondFile))); };
    const auto notesState = [&] {
        QByteArray bytes;
        platform::ReadWholeFile(Prog(QStringLiteral("sync-state.json")), bytes);
        return bytes;
    };

    Run r = Godnik(args(passwordFile_, secondFile));
    ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains(QStringLiteral("синхронизировано с «Заметки»: отправлено 1"))) << r.Out.toStdString();
    EXPECT_EQ(theirEvents(), Expected(true, false));
    // The first user's collections: the note as a journal, no lesson.
    const HttpAnswer mine = Http("GET", notes);
    ASSERT_EQ(mine.Status, 200);
    EXPECT_TRUE(mine.Body.contains("BEGIN:VJOURNAL"));
    EXPECT_FALSE(mine.Body.contains("BEGIN:VEVENT"));
    EXPECT_EQ(Sorted(Lines(Events())), Expected(false, false));

    // The lessons' password wrong: named with their server, nothing of
    // theirs changed; the new note is synced all the same.
    const QByteArray published = StateBytes();
    SetTimetable(kTuesdays + kThursdays);
    ASSERT_TRUE(platform::WriteWholeFile(Prog(QStringLiteral("NOTEs/2026-9-16.txt")),
                                         platform::NoteBytesFromText(QStringLiteral("\nЗачёт"))));
    r = Godnik(args(passwordFile_, wrongFile));
    EXPECT_EQ(r.Status, 1);
    EXPECT_TRUE(r.Err.contains(QStringLiteral("календарь занятий не обновлён (сервер 127.0.0.1:%1, пользователь %2): ")
                                   .arg(server_.Port())
                                   .arg(kSecondUser)))
        << r.Err.toStdString();
    EXPECT_TRUE(r.Err.contains(QStringLiteral("HTTP 401"))) << r.Err.toStdString();
    EXPECT_EQ(StateBytes(), published);
    EXPECT_EQ(theirEvents(), Expected(true, false));
    EXPECT_TRUE(r.Out.contains(QStringLiteral("синхронизировано с «Заметки»: отправлено 1"))) << r.Out.toStdString();
    EXPECT_EQ(Http("GET", notes).Body.count("BEGIN:VJOURNAL"), 2);

    // The notes' password wrong: their records stay, the lessons go on.
    const QByteArray synced = notesState();
    ASSERT_FALSE(synced.isEmpty());
    ASSERT_TRUE(platform::WriteWholeFile(Prog(QStringLiteral("NOTEs/2026-9-17.txt")),
                                         platform::NoteBytesFromText(QStringLiteral("\nЭкзамен"))));
    r = Godnik(args(wrongFile, secondFile));
    EXPECT_EQ(r.Status, 1);
    EXPECT_TRUE(r.Err.contains(QStringLiteral("синхронизация не выполнена"))) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains(QStringLiteral("календарь занятий «Занятия»: отправлено 4, удалено 0"))) << r.Out.toStdString();
    EXPECT_EQ(theirEvents(), Expected(true, true));
    EXPECT_EQ(notesState(), synced);

    // The lessons' password file open to others: refused before any request.
    const QByteArray before = StateBytes();
    SetTimetable(kTuesdays);
    QFile::setPermissions(secondFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    r = Godnik(args(passwordFile_, secondFile));
    EXPECT_EQ(r.Status, 1);
    EXPECT_TRUE(r.Err.contains(QStringLiteral("файл пароля доступен для чтения другим пользователям: ") + secondFile))
        << r.Err.toStdString();
    EXPECT_EQ(StateBytes(), before);
    EXPECT_EQ(notesState(), synced);
}

// A plain `godnik --sync` with the accounts stored on the tab: the lessons
// calendar's own user takes that user's password from the keyring; without
// it stored, the lessons fail saying so and the notes sync all the same.
TEST_F(LessonsServer, StoredLessonsUserTakesItsPasswordFromTheKeyring)
{
    using testserver::kSecondUser;
    const QString notes = server_.Collection();
    ASSERT_EQ(testserver::MakeNotesCalendar(notes, QStringLiteral("Заметки")), 201);
    const QString theirs = server_.Base() + kSecondUser + QStringLiteral("/lessons/");
    ASSERT_EQ(MakeCalendar(theirs, "VEVENT", testserver::kSecond), 201);
    SetTimetable(kTuesdays);
    const QString data = prog_.path();
    ASSERT_TRUE(notesync::StoreAccount(data, {notes, kUser, false, QString()}));
    ASSERT_TRUE(notesync::StoreLessons(data, {theirs, false, kSecondUser}));
    // The keyring of the program run below, written through the program's own calls.
    qputenv("GODNIK_KEYRING", (QStringLiteral("file:") + home_.filePath(QStringLiteral("keyring.json"))).toUtf8());
    const auto keyring = [](const std::function<void(QObject*, platform::KeyringDone)>& call) {
        QEventLoop loop;
        call(&loop, [&loop](const platform::Result<>& r) {
            EXPECT_TRUE(r) << r.Error().Reason.toStdString();
            loop.quit();
        });
        loop.exec();
    };
    keyring([&](QObject* c, platform::KeyringDone done) {
        platform::WriteKeyringPassword(platform::KeyringKey(kUser, notes), kPassword, c, std::move(done));
    });
    keyring([&](QObject* c, platform::KeyringDone done) {
        platform::WriteKeyringPassword(platform::KeyringKey(kSecondUser, theirs), testserver::kSecondPassword, c,
                                       std::move(done));
    });
    const QString secondFile = PasswordFile(QStringLiteral("second"), testserver::kSecondPassword);

    Run r = Godnik({QStringLiteral("--sync")});
    ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains(QStringLiteral("календарь занятий «Занятия»: отправлено 5"))) << r.Out.toStdString();
    EXPECT_EQ(Sorted(Lines(Events(theirs, kSecondUser, secondFile))).size(), kTuesdayStarts.size());

    keyring([&](QObject* c, platform::KeyringDone done) {
        platform::DeleteKeyringPassword(platform::KeyringKey(kSecondUser, theirs), c, std::move(done));
    });
    const QByteArray published = StateBytes();
    SetTimetable(kTuesdays + kThursdays);
    r = Godnik({QStringLiteral("--sync")});
    EXPECT_EQ(r.Status, 1);
    EXPECT_TRUE(r.Err.contains(QStringLiteral("пароль календаря занятий (сервер 127.0.0.1:%1, пользователь %2) не сохранён")
                                   .arg(server_.Port())
                                   .arg(kSecondUser)))
        << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains(QStringLiteral("синхронизировано с «Заметки»"))) << r.Out.toStdString();
    EXPECT_EQ(StateBytes(), published);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
