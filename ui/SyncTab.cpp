// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SyncTab.h"

#include "ui_SyncTab.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <optional>

#include "export/PhoneCalendar.h"
#include "model/ProgramState.h"
#include "platform/CalDav.h"
#include "platform/Dialogs.h"
#include "platform/Environment.h"
#include "platform/Keyring.h"
#include "platform/Labels.h"
#include "sync/LessonsPublish.h"
#include "sync/NoteSync.h"
#include "sync/SyncAccount.h"
#include "ui/HolidayShown.h"

namespace {

// Gives the time of platform::Now() as hours and minutes, for example 09:05, and is used to stamp
// the status texts below.
QString Clock()
{
    return platform::Now().time().toString(QStringLiteral("HH:mm"));
}

// Day and month are padded to two digits: day 3 of month 7 gives "03.07." followed by the year.
// Finished also uses this text as the key that remembers which days were already reported.
QString DayText(const platform::NoteDate& d)
{
    return QStringLiteral("%1.%2.%3")
        .arg(d.Day, 2, 10, QLatin1Char('0'))
        .arg(d.Month, 2, 10, QLatin1Char('0'))
        .arg(d.Year);
}

// Takes the list by value so that sorting leaves the caller's list as it was. The days are ordered
// by NoteDate's own comparison and joined with ", ". An empty list gives an empty text.
QString DaysText(QList<platform::NoteDate> days)
{
    std::sort(days.begin(), days.end());
    QStringList out;
    for (const platform::NoteDate& d : days)
        out << DayText(d);
    return out.join(QStringLiteral(", "));
}

}  // namespace

// The widgets are not made here: BuildContent makes them on first need, and until then the tab
// keeps its texts in plain members.
TSyncTab::TSyncTab(QWidget* parent) : TFormWithContent(parent) {}

// Runs once the tab first needs its widgets. The last three steps put into the new controls what
// the tab kept in plain members while no widgets existed: the status text, the refused certificate
// and the lessons status.
void TSyncTab::BuildContent()
{
    ui = std::make_unique<Ui::TSyncTab>();
    ui->setupUi(this);
    platform::AutoSizeLabels(this, {});  // labels show their whole text in the font in use
    connect(ui->BtnSyncCheck, &QPushButton::clicked, this, &TSyncTab::BtnSyncCheckClick);
    connect(ui->BtnSyncNow, &QPushButton::clicked, this, &TSyncTab::BtnSyncNowClick);
    connect(ui->BtnSyncCertificate, &QPushButton::clicked, this, &TSyncTab::BtnSyncCertificateClick);
    // Without a data folder there is no stored account to read. SetDataFolder fills the fields
    // itself when it comes after the widgets are made.
    if (!dataFolder_.isEmpty())
        ShowStoredAccount();
    ui->LbSyncState->setText(state_);
    // An empty fingerprint hides the certificate button, so a fresh tab shows it only after a
    // refusal.
    OfferCertificate(refusedCertificate_);
    ui->LbSyncLessons->setText(lessonsState_);
}

TSyncTab::~TSyncTab() = default;

// The status text is set here even while no widgets exist, so BuildContent can show it later. It
// becomes "not set up" only when the folder has no stored notes account, and is empty otherwise.
void TSyncTab::SetDataFolder(const QString& dataFolder)
{
    dataFolder_ = dataFolder;
    const bool set = notesync::StoredAccount(dataFolder_).IsSet();
    state_ = set ? QString() : QStringLiteral("синхронизация не настроена");
    if (HasContent()) {
        ShowStoredAccount();
        ui->LbSyncState->setText(state_);
    }
}

// Fills the notes and lessons fields from the settings in the data folder. The settings hold no
// password, so the password edit is cleared.
void TSyncTab::ShowStoredAccount()
{
    const notesync::StoredSyncAccount account = notesync::StoredAccount(dataFolder_);
    ui->EdSyncUrl->setText(account.Url);
    ui->EdSyncUser->setText(account.User);
    ui->ChkSyncInsecure->setChecked(account.AllowInsecure);
    const notesync::StoredLessonsCalendar lessons = notesync::StoredLessons(dataFolder_);
    ui->EdSyncLessonsUrl->setText(lessons.Url);
    ui->EdSyncLessonsUser->setText(lessons.User);
    ui->ChkSyncLessonsNotes->setChecked(lessons.Notes);
    ui->EdSyncPassword->clear();
    // Said only once known: the keyring may not hold it.
    ui->EdSyncPassword->setPlaceholderText(QString());
}

// The text is kept in state_ both for BuildContent and because KeepAccount and its keyring
// callback append to it later.
void TSyncTab::ShowState(const QString& text)
{
    state_ = text;
    if (HasContent())
        ui->LbSyncState->setText(text);
}

