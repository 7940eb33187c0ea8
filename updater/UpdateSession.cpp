/*
 * Runs one updater session in online or local mode and reports through the view. Online mode
 * downloads the version file and its signature into the Upgrade folder, verifies them, and
 * compares the announced version with the running one and with the state file. It then shows the
 * description page and downloads and installs the first non-empty source with its signature. Local
 * mode installs a given package after the user agrees. Installing opens and verifies the package,
 * matches it to the announced version, asks the note program to close, waits, unpacks, and records
 * the accepted version; downloaded files are deleted on the way out.
 */
#include "updater/UpdateSession.h"

#include "common/LanguageText.h"
#include "platform/CopyDataChannel.h"
#include "updater/AcceptedVersion.h"
#include "updater/Downloader.h"
#include "updater/Signature.h"
#include "updater/UpdatePackage.h"
#include "updater/UpdaterView.h"
#include "updater/VersionFile.h"
#include "updater/VersionNumber.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace zk {

namespace {

const QString versionFileName = QStringLiteral("UPVer.ini");
const QString packageFileName = QStringLiteral("TMUP.SBG");
// Timeout for each close message sent to the note program.
constexpr int closeRequestTimeoutMs = 2000;
// A version file is a few lines; a server that sends more is not the update server.
constexpr qint64 maxVersionFileBytes = 64 * 1024;
// 512 MiB, that is 536,870,912 bytes, the cap on a package download.
constexpr qint64 maxPackageBytes = qint64(512) * 1024 * 1024;

// The signature file goes too, so a stale signature never pairs with a later download.
void removeWithSignature(const QString& path) {
    QFile::remove(path);
    QFile::remove(signature::signaturePathFor(path));
}

QString canonical(const QString& path) {
    const QString resolved = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist; the absolute path is used then.
    return resolved.isEmpty() ? QFileInfo(path).absoluteFilePath() : resolved;
}

} // namespace

UpdateSession::UpdateSession(UpdaterConfig config, UpdaterArguments arguments, UpdaterView& view,
                             Platform& platform, QObject* parent)
    : QObject(parent), config_(std::move(config)), args_(std::move(arguments)), view_(view),
      platform_(platform) {}

QString UpdateSession::waitingDir() const {
    return QDir(config_.updaterDir).filePath(QStringLiteral("Upgrade"));
}

QString UpdateSession::stateFile() const {
    return QDir(config_.updaterDir).filePath(QStringLiteral("ZelkorSystem/TesmarSoftUp.state"));
}

QString UpdateSession::updaterText(const QString& key) const {
    // Texts come from section "UP" of the language file; an empty result makes callers use their
    // fallback.
    return LanguageText(args_.languagePath(config_.updaterDir)).text(QStringLiteral("UP"), key);
}

UpdateSession::Outcome UpdateSession::run() {
    return args_.localMode() ? local() : online();
}

// Shows the headline and the error text together and ends the session.
UpdateSession::Outcome UpdateSession::refuse(const char* key, const QString& fallback, const Error& error) {
    view_.showError(failureHeadline(key, fallback) + QLatin1Char('\n') + error.text());
    return Outcome::Ended;
}

QString UpdateSession::failureHeadline(const char* key, const QString& fallback) const {
    const QString found = updaterText(QLatin1String(key));
    return found.isEmpty() ? fallback : found;
}

// Keeps the window responsive during a pause; msleep(2) stops the loop spinning when no events
// wait. `ms` must not be negative, since QDeadlineTimer treats a negative value as never expiring.
void UpdateSession::wait(int ms) {
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, int(deadline.remainingTime()));
        QThread::msleep(2);
    }
}

