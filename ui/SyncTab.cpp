// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SyncTab.h"

#include "ui_SyncTab.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "platform/CalDav.h"
#include "platform/Dialogs.h"
#include "platform/Environment.h"
#include "platform/Keyring.h"
#include "platform/Labels.h"
#include "sync/NoteSync.h"
#include "sync/SyncAccount.h"

namespace {

QString Clock()
{
    return platform::Now().time().toString(QStringLiteral("HH:mm"));
}

QString DayText(const platform::NoteDate& d)
{
    return QStringLiteral("%1.%2.%3")
        .arg(d.Day, 2, 10, QLatin1Char('0'))
        .arg(d.Month, 2, 10, QLatin1Char('0'))
        .arg(d.Year);
}

QString DaysText(QList<platform::NoteDate> days)
{
    std::sort(days.begin(), days.end());
    QStringList out;
    for (const platform::NoteDate& d : days)
        out << DayText(d);
    return out.join(QStringLiteral(", "));
}

}  // namespace

TSyncTab::TSyncTab(QWidget* parent) : TFormWithContent(parent) {}

void TSyncTab::BuildContent()
{
    ui = std::make_unique<Ui::TSyncTab>();
    ui->setupUi(this);
    platform::AutoSizeLabels(this, {});  // labels show their whole text in the font in use
    connect(ui->BtnSyncCheck, &QPushButton::clicked, this, &TSyncTab::BtnSyncCheckClick);
    connect(ui->BtnSyncNow, &QPushButton::clicked, this, &TSyncTab::BtnSyncNowClick);
    if (!dataFolder_.isEmpty())
        ShowStoredAccount();
    ui->LbSyncState->setText(state_);
}

TSyncTab::~TSyncTab() = default;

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

void TSyncTab::ShowStoredAccount()
{
    const notesync::StoredSyncAccount account = notesync::StoredAccount(dataFolder_);
    ui->EdSyncUrl->setText(account.Url);
    ui->EdSyncUser->setText(account.User);
    ui->ChkSyncInsecure->setChecked(account.AllowInsecure);
    ui->EdSyncPassword->clear();
    ui->EdSyncPassword->setPlaceholderText(account.IsSet() ? QStringLiteral("сохранён в хранилище паролей")
                                                           : QString());
}

void TSyncTab::ShowState(const QString& text)
{
    state_ = text;
    if (HasContent())
        ui->LbSyncState->setText(text);
}

