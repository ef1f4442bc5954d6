// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/SyncAccount.h"

#include "platform/Keyring.h"
#include "platform/Preferences.h"

namespace notesync {

namespace {

// `account` with the password of `key` from the keyring; `notStored` when
// the keyring holds none.
void ReadPassword(platform::DavAccount account, const QString& key, QObject* context, AccountDone done,
                  const QString& notStored)
{
    // The callback keeps its own copy of `account` and is mutable, so it can set the password on
    // that copy before handing it on.
    platform::ReadKeyringPassword(
        key, context,
        [done = std::move(done), account, notStored](const platform::Result<std::optional<QString>>& r) mutable {
            // A keyring failure gets the keyring's reason plus KeyringHelp(); a missing password
            // gets the caller's `notStored` text; in both cases `done` receives the account with
            // no password set.
            if (!r) {
                done(account, QStringLiteral("пароль не прочитан из хранилища паролей: %1. %2")
                                  .arg(r.Error().Reason, KeyringHelp()));
                return;
            }
            // An empty optional means the keyring answered but holds nothing under `key`.
            if (!r.Value()) {
                done(account, notStored);
                return;
            }
            account.Password = *r.Value();
            // An empty message tells `done` that the account is complete.
            done(account, QString());
        });
}

}  // namespace

StoredSyncAccount StoredAccount(const QString& dataFolder)
{
    StoredSyncAccount account;
    // The text values are trimmed on reading as well as on writing, so stray spaces never reach
    // the URL, the user name or the keyring key.
    account.Url = platform::ReadTextPreference(dataFolder, platform::prefs::SyncUrl).trimmed();
    account.User = platform::ReadTextPreference(dataFolder, platform::prefs::SyncUser).trimmed();
    // An account never stored allows no insecure connection.
    account.AllowInsecure = platform::ReadBoolPreference(dataFolder, platform::prefs::SyncAllowInsecure, false);
    account.Certificate = platform::ReadTextPreference(dataFolder, platform::prefs::SyncCertificate).trimmed();
    return account;
}

bool StoreAccount(const QString& dataFolder, const StoredSyncAccount& account, QString* reason)
{
    // The && chain stops at the first write that fails, so the values written before it stay
    // written and `reason` holds that write's reason.
    return platform::WriteTextPreference(dataFolder, platform::prefs::SyncUrl, account.Url.trimmed(), reason) &&
           platform::WriteTextPreference(dataFolder, platform::prefs::SyncUser, account.User.trimmed(), reason) &&
           platform::WriteBoolPreference(dataFolder, platform::prefs::SyncAllowInsecure, account.AllowInsecure,
                                         reason) &&
           platform::WriteTextPreference(dataFolder, platform::prefs::SyncCertificate, account.Certificate.trimmed(),
                                         reason);
}

StoredLessonsCalendar StoredLessons(const QString& dataFolder)
{
    return {platform::ReadTextPreference(dataFolder, platform::prefs::SyncLessonsUrl).trimmed(),
            platform::ReadBoolPreference(dataFolder, platform::prefs::SyncLessonsNotes, false),
            platform::ReadTextPreference(dataFolder, platform::prefs::SyncLessonsUser).trimmed()};
}

bool StoreLessons(const QString& dataFolder, const StoredLessonsCalendar& lessons, QString* reason)
{
    return platform::WriteTextPreference(dataFolder, platform::prefs::SyncLessonsUrl, lessons.Url.trimmed(), reason) &&
           platform::WriteBoolPreference(dataFolder, platform::prefs::SyncLessonsNotes, lessons.Notes, reason) &&
           platform::WriteTextPreference(dataFolder, platform::prefs::SyncLessonsUser, lessons.User.trimmed(), reason);
}

QUrl CollectionFolder(QUrl url)
{
    if (url.isValid() && !url.path().endsWith(QLatin1Char('/')))
        url.setPath(url.path() + QLatin1Char('/'));
    return url;
}

platform::DavAccount LessonsAccount(const platform::DavAccount& notes, const QString& url, const QString& user)
{
    // Copying the notes account carries over its other settings, such as AllowInsecure and the
    // accepted certificate; StrictMode turns a malformed address into an invalid URL.
    platform::DavAccount lessons = notes;
    lessons.Collection = CollectionFolder(QUrl(url.trimmed(), QUrl::StrictMode));
    // A lessons user of its own drops the notes password, which belongs to the other user; with an
    // empty user, the notes user and password are used for the lessons calendar.
    if (!user.trimmed().isEmpty()) {
        lessons.User = user.trimmed();
        lessons.Password.clear();
    }
    return lessons;
}

QString LessonsKeyringKey(const StoredLessonsCalendar& lessons)
{
    return platform::KeyringKey(lessons.User.trimmed(), lessons.Url.trimmed());
}

QString LessonsWhere(const platform::DavAccount& lessons)
{
    const QUrl& url = lessons.Collection;
    // port() is -1 when the URL names no port, so only the host is shown; with port 8443 the text
    // becomes "host:8443".
    const QString server = url.port() < 0 ? url.host() : QStringLiteral("%1:%2").arg(url.host()).arg(url.port());
    return QStringLiteral("сервер %1, пользователь %2").arg(server, lessons.User);
}

void LoadStoredAccount(const QString& dataFolder, QObject* context, AccountDone done)
{
    const StoredSyncAccount stored = StoredAccount(dataFolder);
    platform::DavAccount account;
    account.Collection = QUrl(stored.Url);
    account.User = stored.User;
    account.AllowInsecure = stored.AllowInsecure;
    account.AcceptedCertificate = stored.Certificate;
    // An unset account still answers through the event loop, so `done` never runs before this
    // function returns.
    if (!stored.IsSet()) {
        // Answered later, as the keyring would be, so callers see one order.
        QMetaObject::invokeMethod(
            context,
            [done = std::move(done), account] {
                done(account, QStringLiteral("учётная запись синхронизации не задана"));
            },
            Qt::QueuedConnection);
        return;
    }
    // The keyring key comes from the stored user and URL, both already trimmed by StoredAccount.
    ReadPassword(account, platform::KeyringKey(stored.User, stored.Url), context, std::move(done),
                 QStringLiteral("пароль синхронизации не сохранён: введите его на вкладке «Синхронизация»"));
}

void LoadLessonsPassword(const platform::DavAccount& lessons, const QString& key, QObject* context, AccountDone done)
{
    ReadPassword(lessons, key, context, std::move(done),
                 QStringLiteral("пароль календаря занятий (%1) не сохранён: нажмите «Синхронизировать» на вкладке "
                                "«Синхронизация» и введите его")
                     .arg(LessonsWhere(lessons)));
}

QString KeyringHelp()
{
    return QStringLiteral("Для хранения пароля нужна служба паролей рабочего стола: Secret Service (GNOME Keyring "
                          "или KeePassXC) или KWallet. Без неё окно спрашивает пароль один раз за запуск и держит "
                          "его только в памяти, а для скриптов есть godnik --sync --url URL --user ИМЯ "
                          "--password-file ФАЙЛ");
}

QString CalendarName(const platform::DavCalendar& calendar)
{
    // A calendar without a display name is shown by its URL.
    return calendar.DisplayName.isEmpty() ? calendar.Url.toDisplayString() : calendar.DisplayName;
}

QString FoundCalendarsText(const QList<platform::DavCalendar>& calendars)
{
    QStringList journals;
    QStringList others;
    for (const platform::DavCalendar& c : calendars) {
        // Calendars that take journals are listed with name and URL so the user can pick one; the
        // others are listed by name only.
        if (c.HoldsJournals())
            journals << QStringLiteral("«%1» %2").arg(CalendarName(c), c.Url.toDisplayString());
        else
            others << QStringLiteral("«%1»").arg(CalendarName(c));
    }
    // An empty list gets its own text, checked after the loop, which then did nothing.
    if (calendars.isEmpty())
        return QStringLiteral("календарей по этому адресу не найдено");
    // For a journal calendar «Заметки» at URL U and another calendar «Работа», the text is
    // "найдены календари для заметок: «Заметки» U; не принимают заметки: «Работа»".
    QString text = journals.isEmpty() ? QStringLiteral("календарей для заметок (VJOURNAL) не найдено")
                                      : QStringLiteral("найдены календари для заметок: ") + journals.join(QStringLiteral("; "));
    if (!others.isEmpty())
        text += QStringLiteral("; не принимают заметки: ") + others.join(QStringLiteral(", "));
    return text;
}

QString CollectionProblem(const platform::DavCollection& c)
{
    if (!c.IsCalendar)
        return QStringLiteral("по этому адресу нет календаря (коллекции CalDAV)");
    // An empty component list is taken as accepting every component, so only a list that lacks
    // VJOURNAL is refused.
    if (!c.Components.isEmpty() && !c.Components.contains(QStringLiteral("VJOURNAL")))
        return QStringLiteral("календарь «%1» не принимает заметки (VJOURNAL); создайте календарь для "
                              "заметок или разрешите в нём журнал")
            .arg(c.DisplayName);
    // An empty string means the collection can hold the notes.
    return QString();
}

}  // namespace notesync
