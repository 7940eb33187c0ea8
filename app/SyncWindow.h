#pragma once

#include "sync/SyncAccount.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace zk {

class LanguageText;

// The sync window `SyncForm`: the settings (server, user, server password, this machine's name, when to sync
// on its own), a connection test, the last sync's result with a button that syncs now (or retries), the
// progress of a running sync, and the conflict copies, each opened by a double click. It only shows and
// asks; the sync side decides.
class SyncWindow : public QDialog {
    Q_OBJECT

public:
    SyncWindow(const LanguageText& language, QWidget* parent);

    // `passwordKept`: a sealed password is kept, so an empty password box keeps it.
    void showAccount(const sync::SyncAccount& account, bool passwordKept);
    sync::SyncAccount account() const;
    // The password as typed; empty when the box was left empty.
    QString typedPassword() const;
    void forgetTypedPassword();

    // The answer of a connection test or a settings check; `good` colours it.
    void showVerdict(const QString& text, bool good);
    // The last sync's result; a failed one turns the sync button into a retry.
    void showResult(const QString& text, bool failed);
    // A running sync: the step and, when known, how far (`total` 0: not known).
    void showProgress(const QString& step, int done, int total);
    void setSyncing(bool syncing);
    void showConflicts(const QStringList& captions);

Q_SIGNALS:
    void testRequested();
    void saveRequested();
    void syncRequested();
    void conflictChosen(const QString& caption);

private:
    QString message(const char* key, const char* fallback) const;
    void chooseConflict();

    const LanguageText& language_;
    QGroupBox* settings_;
    QLineEdit* server_;
    QLineEdit* user_;
    QLineEdit* password_;
    QLineEdit* machine_;
    QCheckBox* atStart_;
    QCheckBox* atClose_;
    QSpinBox* every_;
    QLabel* verdict_;
    QLabel* result_;
    QLabel* step_;
    QProgressBar* progress_;
    QPushButton* syncNow_;
    QListWidget* conflicts_;
    QPushButton* openConflict_;
};

} // namespace zk