void TSyncTab::TakeAccount(AccountDone done)
{
    EnsureContent();  // the account is the fields'
    notesync::StoredSyncAccount account;
    account.Url = ui->EdSyncUrl->text().trimmed();
    account.User = ui->EdSyncUser->text().trimmed();
    account.AllowInsecure = ui->ChkSyncInsecure->isChecked();
    const auto fail = [this, done](const QString& reason) {
        QMetaObject::invokeMethod(
            this, [done, reason] { done(platform::DavAccount{}, reason); }, Qt::QueuedConnection);
    };
    if (!account.IsSet()) {
        fail(QStringLiteral("введите адрес календаря и имя пользователя"));
        return;
    }
    // The URL's rules are checked before anything is kept.
    platform::DavAccount probe;
    probe.Collection = QUrl(account.Url);
    probe.AllowInsecure = account.AllowInsecure;
    if (const platform::DavFailure bad = platform::CheckCollectionUrl(probe); !bad.Ok()) {
        fail(platform::DavFailureText(bad));
        return;
    }
    const notesync::StoredSyncAccount before = notesync::StoredAccount(dataFolder_);
    QString reason;
    if (!notesync::StoreAccount(dataFolder_, account, &reason)) {
        fail(QStringLiteral("учётная запись не сохранена в настройках: ") + reason);
        return;
    }
    ui->EdSyncPassword->setPlaceholderText(QStringLiteral("сохранён в хранилище паролей"));
    const QString password = ui->EdSyncPassword->text();
    if (password.isEmpty()) {
        notesync::LoadStoredAccount(dataFolder_, this, done);
        return;
    }
    const QString key = platform::KeyringKey(account.User, account.Url);
    const QString oldKey = before.IsSet() ? platform::KeyringKey(before.User, before.Url) : QString();
    platform::WriteKeyringPassword(key, password, this, [this, done, key, oldKey](const platform::KeyringResult& r) {
        if (!r.Ok()) {
            done(platform::DavAccount{}, QStringLiteral("пароль не сохранён в хранилище паролей: ") + r.Reason);
            return;
        }
        ui->EdSyncPassword->clear();
        // The password of the account given up is not left behind.
        if (!oldKey.isEmpty() && oldKey != key)
            platform::DeleteKeyringPassword(oldKey, this, [](const platform::KeyringResult&) {});
        notesync::LoadStoredAccount(dataFolder_, this, done);
    });
}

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
        auto* client = new platform::CalDavClient(account, this);
        client->SetTimeout(timeoutMs_);
        client->Describe(this, [client, show](const platform::DavResult<platform::DavCollection>& r) {
            client->deleteLater();
            if (!r.Ok()) {
                show(QStringLiteral("Ошибка: ") + platform::DavFailureText(r.Failure));
                return;
            }
            if (const QString problem = notesync::CollectionProblem(r.Value); !problem.isEmpty()) {
                show(QStringLiteral("Ошибка: ") + problem);
                return;
            }
            const QString name = r.Value.DisplayName.isEmpty() ? client->Account().Collection.toDisplayString()
                                                               : r.Value.DisplayName;
            show(QStringLiteral("Найден календарь «%1»").arg(name));
        });
    });
}

void TSyncTab::BtnSyncNowClick()
{
    if (busy_) {
        again_ = true;
        return;
    }
    busy_ = true;
    ShowState(QStringLiteral("синхронизация…"));
    TakeAccount([this](const platform::DavAccount& account, const QString& failure) {
        RunWithAccount(account, failure);
    });
}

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
    notesync::LoadStoredAccount(dataFolder_, this, [this](const platform::DavAccount& account, const QString& failure) {
        RunWithAccount(account, failure);
    });
}

void TSyncTab::RunWithAccount(const platform::DavAccount& account, const QString& failure)
{
    if (!failure.isEmpty()) {
        notesync::SyncReport report;
        report.Status = notesync::SyncStatus::Failed;
        report.Failure = failure;
        Finished(report);
        return;
    }
    Run(account);
}

void TSyncTab::Run(const platform::DavAccount& account)
{
    auto* sync = new notesync::NoteSync(account, dataFolder_, this);
    sync->SetTimeout(timeoutMs_);
    connect(sync, &notesync::NoteSync::Finished, this, [this, sync](const notesync::SyncReport& report) {
        sync->deleteLater();
        Finished(report);
    });
    sync->Start();
}

void TSyncTab::Finished(const notesync::SyncReport& report)
{
    busy_ = false;
    if (report.Status == notesync::SyncStatus::Failed) {
        ShowState(QStringLiteral("ошибка синхронизации %1: %2").arg(Clock(), report.Failure));
    } else {
        QString state = QStringLiteral("синхронизировано ") + Clock();
        if (!report.Skipped.isEmpty())
            state += QStringLiteral("; отложены до следующего раза: ") + DaysText(report.Skipped);
        ShowState(state);
    }
    if (!report.LocalChanged.isEmpty())
        emit NotesChanged();

    // Both texts kept: each such day is news once, as the merged text is
    // synced.  A server text the file cannot hold stays on the server and
    // comes back every sync, so its day is shown only the first time.
    QList<platform::NoteDate> newNotStorable;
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
    const bool again = again_;
    again_ = false;
    emit SyncFinished();
    if (!parts.isEmpty())
        platform::ShowMessageBox(parts.join(QStringLiteral("\r\n\r\n")), platform::MessageKind::Warning,
                                 platform::MessageButtons::Ok);
    if (again)
        SyncNow();
}