// Builds the notes account from the fields and hands it to done, with a reason text instead when
// it cannot be used. The early answers go through a queued call, so done runs from the event loop
// after TakeAccount has returned, as it would after a keyring read.
void TSyncTab::TakeAccount(AccountDone done)
{
    EnsureContent();  // the account is the fields'
    platform::DavAccount account;
    // The typed address passes through QUrl, so the address checked, keyed and later stored is
    // QUrl's form of it, without surrounding spaces.
    const QString url = QUrl(ui->EdSyncUrl->text().trimmed()).toString();
    account.Collection = QUrl(url);
    account.User = ui->EdSyncUser->text().trimmed();
    account.AllowInsecure = ui->ChkSyncInsecure->isChecked();
    account.Password = ui->EdSyncPassword->text();
    // A certificate accepted by the button in this run takes precedence over the one stored with
    // the account.
    account.AcceptedCertificate =
        acceptedCertificate_.isEmpty() ? notesync::StoredAccount(dataFolder_).Certificate : acceptedCertificate_;
    const auto answer = [this, done](const platform::DavAccount& a, const QString& reason) {
        QMetaObject::invokeMethod(
            this, [done, a, reason] { done(a, reason); }, Qt::QueuedConnection);
    };
    // An empty address or user ends with an empty account and a reason; the keyring is not read.
    if (url.isEmpty() || account.User.isEmpty()) {
        answer(platform::DavAccount{}, QStringLiteral("введите адрес календаря и имя пользователя"));
        return;
    }
    if (const platform::Result<> bad = platform::CheckCollectionUrl(account); !bad.Ok()) {
        answer(platform::DavAccount{}, bad.Error().Reason);
        return;
    }
    // The session password is used only when the edit is empty and user and address give the same
    // key as the password kept in this run. A typed password always wins.
    const QString key = platform::KeyringKey(account.User, url);
    if (account.Password.isEmpty() && key == sessionKey_)
        account.Password = sessionPassword_;
    // With a password in hand, the keyring is not read at all.
    if (!account.Password.isEmpty()) {
        answer(account, QString());
        return;
    }
    // The account is captured by copy and the lambda is mutable so the password read can be put
    // into it. An unreachable keyring and a missing entry both end in a request to type the
    // password; a found one also becomes the session password.
    platform::ReadKeyringPassword(
        key, this, [this, done, account, key](const platform::Result<std::optional<QString>>& r) mutable {
            if (!r) {
                done(platform::DavAccount{}, QStringLiteral("введите пароль (хранилище паролей недоступно: %1). %2")
                                                 .arg(r.Error().Reason, notesync::KeyringHelp()));
                return;
            }
            if (!r.Value()) {
                done(platform::DavAccount{}, QStringLiteral("введите пароль"));
                return;
            }
            account.Password = *r.Value();
            sessionKey_ = key;
            sessionPassword_ = *r.Value();
            ui->EdSyncPassword->setPlaceholderText(QStringLiteral("сохранён в хранилище паролей"));
            done(account, QString());
        });
}

// Called by Finished after a sync with the button's account succeeded. The settings get address,
// user, the insecure flag and the certificate, never the password. The keyring is written only
// when the password was typed in the edit.
void TSyncTab::KeepAccount(const platform::DavAccount& account, bool typed)
{
    const notesync::StoredSyncAccount stored{account.Collection.toString(), account.User, account.AllowInsecure,
                                             account.AcceptedCertificate};
    // The previous settings are read before they are overwritten, since their key names the
    // keyring entry to delete once the new password is stored.
    const notesync::StoredSyncAccount before = notesync::StoredAccount(dataFolder_);
    QString reason;
    // When the settings cannot be written, the session password is left unchanged and the keyring
    // is not touched; the reason is appended to the status.
    if (!notesync::StoreAccount(dataFolder_, stored, &reason)) {
        ShowState(state_ + QStringLiteral("; учётная запись не сохранена в настройках: ") + reason);
        return;
    }
    const QString key = platform::KeyringKey(stored.User, stored.Url);
    sessionKey_ = key;
    sessionPassword_ = account.Password;
    if (HasContent())
        ui->EdSyncPassword->clear();
    if (!typed)
        return;
    const QString oldKey = before.IsSet() ? platform::KeyringKey(before.User, before.Url) : QString();
    // If the keyring write fails, the password lives only as the session password, and the
    // placeholder and status say so.
    platform::WriteKeyringPassword(key, account.Password, this, [this, key, oldKey](const platform::Result<>& r) {
        if (!r) {
            // Kept for this run only; the indicator says what would keep it.
            ui->EdSyncPassword->setPlaceholderText(QStringLiteral("хранится до закрытия программы"));
            ShowState(state_ + QStringLiteral("\nПароль не сохранён: %1. %2").arg(r.Error().Reason, notesync::KeyringHelp()));
            return;
        }
        ui->EdSyncPassword->setPlaceholderText(QStringLiteral("сохранён в хранилище паролей"));
        // The password of the account given up is not left behind.
        if (!oldKey.isEmpty() && oldKey != key)
            platform::DeleteKeyringPassword(oldKey, this, [](const platform::Result<>&) {});
    });
}