UpdateSession::Outcome UpdateSession::online() {
    const QString waiting = waitingDir();
    if (!QDir().mkpath(waiting))
        return Outcome::Ended;
    const QString versionPath = QDir(waiting).filePath(versionFileName);
    // Clears leftovers from an earlier session so verification never sees an old file.
    removeWithSignature(versionPath);

    Downloader downloader;
    connect(&downloader, &Downloader::progress, this,
            [this](qint64 total, qint64 received) { view_.setDownloadProgress(total, received); });
    downloader.setMaxBytes(maxVersionFileBytes);
    const QUrl versionAddress(args_.addressOrLocalMark);
    if (Status allowed = Downloader::checkAddress(versionAddress); !allowed)
        return refuse("UpErrAddress", QStringLiteral("更新地址不被接受。"), allowed.error());
    // A server that cannot be reached is no news: the weekly check stays silent, as it always was.
    if (!downloader.download(versionAddress, versionPath))
        return Outcome::Ended;
    const QUrl signatureAddress(args_.addressOrLocalMark + QStringLiteral(".sig"));
    // A signature that did not arrive is refused by the check below, which says so.
    (void)downloader.download(signatureAddress, signature::signaturePathFor(versionPath));

    view_.setDownloadProgress(1, 0);
    const Result<VersionFile> file = VersionFile::readSigned(versionPath, config_.publicKey, config_.today);
    if (!file) {
        removeWithSignature(versionPath);
        return refuse("UpErrVersion", QStringLiteral("版本文件被拒绝，没有安装任何东西。"), file.error());
    }
    // An unreadable running version counts as 0, so any announced version is newer.
    const qint64 running = versionNumber(args_.versionOrPackage).value_or(0);
    // Equal or older ends silently; running 22 against an announced 22 installs nothing.
    if (running >= file->number) {
        removeWithSignature(versionPath);
        return Outcome::Ended;
    }
    // The state file must accept this number before anything is shown or downloaded.
    if (Status fresh = AcceptedVersion(stateFile()).check(file->number, versionPath); !fresh) {
        removeWithSignature(versionPath);
        return refuse("UpErrVersion", QStringLiteral("版本文件被拒绝，没有安装任何东西。"), fresh.error());
    }

    view_.showOnTop();
    view_.showPage(QUrl(file->page));
    removeWithSignature(versionPath);
    // The small cap for the version file is lifted to the package cap before the package download.
    downloader.setMaxBytes(maxPackageBytes);
    for (const QString& source : file->sources) {
        // The loop returns on the first non-empty source on every path, which is why only that
        // source is tried.
        if (source.isEmpty())
            continue;
        // Only the first source named is tried; a failed download leaves the description page open.
        const QString packagePath = QDir(waiting).filePath(packageFileName);
        removeWithSignature(packagePath);
        if (Status allowed = Downloader::checkAddress(QUrl(source)); !allowed) {
            view_.showError(failureHeadline("UpErrAddress", QStringLiteral("更新地址不被接受。")) +
                            QLatin1Char('\n') + allowed.error().text());
            // Waiting leaves the description page open for the user.
            return Outcome::Waiting;
        }
        if (!downloader.download(QUrl(source), packagePath))
            return Outcome::Waiting;
        // As above: install() refuses a package without its signature.
        (void)downloader.download(QUrl(source + QStringLiteral(".sig")),
                                  signature::signaturePathFor(packagePath));
        // The announced version is passed, so a package bringing another version is refused.
        const Outcome outcome = install(packagePath, file->version);
        removeWithSignature(packagePath);
        return outcome;
    }
    return Outcome::Waiting;
}

UpdateSession::Outcome UpdateSession::local() {
    // No announced version exists here, so only the state file's check applies.
    return install(args_.versionOrPackage, {});
}

Status UpdateSession::checkPackage(const UpdatePackage& package, const QString& expected) const {
    if (!expected.isEmpty() && package.number() != versionNumber(expected).value_or(-1))
        return Status::fail(QStringLiteral("The package brings version %1, not the announced %2; nothing was "
                                           "installed.")
                                .arg(package.version(), expected),
                            package.path());
    return AcceptedVersion(stateFile()).check(package.number(), package.path());
}

