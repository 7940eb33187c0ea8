#pragma once

#include "base/Result.h"
#include "updater/UpdaterArguments.h"

#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QString>

namespace zk {

class Platform;
class UpdatePackage;
class UpdaterView;

// Everything the update steps take from outside the command line.
struct UpdaterConfig {
    QString updaterDir;   // the folder of TesmarSoftUp.cmd: "Language/" of the program folder
    QByteArray publicKey; // the publisher's release key
    QString packagePassword;
    QDate today;
    int closeWaitMs = 1000; // pause after each close request
    int closeAttempts = 30; // close requests before giving up
    int settleMs = 800;     // pause after the note program ended, before files are replaced
    int beepPauseMs = 100;
};

// The updater's work for one start: the online check or the local install.
class UpdateSession : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        Ended, // nothing to do, or nothing that could be done: the updater ends (silently or after a message)
        Installed, // the update is in place
        Waiting,   // no package arrived: the description page stays open until the user closes the window
    };

    UpdateSession(UpdaterConfig config, UpdaterArguments arguments, UpdaterView& view, Platform& platform,
                  QObject* parent = nullptr);

    Outcome run();

    QString waitingDir() const;
    QString stateFile() const;
    // The language text of section "UP".
    QString updaterText(const QString& key) const;

private:
    Outcome online();
    Outcome local();
    // Verifies, asks in local mode, closes the note program and installs. `expected` is the version the
    // version file announced (empty in local mode).
    Outcome install(const QString& packagePath, const QString& expected);
    Status checkPackage(const UpdatePackage& package, const QString& expected) const;
    bool noteProgramRunning() const;
    Status closeNoteProgram();
    // Shows why the update stops: the headline of `key` in the user's language (`fallback` in Simplified
    // Chinese), then the cause as the checks give it, which names the file and the check that failed.
    Outcome refuse(const char* key, const QString& fallback, const Error& error);
    QString failureHeadline(const char* key, const QString& fallback) const;
    void wait(int ms);

    UpdaterConfig config_;
    UpdaterArguments args_;
    UpdaterView& view_;
    Platform& platform_;
};

} // namespace zk