// checking_ blocks a second check while one runs. Each branch below ends in exactly one call of
// show, which enables the button again, clears the flag and emits CheckFinished.
void TSyncTab::BtnSyncCheckClick()
{
    if (checking_)
        return;
    checking_ = true;
    ui->BtnSyncCheck->setEnabled(false);
    ui->LbSyncCheck->setText(QStringLiteral("проверка…"));
    const auto show = [this](const QString& text) {
        ui->LbSyncCheck->setText(text);
        ui->BtnSyncCheck->setEnabled(true);
        checking_ = false;
        emit CheckFinished();
    };
    TakeAccount([this, show](const platform::DavAccount& account, const QString& failure) {
        if (!failure.isEmpty()) {
            show(QStringLiteral("Ошибка: ") + failure);
            return;
        }
        // One client per check; it deletes itself later from its own callback, after its account
        // has been read.
        auto* client = new platform::CalDavClient(account, this);
        client->SetTimeout(timeoutMs_);
        client->Describe(this, [this, client, show](const platform::Result<platform::DavCollection>& r) {
            client->deleteLater();
            // The certificate button is set from every answer, before the cases below are told
            // apart.
            OfferCertificate(r.Error().Server.Certificate);
            const platform::ServerFault kind = r.Error().Server.Fault;
            // A missing collection, a server or protocol fault, or a collection that is not a
            // calendar is taken as the address of a server or a user. The calendars found behind
            // it are offered, and the reason is kept for the message should none fit.
            if (kind == platform::ServerFault::NotFound || kind == platform::ServerFault::Server ||
                kind == platform::ServerFault::Protocol || (r.Ok() && !r.Value().IsCalendar)) {
                // The address of the server or of the user: the calendars
                // behind it are offered.
                OfferCalendars(client->Account(),
                               r.Ok() ? notesync::CollectionProblem(r.Value()) : r.Error().Reason, show);
                return;
            }
            // Other failures, such as a refused password, are shown as they are.
            if (!r.Ok()) {
                show(QStringLiteral("Ошибка: ") + r.Error().Reason);
                return;
            }
            if (const QString problem = notesync::CollectionProblem(r.Value()); !problem.isEmpty()) {
                show(QStringLiteral("Ошибка: ") + problem);
                return;
            }
            // The password that worked is kept for this run, in memory only.
            const platform::DavAccount& a = client->Account();
            // The key is built from the address the client actually used, so a sync from the same
            // fields finds this password without the keyring.
            sessionKey_ = platform::KeyringKey(a.User, a.Collection.toString());
            sessionPassword_ = a.Password;
            const QString name = r.Value().DisplayName.isEmpty() ? a.Collection.toDisplayString() : r.Value().DisplayName;
            const QString found = QStringLiteral("Найден календарь «%1»").arg(name);
            // The check reads the lessons address from the field, not from the settings. With no
            // lessons address, only the notes calendar is reported.
            const QString lessonsUrl = LessonsUrl(true);
            if (lessonsUrl.isEmpty()) {
                show(found);
                return;
            }
            // Only the address and user matter for describing the lessons calendar, so the notes
            // flag is passed as false. The lessons line is shown under the notes result.
            CheckLessons(a, notesync::StoredLessonsCalendar{lessonsUrl, false, LessonsUser(true)},
                         [show, found](const QString& said) { show(found + QLatin1Char('\n') + said); });
        });
    });
}

// ask is true here, so a password dialog may come up even if automatic syncs stopped asking in
// this run.
void TSyncTab::CheckLessons(const platform::DavAccount& notes, const notesync::StoredLessonsCalendar& lessons,
                            const std::function<void(const QString&)>& show)
{
    TakeLessonsAccount(notes, lessons, true, [this, lessons, show](const platform::DavAccount& account,
                                                                   const QString& failure) {
        if (!failure.isEmpty()) {
            show(QStringLiteral("Календарь для занятий: ошибка: ") + failure);
            return;
        }
        // TakeLessonsAccount skips the address check when the lessons user is empty, so the
        // address is checked here for every case.
        if (const platform::Result<> bad = platform::CheckCollectionUrl(account); !bad.Ok()) {
            show(QStringLiteral("Календарь для занятий: ") + bad.Error().Reason);
            return;
        }
        auto* client = new platform::CalDavClient(account, this);
        client->SetTimeout(timeoutMs_);
        client->Describe(this, [this, client, lessons, show](const platform::Result<platform::DavCollection>& l) {
            client->deleteLater();
            // A refused password is remembered, so the next attempt asks for it instead of reading
            // the same one from the keyring.
            if (!l.Ok() && l.Error().Server.Fault == platform::ServerFault::Auth)
                LessonsPasswordRefused(lessons);
            const QString problem = l.Ok() ? notesync::EventsProblem(l.Value()) : l.Error().Reason;
            if (!problem.isEmpty()) {
                show(QStringLiteral("Календарь для занятий: ошибка: ") + problem);
                return;
            }
            const QString name =
                l.Value().DisplayName.isEmpty() ? client->Account().Collection.toDisplayString() : l.Value().DisplayName;
            show(QStringLiteral("Календарь для занятий «%1» принимает события").arg(name));
        });
    });
}