UpdateSession::Outcome UpdateSession::install(const QString& packagePath, const QString& expected) {
    // The target is the folder holding the note program's file.
    const QString target = QFileInfo(args_.programPath).absolutePath();
    if (args_.programPath.isEmpty() || !QFileInfo(target).isDir())
        return refuse("UpErrInstall", QStringLiteral("更新没有安装。"),
                      Error{QStringLiteral("The program folder to update is missing."), args_.programPath});

    Result<UpdatePackage> package =
        UpdatePackage::open(packagePath, config_.publicKey, config_.packagePassword);
    if (!package)
        return refuse("UpErrPackage", QStringLiteral("更新包被拒绝，没有安装任何东西。"), package.error());
    if (Status fits = checkPackage(package.value(), expected); !fits)
        return refuse("UpErrPackage", QStringLiteral("更新包被拒绝，没有安装任何东西。"), fits.error());

    // Only local mode asks; in online mode the description page was already shown.
    if (args_.localMode()) {
        view_.setDownloadProgress(1, 1);
        view_.showOnTop();
        view_.setUnpackProgress(0);
        // The description is shown from the package itself, so a "No" leaves nothing in the program folder.
        view_.showText(package->description());
        if (!view_.askYesNo(view_.caption(), failureHeadline("UpAsk", QStringLiteral("安装这个更新吗？"))))
            return Outcome::Ended;
    }

    // The note program is closed before any file is replaced, and nothing is unpacked if it stays
    // open.
    if (Status closed = closeNoteProgram(); !closed)
        return refuse("UpErrClose",
                      QStringLiteral("笔记本程序没有关闭，没有安装任何东西。请关闭它后再更新。"),
                      closed.error());
    wait(config_.settleMs);

    const Status installed =
        package->install(target, [this](int percent) { view_.setUnpackProgress(percent); });
    if (!installed)
        return refuse("UpErrInstall", QStringLiteral("更新没有安装。"), installed.error());
    // A failed record is only logged, since the files are already in place.
    if (Status recorded = AcceptedVersion(stateFile()).accept(package->number()); !recorded)
        qWarning("%s", qPrintable(recorded.error().text()));

    view_.setCaption(updaterText(QStringLiteral("UpDon")));
    QCoreApplication::processEvents();
    view_.setUnpackProgress(100);
    view_.revealFile(args_.programPath);
    view_.showOnTop();
    wait(config_.beepPauseMs);
    wait(config_.beepPauseMs);
    view_.beep();
    return Outcome::Installed;
}

bool UpdateSession::noteProgramRunning() const {
    // An empty receiver name or no listener counts as not running.
    if (args_.receiverName.isEmpty() || !CopyDataChannel::isListening(args_.receiverName, platform_))
        return false;
    // Another installation's note program may listen under the same name; only ours is asked to close.
    const QString program = CopyDataChannel::receiverProgram(args_.receiverName, platform_);
    // Comparing canonical paths lets a link or relative path to the same program file match.
    return !program.isEmpty() && canonical(program) == canonical(args_.programPath);
}

Status UpdateSession::closeNoteProgram() {
    // `attempt` counts close messages sent. With closeAttempts 3, up to three messages go out,
    // each followed by closeWaitMs; if the program is still running at attempt 3, this fails. With
    // 0, a running program fails at once without a message.
    for (int attempt = 0; noteProgramRunning(); ++attempt) {
        if (attempt == config_.closeAttempts)
            return Status::fail(
                QStringLiteral("The note program did not close; nothing was installed. Close it "
                               "and start the update again."),
                args_.programPath);
        CopyDataChannel::sendCopyData(args_.receiverName, QStringLiteral("close"), closeRequestTimeoutMs,
                                      platform_);
        wait(config_.closeWaitMs);
    }
    return {};
}

} // namespace zk
