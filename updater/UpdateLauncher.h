#pragma once

#include "base/Result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace zk {

struct AppSettings;
class Platform;
class SettingsFile;

// The note program's side of updating: it starts the updater ("Language/TesmarSoftUp.cmd") for the update
// command, for the weekly check and for a dropped package, and never waits for it.
class UpdateLauncher {
public:
    // `languagePath`: the chosen language file (may be empty); `programPath`: the note program's own file;
    // `versionText`: the text that ends the window caption ("V0.22").
    UpdateLauncher(QString languagePath, QString programPath, QString versionText, Platform& platform);

    // The language folder + "TesmarSoftUp.cmd"; relative to the working folder when no language file was
    // chosen.
    QString updaterPath() const;

    // The update command AUP: starts the updater in online mode after letting pending events run, then
    // records the time in SET/VERD. The time is recorded even when the updater could not be started, so a
    // missing updater does not start a check at every start; that failure is returned naming the updater.
    Status checkForUpdate(const SettingsFile& settings, const QString& caption, const QDateTime& now);

    // The weekly check at the first show: runs checkForUpdate when `settings` say a check is due. Returns
    // whether it ran.
    bool runWeeklyCheck(const AppSettings& settings, const SettingsFile& file, const QString& caption,
                        const QDateTime& now);

    // Dropped files: the first ".sbg" (any letter case) starts the updater in local mode and ends the
    // handling of the drop. Returns the index of that file, or -1 when the drop held no package.
    int openDroppedPackage(const QStringList& files);

    QString onlineArguments(const QString& versionAddress, const QString& caption) const;
    QString localArguments(const QString& packagePath) const;

    // An argument enclosed in double quotes; a quote inside it is written the way the command line splitter
    // reads back as one quote.
    static QString quoted(const QString& argument);

private:
    QString languageFileName() const;

    QString languagePath_;
    QString programPath_;
    QString versionText_;
    Platform& platform_;
};

} // namespace zk