// Lists the calendars behind the account's address and keeps those that hold journals, sorted by
// name in the user's locale. The buttons are their names in the same order plus "Отмена", so index
// i is journals[i]. With two calendars, the indexes 0 and 1 choose one and 2 is the cancel.
void TSyncTab::OfferCalendars(const platform::DavAccount& account, const QString& said,
                              const std::function<void(const QString&)>& show)
{
    auto* client = new platform::CalDavClient(account, this);
    client->SetTimeout(timeoutMs_);
    client->Discover(this, [this, client, said, show](const platform::Result<QList<platform::DavCalendar>>& r) {
        client->deleteLater();
        if (!r.Ok()) {
            // When the listing itself fails, the reason of the original description is shown, not
            // the listing's.
            show(QStringLiteral("Ошибка: ") + said);
            return;
        }
        QList<platform::DavCalendar> journals;
        for (const platform::DavCalendar& c : r.Value()) {
            if (c.HoldsJournals())
                journals << c;
        }
        std::sort(journals.begin(), journals.end(), [](const platform::DavCalendar& a, const platform::DavCalendar& b) {
            return QString::localeAwareCompare(notesync::CalendarName(a), notesync::CalendarName(b)) < 0;
        });
        if (journals.isEmpty()) {
            show(QStringLiteral("Ошибка: %1; %2").arg(said, notesync::FoundCalendarsText(r.Value())));
            return;
        }
        QStringList buttons;
        for (const platform::DavCalendar& c : journals)
            buttons << notesync::CalendarName(c);
        buttons << QStringLiteral("Отмена");
        platform::MessageRequest request;
        request.Caption = QStringLiteral("Синхронизация");
        request.Text = QStringLiteral("По адресу %1 нет календаря заметок, но найдены календари, в которых можно "
                                      "хранить заметки.\r\nКакой из них использовать?")
                           .arg(client->Account().Collection.toDisplayString());
        request.Type = platform::MessageKind::Confirmation;
        request.DefaultChoice = 0;
        const int chosen = platform::Dialogs().Choose(request, buttons);
        // The cancel button's index equals the number of calendars, and a negative index means no
        // choice. Both end like an empty list.
        if (chosen < 0 || chosen >= journals.size()) {
            show(QStringLiteral("Ошибка: %1; %2").arg(said, notesync::FoundCalendarsText(r.Value())));
            return;
        }
        const platform::DavCalendar& c = journals[chosen];
        // The chosen address goes only into the field; it is stored once a sync with it succeeds.
        // The session key is built for that address, so the next sync needs no password.
        ui->EdSyncUrl->setText(c.Url.toString());
        // The password that worked is kept for this run, in memory only.
        const platform::DavAccount& a = client->Account();
        sessionKey_ = platform::KeyringKey(a.User, c.Url.toString());
        sessionPassword_ = a.Password;
        show(QStringLiteral("Найден календарь «%1»").arg(notesync::CalendarName(c)));
    });
}

// The fingerprint is remembered so that BuildContent can set the button later; an empty one hides
// the button.
void TSyncTab::OfferCertificate(const QString& fingerprint)
{
    refusedCertificate_ = fingerprint;
    if (HasContent())
        ui->BtnSyncCertificate->setVisible(!fingerprint.isEmpty());
}

