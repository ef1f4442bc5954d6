// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SyncTab: the tab "Синхронизация" of the main window, TSyncTab: the account
// of the note sync with a CalDAV calendar (sync/NoteSync) and its indicator.
//
// The URL and the user name are kept in the program's preferences, the
// password in the desktop's keyring (sync/SyncAccount).  "Проверить" asks
// the server for the collection and names it, or says why not; it stores
// nothing.  "Синхронизировать" stores the account only after a sync with it
// has succeeded, so a mistyped address is never kept.  A password typed (or
// read from the keyring) is kept in memory for the run: without a keyring it
// is asked once per run, and the indicator says what to install.  A sync runs on the event loop and never blocks the window; one runs
// at a time, and a request while one runs is run once after it (a note saved
// meanwhile is then synced too).  The indicator shows "синхронизировано
// HH:MM" or the last failure: a failure of an automatic sync is never a
// message box.  "Проверить" with the address of the server or of the user
// finds the calendars behind it and lets the user pick one for the notes; a
// refused self-signed certificate can be accepted by its fingerprint.  An
// automatic sync without a stored password asks for it once per run.
// Notes changed on both sides and server texts the note file
// cannot hold are shown once in a message box with their days.
//
// A lessons calendar ("Календарь для занятий"), with the notes' account or
// a user of its own ("Пользователь для занятий"), gets the lessons of every
// academic year with a timetable after each sync of the notes
// (sync/LessonsPublish), and the notes as all-day events when "Показывать
// заметки в календаре занятий" is checked; a line under the indicator shows
// its progress and outcome.  "Проверить" checks that it takes events.  Its
// address and user are kept once a publish to it has succeeded.  The
// password of its own user comes from the keyring or, when none is there or
// the server refused it, from the password dialog (an automatic sync asks
// once per run); it goes to the keyring once a publish with it succeeded.
//
// Its widgets are made on the tab's first showing, when the main window asks
// for them at once, or when a command needs the account's fields; the fields
// and the indicator are filled then from the preferences and the last state.

#include <QSet>
#include <QString>
#include <functional>
#include <memory>

#include "ui/FormContent.h"

namespace Ui {
class TSyncTab;
}
namespace platform {
struct DavAccount;
}
namespace notesync {
struct SyncReport;
struct StoredLessonsCalendar;
}

struct TProgramState;

class TSyncTab : public TFormWithContent {
    Q_OBJECT
public:
    explicit TSyncTab(QWidget* parent = nullptr);
    ~TSyncTab() override;

    // The data folder whose notes are synced; fills the fields from its
    // preferences.
    void SetDataFolder(const QString& dataFolder);
    // The semesters and the holiday marking the lessons calendar is built
    // from: the program's state, as the other tabs have it.
    void SetProgramState(const TProgramState& state) { programState_ = &state; }
    // The request timeout of the transport (ms).
    void SetTimeout(int ms) { timeoutMs_ = ms; }

    // The buttons.
    void BtnSyncCheckClick();
    void BtnSyncNowClick();
    // Accepts the certificate the server was refused for, once the user
    // confirmed its fingerprint; shown only after such a refusal.
    void BtnSyncCertificateClick();
    // Syncs with the stored account, when one is set (start-up, a note saved
    // or deleted).
    void SyncNow();
    bool Busy() const { return busy_; }

signals:
    // A sync replaced or deleted note files: the grid's markers are stale.
    void NotesChanged();
    // A sync or a check ended (for whoever waits).
    void SyncFinished();
    void CheckFinished();

protected:
    void BuildContent() override;

private:
    using AccountDone = std::function<void(const platform::DavAccount&, const QString& failure)>;

