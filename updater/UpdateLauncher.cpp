/*
 * Starts the updater script through the platform shell and never waits for it. The script is
 * looked up beside the chosen language file, and the command line is built from this object's
 * paths and version text. checkForUpdate reads the version address from the update settings,
 * starts online mode and then records the check time; runWeeklyCheck runs it only when a check is
 * due, and openDroppedPackage starts local mode for the first package in a drop. Every argument
 * except the version text and the receiver name passes through quoted, so paths with spaces or
 * quotes survive splitting.
 */
#include "updater/UpdateLauncher.h"

#include "common/AppSettings.h"
#include "common/PumpMessages.h"
#include "common/SettingsFile.h"
#include "platform/Platform.h"
#include "updater/UpdateSettings.h"

#include <QDir>
#include <QFileInfo>

namespace zk {

namespace {

const QString updaterName = QStringLiteral("TesmarSoftUp.cmd");
// Passed unquoted as the fifth online argument; the updater uses it to find the running note
// program and ask it to close.
const QString receiverName = QStringLiteral("TZelkorNoteM");

} // namespace

UpdateLauncher::UpdateLauncher(QString languagePath, QString programPath, QString versionText,
                               Platform& platform)
    : languagePath_(std::move(languagePath)), programPath_(std::move(programPath)),
      versionText_(std::move(versionText)), platform_(platform) {}

QString UpdateLauncher::updaterPath() const {
    if (languagePath_.isEmpty())
        return updaterName;
    // For example, a language file "/opt/app/Language/zh.ini" puts the updater at
    // "/opt/app/Language/" plus updaterName.
    return QFileInfo(languagePath_).absoluteDir().filePath(updaterName);
}

QString UpdateLauncher::languageFileName() const {
    // The platform's command-line splitter drops empty arguments, which would shift every later one; "no
    // language file" therefore travels as "-", a name no language file has, and the updater's texts stay
    // empty.
    return languagePath_.isEmpty() ? QStringLiteral("-") : QFileInfo(languagePath_).fileName();
}

QString UpdateLauncher::quoted(const QString& argument) {
    QString inner = argument;
    // Each quote becomes three quotes, so a"b is sent as "a"""b".
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// The online order is: language file, version address, program path, version text, receiver name,
// caption. Only the version text and the receiver name go without quotes.
QString UpdateLauncher::onlineArguments(const QString& versionAddress, const QString& caption) const {
    return QStringList{quoted(languageFileName()),
                       quoted(versionAddress),
                       quoted(programPath_),
                       versionText_,
                       receiverName,
                       quoted(caption)}
        .join(QLatin1Char(' '));
}

QString UpdateLauncher::localArguments(const QString& packagePath) const {
    // The quoted "1" takes the second slot, where the online call puts the version address.
    return QStringList{quoted(languageFileName()), quoted(QStringLiteral("1")), quoted(programPath_),
                       quoted(packagePath)}
        .join(QLatin1Char(' '));
}

Status UpdateLauncher::checkForUpdate(const SettingsFile& settings, const QString& caption,
                                      const QDateTime& now) {
    const UpdateSettings update = UpdateSettings::read(settings.settingsPath());
    pumpMessages(10);
    const int started =
        platform_.openWithShell(updaterPath(), onlineArguments(update.versionAddress(), caption));
    const Status recorded = AppSettings::writeLastUpdateCheck(settings, now);
    // A shell result of 32 or below counts as a failed start. The check time was already written
    // above either way.
    if (started <= 32)
        return Status::fail(QStringLiteral("The updater could not be started."), updaterPath());
    return recorded;
}

bool UpdateLauncher::runWeeklyCheck(const AppSettings& settings, const SettingsFile& file,
                                    const QString& caption, const QDateTime& now) {
    if (!settings.updateCheckDue(now))
        return false;
    const Status ran = checkForUpdate(file, caption, now);
    // A failed start is only logged; true is still returned because a due check was attempted.
    if (!ran)
        qWarning("%s", qPrintable(ran.error().text()));
    return true;
}

int UpdateLauncher::openDroppedPackage(const QStringList& files) {
    for (qsizetype i = 0; i < files.size(); ++i) {
        // The suffix is the text after the last dot, lowercased, so "notes.v2.SBG" matches.
        if (QFileInfo(files.at(i)).suffix().toLower() == QLatin1String("sbg")) {
            platform_.openWithShell(updaterPath(), localArguments(files.at(i)));
            return int(i);
        }
    }
    return -1;
}

} // namespace zk