// The confirmation defaults to No. An accepted fingerprint holds for this run through
// acceptedCertificate_, which TakeAccount prefers to the stored one.
void TSyncTab::BtnSyncCertificateClick()
{
    if (refusedCertificate_.isEmpty())
        return;
    const QString fingerprint = refusedCertificate_;
    const QString text =
        QStringLiteral("Принять сертификат сервера с отпечатком SHA-256\r\n%1?\r\n\r\nПринимайте его, только если "
                       "сверили этот отпечаток с тем, что сообщил администратор сервера. Принимается только этот "
                       "сертификат: если он сменится, связь снова будет отклонена.")
            .arg(fingerprint);
    if (platform::ShowMessageBox(text, platform::MessageKind::Confirmation, platform::MessageButtons::YesNo,
                                 platform::MessageResult::No) != platform::MessageResult::Yes)
        return;
    acceptedCertificate_ = fingerprint;
    OfferCertificate(QString());
    // The stored account of the same address takes it at once; another
    // address keeps it once a sync with it succeeded.
    notesync::StoredSyncAccount stored = notesync::StoredAccount(dataFolder_);
    // The addresses are compared as QUrl values, so the stored account takes the certificate only
    // when the field points to the same address.
    if (stored.IsSet() && QUrl(stored.Url) == QUrl(ui->EdSyncUrl->text().trimmed())) {
        stored.Certificate = fingerprint;
        QString reason;
        if (!notesync::StoreAccount(dataFolder_, stored, &reason)) {
            ui->LbSyncCheck->setText(QStringLiteral("Сертификат принят до закрытия программы; в настройках не "
                                                    "сохранён: ") + reason);
            return;
        }
    }
    ui->LbSyncCheck->setText(QStringLiteral("Сертификат принят (SHA-256 %1)").arg(fingerprint));
}

// While a sync runs, a click only sets again_. Finished then starts SyncNow, which uses the stored
// account, not the fields.
void TSyncTab::BtnSyncNowClick()
{
    if (busy_) {
        again_ = true;
        return;
    }
    busy_ = true;
    ShowState(QStringLiteral("синхронизация…"));
    // ShowState has already put the text into state_, so the widgets that EnsureContent makes show
    // it.
    EnsureContent();
    // Read at the click: a password typed in the edit is the one that KeepAccount writes to the
    // keyring after a successful sync.
    const bool typed = !ui->EdSyncPassword->text().isEmpty();
    TakeAccount([this, typed](const platform::DavAccount& account, const QString& failure) {
        RunWithAccount(account, failure, typed);
    });
}

// The automatic sync: it does nothing without a data folder or a stored account, and uses the
// stored account, whose settings are not rewritten afterwards (keep is false).
void TSyncTab::SyncNow()
{
    if (dataFolder_.isEmpty() || !notesync::StoredAccount(dataFolder_).IsSet())
        return;
    if (busy_) {
        again_ = true;
        return;
    }
    busy_ = true;
    ShowState(QStringLiteral("синхронизация…"));
    notesync::LoadStoredAccount(dataFolder_, this, [this](const platform::DavAccount& stored, const QString& failure) {
        platform::DavAccount account = stored;
        const QString key = platform::KeyringKey(account.User, account.Collection.toString());
        // The keyring gave the password, so it also becomes the session password for later button
        // syncs.
        if (failure.isEmpty()) {
            sessionKey_ = key;
            sessionPassword_ = account.Password;
            if (HasContent())
                ui->EdSyncPassword->setPlaceholderText(QStringLiteral("сохранён в хранилище паролей"));
            Run(account, false, false);
            return;
        }
        // No keyring, or no password in it: the one typed in this run.
        if (key == sessionKey_ && !sessionPassword_.isEmpty()) {
            account.Password = sessionPassword_;
            Run(account, false, false);
            return;
        }
        // Else asked, once per run: a cancelled dialog is not shown again
        // at every note saved.
        if (!passwordDeclined_) {
            const std::optional<QString> typed = platform::Dialogs().AskPassword(
                this, QStringLiteral("Синхронизация"),
                QStringLiteral("Пароль пользователя %1 для календаря\n%2\n(%3):")
                    .arg(account.User, account.Collection.toDisplayString(), failure));
            // A typed password runs with keep and typed both true, so after success KeepAccount
            // stores the account and writes the password to the keyring.
            if (typed && !typed->isEmpty()) {
                account.Password = *typed;
                // Kept in the keyring when there is one, else for this run.
                Run(account, true, true);
                return;
            }
            // A cancelled or empty dialog sets this flag, so the following automatic syncs of this
            // run fail at once without asking again.
            passwordDeclined_ = true;
        }
        // failure is never empty here, so this always ends in a failed report.
        RunWithAccount(account, failure, false);
    });
}

// A failure becomes a failed report through Finished, which also clears busy_. Otherwise the sync
// runs with keep set.
void TSyncTab::RunWithAccount(const platform::DavAccount& account, const QString& failure, bool typed)
{
    if (!failure.isEmpty()) {
        notesync::SyncReport report;
        report.Status = notesync::SyncStatus::Failed;
        report.Failure = failure;
        Finished(report);
        return;
    }
    Run(account, true, typed);
}

