// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/SyncCommand.h"

#include <QEventLoop>
#include <QFile>
#include <sys/stat.h>

#include <optional>

#include "sync/LessonsPublish.h"
#include "sync/NoteSync.h"
#include "sync/SyncAccount.h"

namespace notesync {

namespace {

// The option names; each one that takes a value is accepted as "--name VALUE" or "--name=VALUE" by
// TakeValue, while --sync, --allow-insecure and --lessons-notes match only exactly.
const QString kSync = QStringLiteral("--sync");
const QString kUrl = QStringLiteral("--url");
const QString kUser = QStringLiteral("--user");
const QString kPasswordFile = QStringLiteral("--password-file");
const QString kAllowInsecure = QStringLiteral("--allow-insecure");
const QString kAcceptCertificate = QStringLiteral("--accept-certificate");
const QString kLessonsUrl = QStringLiteral("--lessons-url");
const QString kLessonsNotes = QStringLiteral("--lessons-notes");
const QString kLessonsUser = QStringLiteral("--lessons-user");
const QString kLessonsPasswordFile = QStringLiteral("--lessons-password-file");

// "--name VALUE" or "--name=VALUE" at args[i].
bool TakeValue(const QStringList& args, qsizetype& i, const QString& name, QString& value, QString& problem)
{
    const QString& arg = args[i];
    if (arg == name) {
        if (i + 1 >= args.size()) {
            problem = QStringLiteral("после %1 нужно значение").arg(name);
            // True although there is no value: the option was recognised, so the caller tries no
            // other name, and the problem now set ends ParseSyncArguments' loop.
            return true;
        }
        // Moves i onto the value so the caller's loop does not read it as an option; {"godnik",
        // "--user", "ann"} at i = 1 gives value "ann" and leaves i at 2.
        value = args[++i];
        return true;
    }
    // The name with '=' as a prefix, so "--url" does not match "--urlx"; "--url=" gives an empty
    // value.
    if (arg.startsWith(name + QLatin1Char('='))) {
        value = arg.mid(name.size() + 1);
        return true;
    }
    return false;
}

// Joins the dates' texts with ", " for the summary lines; an empty list gives an empty string, so
// callers check for dates first.
QString DatesText(const QList<platform::NoteDate>& dates)
{
    QStringList texts;
    for (const platform::NoteDate& d : dates)
        texts << platform::NoteDateText(d);
    return texts.join(QStringLiteral(", "));
}

}  // namespace

// args[0] is the program name, skipped by mid(1); only the exact word counts, so "--sync=1" is no
// sync run.
bool IsSyncRun(const QStringList& args)
{
    return args.mid(1).contains(kSync);
}

bool ParseSyncArguments(const QStringList& args, SyncOptions& options, QString& problem)
{
    // Set by any option of the notes' account and by an unknown one; the lessons options leave it
    // false, so "godnik --sync --lessons-url U" still uses the stored account.
    bool accountGiven = false;
    // Stops at the first problem, so only that one is reported.
    for (qsizetype i = 1; i < args.size() && problem.isEmpty(); ++i) {
        if (args[i] == kSync)
            continue;
        if (args[i] == kAllowInsecure) {
            options.AllowInsecure = true;
            accountGiven = true;
            continue;
        }
        if (args[i] == kLessonsNotes) {
            options.LessonsNotes = true;
            continue;
        }
        // The lessons options are tried first and continue before accountGiven is set.
        if (TakeValue(args, i, kLessonsUrl, options.LessonsUrl, problem) ||
            TakeValue(args, i, kLessonsUser, options.LessonsUser, problem) ||
            TakeValue(args, i, kLessonsPasswordFile, options.LessonsPasswordFile, problem))
            continue;
        if (!TakeValue(args, i, kUrl, options.Url, problem) && !TakeValue(args, i, kUser, options.User, problem) &&
            !TakeValue(args, i, kPasswordFile, options.PasswordFile, problem) &&
            !TakeValue(args, i, kAcceptCertificate, options.Certificate, problem))
            // Only the name: a mistyped "--password=..." must not print the password.
            problem = QStringLiteral("неизвестный параметр «%1» (см. godnik --help)").arg(args[i].section(QLatin1Char('='), 0, 0));
        // Reached when one of the notes' value options matched, or with the problem just set.
        accountGiven = true;
    }
    if (!problem.isEmpty())
        return false;
    // The lessons calendar's own account, whole, and for a calendar named here.
    if (!options.LessonsUser.isEmpty() || !options.LessonsPasswordFile.isEmpty()) {
        // Either option of the lessons calendar's own account asks for all three; the first one
        // missing, in this order, is the problem reported.
        if (options.LessonsUrl.isEmpty())
            problem = QStringLiteral("не задан адрес календаря для занятий: --lessons-url URL");
        else if (options.LessonsUser.isEmpty())
            problem = QStringLiteral("не задано имя пользователя календаря для занятий: --lessons-user ИМЯ");
        else if (options.LessonsPasswordFile.isEmpty())
            problem = QStringLiteral("не задан файл пароля календаря для занятий: --lessons-password-file ФАЙЛ");
        if (!problem.isEmpty())
            return false;
    }
    // No account on the command line: the stored one, whose lessons
    // calendar --lessons-url may replace for this run.
    if (!accountGiven) {
        // Any --lessons-url, --lessons-user or --lessons-notes given stays in `options` and
        // applies to this run with the stored account.
        options.StoredAccount = true;
        return true;
    }
    // An empty --url is allowed when --lessons-url is given: then only the lessons are published,
    // but user and password file are still required.
    if (options.Url.isEmpty() && options.LessonsUrl.isEmpty())
        problem = QStringLiteral("не задан адрес календаря: --url URL");
    if (problem.isEmpty() && options.User.isEmpty())
        problem = QStringLiteral("не задано имя пользователя: --user ИМЯ");
    if (problem.isEmpty() && options.PasswordFile.isEmpty())
        problem = QStringLiteral("не задан файл пароля: --password-file ФАЙЛ");
    return problem.isEmpty();
}

bool ReadPasswordFile(const QString& path, QString& password, QString& reason)
{
    struct stat st {};
    const QByteArray local = QFile::encodeName(path);
    // stat first: a missing path, a directory or any other non-regular file is refused before it
    // is opened.
    if (::stat(local.constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = QStringLiteral("файл пароля не найден: %1").arg(path);
        return false;
    }
    // Any group or other read bit refuses the file: mode 0644 has S_IROTH and fails, 0600 passes;
    // write bits are not checked.
    if (st.st_mode & (S_IRGRP | S_IROTH)) {
        reason = QStringLiteral("файл пароля доступен для чтения другим пользователям: %1 "
                                "(сделайте chmod 600 и смените пароль)")
                     .arg(path);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = QStringLiteral("файл пароля не читается: %1: %2").arg(path, file.errorString());
        return false;
    }
    // At most 64 KiB of the first line; later lines are ignored.
    QByteArray line = file.readLine(64 * 1024);
    // Strips "\n" and "\r\n" line ends; spaces stay part of the password.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty()) {
        reason = QStringLiteral("в первой строке файла пароля нет пароля: %1").arg(path);
        return false;
    }
    password = QString::fromUtf8(line);
    return true;
}

namespace {

// Publishes the lessons to `account` and waits; the exit status.
int RunPublish(const platform::DavAccount& account, const SyncOptions& options, bool withNotes,
               const LessonsObjects& lessons, QTextStream& out, QTextStream& err)
{
    std::vector<platform::DavResource> objects;
    QStringList warnings;
    QString reason;
    // The callback builds the calendar's objects; its warnings are printed even when it fails.
    const bool had = lessons(withNotes, objects, warnings, reason);
    for (const QString& warning : warnings)
        err << "godnik: " << warning << '\n';
    if (!had) {
        err << "godnik: календарь занятий не обновлён: " << reason << '\n';
        err.flush();
        return kSyncFailed;
    }
    LessonsPublish publish(account, options.DataFolder);
    publish.SetTimeout(options.TimeoutMs);
    QEventLoop loop;
    // Empty until Finished arrives; the loop is entered only when Start did not already finish,
    // because a quit() that came before exec() would not end the loop.
    std::optional<PublishReport> report;
    QObject::connect(&publish, &LessonsPublish::Finished, &loop, [&](const PublishReport& r) {
        report = r;
        loop.quit();
    });
    publish.Start(std::move(objects));
    if (!report)
        loop.exec();
    // Set here: exec() returns only after the Finished handler quit the loop.
    for (const QString& warning : report->Warnings)
        err << "godnik: " << warning << '\n';
    if (report->Failed) {
        // Its server and user: it may be another account than the notes'.
        err << "godnik: календарь занятий не обновлён (" << LessonsWhere(account) << "): " << report->Failure << '\n';
        err.flush();
        return kSyncFailed;
    }
    err.flush();
    // Counts of objects sent, deleted and left as they were, on `out` so scripts can read it apart
    // from the warnings.
    out << QStringLiteral("календарь занятий «%1»: отправлено %2, удалено %3, без изменений %4")
               .arg(report->CollectionName)
               .arg(report->Put)
               .arg(report->Deleted)
               .arg(report->Unchanged)
        << '\n';
    out.flush();
    return kSyncOk;
}

// The note sync with `account`, waited for; the exit status.
int RunNoteSync(const platform::DavAccount& account, const SyncOptions& options, QTextStream& out, QTextStream& err)
{
    // Prints with the program's prefix, flushes and hands the status back, so a caller can return
    // fail(...) in one step.
    const auto fail = [&err](int status, const QString& text) {
        err << "godnik: " << text << '\n';
        err.flush();
        return status;
    };
    NoteSync sync(account, options.DataFolder);
    sync.SetTimeout(options.TimeoutMs);
    QEventLoop loop;
    std::optional<SyncReport> report;
    QObject::connect(&sync, &NoteSync::Finished, &loop, [&](const SyncReport& r) {
        report = r;
        loop.quit();
    });
    sync.Start();
    if (!report)
        loop.exec();

    for (const QString& warning : report->Warnings)
        err << "godnik: " << warning << '\n';
    err.flush();
    if (report->Status == SyncStatus::Failed && report->NoCalendar) {
        // The address of the server, or of the user: say which calendars it
        // leads to, for --url.
        platform::CalDavClient client(account);
        client.SetTimeout(options.TimeoutMs);
        QEventLoop wait;
        QString found;
        // A discovery error leaves `found` empty, and the plain failure below is printed instead.
        client.Discover(&wait, [&](const platform::Result<QList<platform::DavCalendar>>& r) {
            found = r.Ok() ? FoundCalendarsText(r.Value()) : QString();
            wait.quit();
        });
        wait.exec();
        if (!found.isEmpty())
            return fail(kSyncFailed, QStringLiteral("синхронизация не выполнена: %1\n%2 (укажите адрес календаря в --url)")
                                         .arg(report->Failure, found));
    }
    if (report->Status == SyncStatus::Failed)
        return fail(kSyncFailed, QStringLiteral("синхронизация не выполнена: %1").arg(report->Failure));

    out << QStringLiteral("синхронизировано с «%1»: отправлено %2, получено %3, удалено здесь %4, на сервере %5")
               .arg(report->CollectionName)
               .arg(report->Uploaded)
               .arg(report->Downloaded)
               .arg(report->DeletedLocal)
               .arg(report->DeletedOnServer)
        << '\n';
    // Conflicts and notes that could not be written are listed on `out` after the summary, and
    // they do not change the exit status.
    if (!report->Conflicts.isEmpty())
        out << QStringLiteral("изменены с обеих сторон, сохранены оба текста: %1").arg(DatesText(report->Conflicts)) << '\n';
    if (!report->NotStorable.isEmpty())
        out << QStringLiteral("не записаны (знаки вне Windows-1251): %1").arg(DatesText(report->NotStorable)) << '\n';
    out.flush();
    // Only the report's NotesKept status gives 3; warnings alone still give 0.
    return report->Status == SyncStatus::NotesKept ? kSyncNotesKept : kSyncOk;
}

}  // namespace

int RunSync(const SyncOptions& options, QTextStream& out, QTextStream& err, const LessonsObjects& lessons)
{
    // As in RunNoteSync: prefix, flush, and the status returned.
    const auto fail = [&err](int status, const QString& text) {
        err << "godnik: " << text << '\n';
        err.flush();
        return status;
    };
    // The password files first: a wrong one stops the run before any request.
    platform::DavAccount account;
    // A command-line account is built from its options, and its password file is read before any
    // keyring or network request.
    if (!options.StoredAccount) {
        QString reason;
        if (!ReadPasswordFile(options.PasswordFile, account.Password, reason))
            return fail(kSyncFailed, reason);
        account.Collection = QUrl(options.Url, QUrl::StrictMode);
        account.User = options.User;
        account.AllowInsecure = options.AllowInsecure;
        account.AcceptedCertificate = options.Certificate;
    }
    QString lessonsPassword;
    // Only with --lessons-user; ParseSyncArguments then also required --lessons-password-file.
    if (!options.LessonsUser.isEmpty()) {
        QString reason;
        if (!ReadPasswordFile(options.LessonsPasswordFile, lessonsPassword, reason))
            return fail(kSyncFailed, reason);
    }
    // The keyring answers later, so its answers are awaited here.
    const auto await = [](const std::function<void(QObject*, AccountDone)>& load, platform::DavAccount& into) {
        QEventLoop loop;
        QString failure;
        bool answered = false;
        load(&loop, [&](const platform::DavAccount& loaded, const QString& reason) {
            into = loaded;
            failure = reason;
            answered = true;
            loop.quit();
        });
        if (!answered)
            loop.exec();
        return failure;
    };
    // Stays empty for a command-line account.
    QString notesFailure;
    if (options.StoredAccount)
        notesFailure = await([&](QObject* context, AccountDone done) {
            LoadStoredAccount(options.DataFolder, context, std::move(done));
        }, account);

    StoredLessonsCalendar calendar{options.LessonsUrl, options.LessonsNotes, options.LessonsUser};
    // The stored lessons calendar applies only with the stored account and no --lessons-url; its
    // Notes setting or --lessons-notes turns the notes on: stored false with --lessons-notes gives
    // true.
    if (options.StoredAccount && calendar.Url.isEmpty()) {
        const StoredLessonsCalendar stored = StoredLessons(options.DataFolder);
        calendar.Url = stored.Url;
        calendar.User = stored.User;
        calendar.Notes = calendar.Notes || stored.Notes;
    }
    const bool ownLessonsUser = !calendar.Url.isEmpty() && !calendar.User.isEmpty();
    // Without the notes' account only a lessons calendar of its own user is
    // published.
    if (!notesFailure.isEmpty() && !(ownLessonsUser && lessons))
        return fail(kSyncFailed, notesFailure);
    int status = kSyncOk;
    // The notes' failure is printed but the run goes on to the lessons, and the status stays
    // failed.
    if (!notesFailure.isEmpty()) {
        status = fail(kSyncFailed, notesFailure);
    } else if (options.StoredAccount || !options.Url.isEmpty()) {
        // The notes' collection URL is made to end in a slash before the sync.
        account.Collection = CollectionFolder(account.Collection);
        status = RunNoteSync(account, options, out, err);
    }
    // No lessons calendar or no objects function: the note sync's status is the result.
    if (calendar.Url.isEmpty() || !lessons)
        return status;
    // Without an own user the lessons account has the notes' user and password.
    platform::DavAccount lessonsAccount = LessonsAccount(account, calendar.Url, calendar.User);
    if (!options.LessonsUser.isEmpty()) {
        lessonsAccount.Password = lessonsPassword;
    } else if (ownLessonsUser) {
        // A stored lessons calendar with a user of its own: that user's password comes from the
        // keyring, and a keyring failure ends the run with 1 even after a successful note sync.
        const QString failure = await([&](QObject* context, AccountDone done) {
            LoadLessonsPassword(lessonsAccount, LessonsKeyringKey(calendar), context, std::move(done));
        }, lessonsAccount);
        if (!failure.isEmpty())
            return fail(kSyncFailed, QStringLiteral("календарь занятий не обновлён: ") + failure);
    }
    const int published = RunPublish(lessonsAccount, options, calendar.Notes, lessons, out, err);
    // A failed publish makes the run fail; otherwise the note sync's status stands, which may be 1
    // or 3.
    return published == kSyncFailed ? kSyncFailed : status;
}

}  // namespace notesync