    std::unique_ptr<Ui::TSyncTab> ui;
    const TProgramState* programState_ = nullptr;
    QString dataFolder_;
    int timeoutMs_ = 30000;
    bool busy_ = false;
    bool again_ = false;
    bool checking_ = false;
    // Days whose server text the note file cannot hold, already shown.
    QSet<QString> shownNotStorable_;
    // What the indicator shows.
    QString state_;
    // The password of this run, for the account of sessionKey_ (KeyringKey).
    QString sessionKey_;
    QString sessionPassword_;
    // The account of the sync that runs, and whether its password was typed.
    std::unique_ptr<platform::DavAccount> running_;
    bool runningTyped_ = false;
    // Why the password was not stored, for the indicator; empty when it was.
    QString keyringNote_;
    // The fingerprint of the certificate last refused (for the button), and
    // of the one the user accepted in this run (kept with the account once a
    // sync with it succeeded).
    QString refusedCertificate_;
    QString acceptedCertificate_;
    // The password dialog of an automatic sync was cancelled: not asked again
    // in this run.
    bool passwordDeclined_ = false;

    // The account's fields from the preferences.
    void ShowStoredAccount();
    // The account of the fields with its password: typed, kept for this run,
    // or from the keyring.  Stores nothing.
    void TakeAccount(AccountDone done);
    // Stores `account` as the account of the tab, after a sync with it
    // succeeded: the address in the preferences, a typed password in the
    // keyring, or in memory only when the keyring fails; a note for the
    // indicator when something could not be stored.
    void KeepAccount(const platform::DavAccount& account, bool typed);
    // `keep`: the account is stored once the sync succeeded.
    void Run(const platform::DavAccount& account, bool keep, bool typed);
    // Runs the sync with `account`, or ends it as failed with `failure`
    // when the account could not be had.
    void RunWithAccount(const platform::DavAccount& account, const QString& failure, bool typed);
    void Finished(const notesync::SyncReport& report);
    // Shows the button that accepts the certificate of `fingerprint`, or
    // hides it when empty.
    void OfferCertificate(const QString& fingerprint);
    // The URL named no calendar: offers the calendars found from it (a
    // choice box) and puts the one chosen in the field; `said` is what the
    // check found at the URL.
    void OfferCalendars(const platform::DavAccount& account, const QString& said,
                        const std::function<void(const QString&)>& show);
    void ShowState(const QString& text);
    // The lessons calendar of a sync: the fields' for the button's (`keep`),
    // the stored one's otherwise.
    QString LessonsUrl(bool keep) const;
    QString LessonsUser(bool keep) const;
    bool LessonsNotes(bool keep) const;
    // Publishes the lessons to the lessons calendar with the account of
    // TakeLessonsAccount; `done` runs once it ended.
    void Publish(const platform::DavAccount& account, bool keep, std::function<void()> done);
    void PublishTo(const platform::DavAccount& lessonsAccount, const notesync::StoredLessonsCalendar& lessons,
                   bool keep, std::function<void()> done);
    // The account of `lessons`: the notes' account `notes` with the
    // calendar's address, or its own user with the password of this run,
    // of the keyring, or asked for (`ask`: even after a cancel); `done`
    // gets the reason when there is none.
    void TakeLessonsAccount(const platform::DavAccount& notes, const notesync::StoredLessonsCalendar& lessons,
                            bool ask, AccountDone done);
    // "Проверить" for the lessons calendar; `show` gets what it found.
    void CheckLessons(const platform::DavAccount& notes, const notesync::StoredLessonsCalendar& lessons,
                      const std::function<void(const QString&)>& show);
    // The server refused the password of `lessons`' own user: it is asked
    // for again, not read from the keyring.
    void LessonsPasswordRefused(const notesync::StoredLessonsCalendar& lessons);
    // After a publish to `lessons` succeeded: its own user's password goes to
    // the keyring, and that of the calendar stored `before` is removed when
    // the calendar or its user changed.
    void KeepLessonsPassword(const notesync::StoredLessonsCalendar& before,
                             const notesync::StoredLessonsCalendar& lessons, const QString& password);
    void ShowLessons(const QString& text);
    // What the lessons line shows.
    QString lessonsState_;
    // The password of this run of the lessons calendar's own user, for the
    // key lessonsKey_; whether the keyring holds it; the key whose password
    // the server refused; the dialog of an automatic sync was cancelled.
    QString lessonsKey_;
    QString lessonsPassword_;
    bool lessonsPasswordKept_ = false;
    QString lessonsRefusedKey_;
    bool lessonsPasswordDeclined_ = false;
};