// With keep, the account is copied into running_ so that Finished can store it after success. The
// lessons calendar is published after every notes sync, failed or not, and Finished gets the notes
// report only once that is done.
void TSyncTab::Run(const platform::DavAccount& account, bool keep, bool typed)
{
    running_ = keep ? std::make_unique<platform::DavAccount>(account) : nullptr;
    runningTyped_ = typed;
    auto* sync = new notesync::NoteSync(account, dataFolder_, this);
    sync->SetTimeout(timeoutMs_);
    connect(sync, &notesync::NoteSync::Finished, this, [this, sync, account, keep](const notesync::SyncReport& report) {
        sync->deleteLater();
        Publish(account, keep, [this, report] { Finished(report); });
    });
    sync->Start();
}

// With keep and existing widgets, the field is read; otherwise the stored setting. Automatic syncs
// therefore publish to the stored lessons calendar. The two methods below follow the same rule.
QString TSyncTab::LessonsUrl(bool keep) const
{
    if (keep && HasContent())
        return QUrl(ui->EdSyncLessonsUrl->text().trimmed()).toString();
    return notesync::StoredLessons(dataFolder_).Url;
}

QString TSyncTab::LessonsUser(bool keep) const
{
    if (keep && HasContent())
        return ui->EdSyncLessonsUser->text().trimmed();
    return notesync::StoredLessons(dataFolder_).User;
}

bool TSyncTab::LessonsNotes(bool keep) const
{
    if (keep && HasContent())
        return ui->ChkSyncLessonsNotes->isChecked();
    return notesync::StoredLessons(dataFolder_).Notes;
}

// Kept in lessonsState_ for BuildContent and for the keyring callback that appends to it.
void TSyncTab::ShowLessons(const QString& text)
{
    lessonsState_ = text;
    if (HasContent())
        ui->LbSyncLessons->setText(text);
}

// The lessons account is made from the notes account with the lessons address and user. An empty
// lessons user asks no password: the account is given as LessonsAccount made it. Otherwise the
// order is address check, session password, known refusal, keyring.
void TSyncTab::TakeLessonsAccount(const platform::DavAccount& notes, const notesync::StoredLessonsCalendar& lessons,
                                  bool ask, AccountDone done)
{
    platform::DavAccount account = notesync::LessonsAccount(notes, lessons.Url, lessons.User);
    if (lessons.User.isEmpty()) {
        done(account, QString());
        return;
    }
    // No password asked for an address that cannot be used.
    if (const platform::Result<> bad = platform::CheckCollectionUrl(account); !bad.Ok()) {
        done(account, bad.Error().Reason);
        return;
    }
    const QString key = notesync::LessonsKeyringKey(lessons);
    if (key == lessonsKey_ && !lessonsPassword_.isEmpty()) {
        account.Password = lessonsPassword_;
        done(account, QString());
        return;
    }
    // Asked through the dialog, as the notes' password of an automatic sync:
    // a cancel stops the automatic syncs asking again in this run, not the
    // buttons.
    const auto askUser = [this, key, ask, done](platform::DavAccount account, const QString& why) {
        if (!ask && lessonsPasswordDeclined_) {
            done(account, why);
            return;
        }
        const std::optional<QString> typed = platform::Dialogs().AskPassword(
            this, QStringLiteral("Синхронизация"),
            QStringLiteral("Пароль пользователя %1 для календаря занятий\n%2:")
                .arg(account.User, account.Collection.toDisplayString()));
        if (!typed || typed->isEmpty()) {
            if (!ask)
                lessonsPasswordDeclined_ = true;
            done(account, why);
            return;
        }
        lessonsKey_ = key;
        lessonsPassword_ = *typed;
        lessonsPasswordKept_ = false;
        account.Password = *typed;
        done(account, QString());
    };
    // A password the server refused is not read from the keyring again.
    if (key == lessonsRefusedKey_) {
        askUser(account, QStringLiteral("сервер не принял пароль календаря занятий (%1)")
                             .arg(notesync::LessonsWhere(account)));
        return;
    }
    // A password read from the keyring is marked kept, so a successful publish does not write it
    // again.
    notesync::LoadLessonsPassword(account, key, this,
                                  [this, key, askUser, done](const platform::DavAccount& a, const QString& failure) {
                                      if (!failure.isEmpty()) {
                                          askUser(a, failure);
                                          return;
                                      }
                                      lessonsKey_ = key;
                                      lessonsPassword_ = a.Password;
                                      lessonsPasswordKept_ = true;
                                      done(a, QString());
                                  });
}

// An empty lessons user means no password of its own, so there is nothing to mark. The session
// password is cleared only when it belongs to the refused key.
void TSyncTab::LessonsPasswordRefused(const notesync::StoredLessonsCalendar& lessons)
{
    if (lessons.User.isEmpty())
        return;
    lessonsRefusedKey_ = notesync::LessonsKeyringKey(lessons);
    if (lessonsKey_ == lessonsRefusedKey_)
        lessonsPassword_.clear();
}

// Runs after a successful publish. It deletes the keyring entry of the previous lessons user
// unless that is the new key or the notes' own key, clears the refusal, and writes the password to
// the keyring only when it did not come from there.
void TSyncTab::KeepLessonsPassword(const notesync::StoredLessonsCalendar& before,
                                   const notesync::StoredLessonsCalendar& lessons, const QString& password)
{
    const QString key = lessons.User.isEmpty() ? QString() : notesync::LessonsKeyringKey(lessons);
    const notesync::StoredSyncAccount notes = notesync::StoredAccount(dataFolder_);
    // No previous user or address gives an empty key, and nothing is deleted.
    const QString oldKey = before.User.isEmpty() || before.Url.isEmpty() ? QString() : notesync::LessonsKeyringKey(before);
    // The password of a lessons user given up is not left behind; one that
    // is the notes' own key stays theirs.
    if (!oldKey.isEmpty() && oldKey != key && oldKey != platform::KeyringKey(notes.User, notes.Url))
        platform::DeleteKeyringPassword(oldKey, this, [](const platform::Result<>&) {});
    if (key.isEmpty())
        return;
    lessonsRefusedKey_.clear();
    lessonsKey_ = key;
    lessonsPassword_ = password;
    if (lessonsPasswordKept_)
        return;
    // The callback marks the password kept only if the session key is still this one; another
    // lessons calendar may have been taken while the write ran.
    platform::WriteKeyringPassword(key, password, this, [this, key](const platform::Result<>& r) {
        if (!r) {
            // Kept for this run only.
            ShowLessons(lessonsState_ + QStringLiteral("\nПароль календаря занятий не сохранён: %1. %2")
                                            .arg(r.Error().Reason, notesync::KeyringHelp()));
            return;
        }
        lessonsPasswordKept_ = key == lessonsKey_;
    });
}

// A lessons calendar that was cleared from the field is also cleared in the settings, keeping the
// notes flag; this happens only with keep, and only when an address was stored. In every branch
// done is called, so Finished always follows.
void TSyncTab::Publish(const platform::DavAccount& account, bool keep, std::function<void()> done)
{
    const QString url = LessonsUrl(keep);
    if (url.isEmpty()) {
        // A lessons calendar cleared from the field is given up.
        if (keep && !notesync::StoredLessons(dataFolder_).Url.isEmpty())
            notesync::StoreLessons(dataFolder_, notesync::StoredLessonsCalendar{QString(), LessonsNotes(keep), QString()});
        ShowLessons(QString());
        done();
        return;
    }
    const notesync::StoredLessonsCalendar lessons{url, LessonsNotes(keep), LessonsUser(keep)};
    TakeLessonsAccount(account, lessons, keep,
                       [this, lessons, keep, done](const platform::DavAccount& lessonsAccount, const QString& failure) {
                           // A missing password or unusable address is shown with the time, and
                           // the notes report still goes on to Finished.
                           if (!failure.isEmpty()) {
                               ShowLessons(QStringLiteral("ошибка календаря занятий %1: %2").arg(Clock(), failure));
                               done();
                               return;
                           }
                           PublishTo(lessonsAccount, lessons, keep, done);
                       });
}

void TSyncTab::PublishTo(const platform::DavAccount& lessonsAccount, const notesync::StoredLessonsCalendar& lessons,
                         bool keep, std::function<void()> done)
{
    // The events are built from both semesters, the holiday setting, the notes flag, the system
    // time zone and the current UTC time. A build error is reported and nothing is sent.
    ics::PhoneCalendar calendar = ics::PhoneCalendarObjects(dataFolder_, programState_->Sem1, programState_->Sem2,
                                                            HolidayMarkingOn(*programState_), lessons.Notes,
                                                            QTimeZone::systemTimeZone(), platform::Now().toUTC());
    if (!calendar.Error.isEmpty()) {
        ShowLessons(QStringLiteral("календарь занятий не обновлён %1: %2").arg(Clock(), calendar.Error));
        done();
        return;
    }
    auto* publish = new notesync::LessonsPublish(lessonsAccount, dataFolder_, this);
    publish->SetTimeout(timeoutMs_);
    ShowLessons(QStringLiteral("календарь занятий: обновление…"));
    // A progress of zero total is not shown, so the text stays at "обновление…".
    connect(publish, &notesync::LessonsPublish::Progress, this, [this](int sent, int total) {
        if (total > 0)
            ShowLessons(QStringLiteral("календарь занятий: %1 из %2").arg(sent).arg(total));
    });
    const QStringList warnings = calendar.Warnings;
    connect(publish, &notesync::LessonsPublish::Finished, this,
            [this, publish, done, keep, lessons, lessonsAccount, warnings](const notesync::PublishReport& r) {
                publish->deleteLater();
                // The warnings of building the events come first, then those of the publish; the
                // summary line is put before them.
                QStringList lines = warnings + r.Warnings;
                if (r.Failed) {
                    // Its server and user: it may be another account than the notes'.
                    lines.prepend(QStringLiteral("ошибка календаря занятий %1 (%2): %3")
                                      .arg(Clock(), notesync::LessonsWhere(lessonsAccount), r.Failure));
                    // A refused password is marked, so the next publish asks instead of reading
                    // the keyring.
                    if (r.FailureKind == platform::ServerFault::Auth)
                        LessonsPasswordRefused(lessons);
                    ShowLessons(lines.join(QLatin1Char('\n')));
                    done();
                    return;
                }
                lines.prepend(QStringLiteral("календарь занятий обновлён %1: отправлено %2, удалено %3")
                                  .arg(Clock())
                                  .arg(r.Put)
                                  .arg(r.Deleted));
                // The calendar of the button is kept once it took the lessons.
                const notesync::StoredLessonsCalendar before = notesync::StoredLessons(dataFolder_);
                QString reason;
                if (keep && !notesync::StoreLessons(dataFolder_, lessons, &reason))
                    lines << QStringLiteral("календарь для занятий не сохранён в настройках: ") + reason;
                ShowLessons(lines.join(QLatin1Char('\n')));
                KeepLessonsPassword(keep ? before : lessons, lessons, lessonsAccount.Password);
                done();
            });
    publish->Start(std::move(calendar.Objects));
}

// Ends every notes sync, failed or not. It clears busy_, sets the status and offers the
// certificate, stores the button's account after success, signals changed notes, warns about
// conflicts and unstorable days, then runs a sync that was asked for meanwhile.
void TSyncTab::Finished(const notesync::SyncReport& report)
{
    busy_ = false;
    if (report.Status == notesync::SyncStatus::Failed) {
        if (!report.Certificate.isEmpty())
            OfferCertificate(report.Certificate);
        // A password refused is asked again by the next sync.
        if (report.FailureKind == platform::ServerFault::Auth)
            sessionPassword_.clear();
        ShowState(QStringLiteral("ошибка синхронизации %1: %2").arg(Clock(), report.Failure));
    } else {
        // Not "синхронизировано" while a day is left out.
        QStringList notAll;
        // Days that were not written or were put off make the status say "not fully", listing the
        // days sorted.
        if (!report.NotStorable.isEmpty())
            notAll << QStringLiteral("не записаны (знаки вне Windows-1251): ") + DaysText(report.NotStorable);
        if (!report.Skipped.isEmpty())
            notAll << QStringLiteral("отложены до следующего раза: ") + DaysText(report.Skipped);
        ShowState(notAll.isEmpty() ? QStringLiteral("синхронизировано ") + Clock()
                                   : QStringLiteral("синхронизация %1 закончена не полностью: %2")
                                         .arg(Clock(), notAll.join(QStringLiteral("; "))));
        // The account of the button is kept once a sync with it succeeded.
        if (running_)
            KeepAccount(*running_, runningTyped_);
    }
    // running_ is cleared in every case, so a later automatic sync cannot store an account from an
    // earlier button click.
    running_.reset();
    if (!report.LocalChanged.isEmpty())
        emit NotesChanged();

    // Both texts kept: each such day is news once, as the merged text is
    // synced.  A server text the file cannot hold stays on the server and
    // comes back every sync, so its day is shown only the first time.
    QList<platform::NoteDate> newNotStorable;
    // Days are compared by their DayText, so each unstorable day is warned about once per run.
    // Conflicts are reported every time they come.
    for (const platform::NoteDate& d : report.NotStorable) {
        if (!shownNotStorable_.contains(DayText(d))) {
            shownNotStorable_.insert(DayText(d));
            newNotStorable << d;
        }
    }
    QStringList parts;
    if (!report.Conflicts.isEmpty())
        parts << QStringLiteral("Заметки изменены и здесь, и на сервере: %1.\r\nСохранены оба текста: текст с "
                                "сервера добавлен в заметку ниже строки «— версия с сервера (дата) —».")
                     .arg(DaysText(report.Conflicts));
    if (!newNotStorable.isEmpty())
        parts << QStringLiteral("Заметки на сервере содержат знаки, которых не может хранить файл заметки "
                                "(Windows-1251): %1.\r\nЭти файлы оставлены как были; исправьте текст на сервере.")
                     .arg(DaysText(newNotStorable));
    // again_ is taken and cleared before the signal and the modal message box, so a repeat asked
    // for during the sync runs once, after the box is closed.
    const bool again = again_;
    again_ = false;
    emit SyncFinished();
    if (!parts.isEmpty())
        platform::ShowMessageBox(parts.join(QStringLiteral("\r\n\r\n")), platform::MessageKind::Warning,
                                 platform::MessageButtons::Ok);
    if (again)
        SyncNow();
}
