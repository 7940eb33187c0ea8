/*
 * Starts the updater: it allows one instance at a time, reads the arguments and settings, and
 * captions the window from the language file. It then runs the update session once from a timer
 * inside the event loop, and quits unless the session is left waiting for the window to be closed.
 */
#include "common/LanguageText.h"
#include "platform/InstanceLock.h"
#include "platform/Platform.h"
#include "updater/Signature.h"
#include "updater/UpdateSession.h"
#include "updater/UpdateSettings.h"
#include "updater/UpdaterWindow.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    zk::Platform& platform = zk::systemPlatform();
    zk::InstanceLock lock(QStringLiteral("[TesmarSoftUp32]"), platform);
    // A second updater started while one holds the lock ends at once with exit code 0.
    if (!lock.tryLock())
        return 0;

    QStringList arguments = QApplication::arguments();
    // The first argument is the program's own path, which parse does not expect.
    arguments.removeFirst();
    const zk::UpdaterArguments args = zk::UpdaterArguments::parse(arguments);
    const QString updaterDir = QApplication::applicationDirPath();
    const zk::UpdateSettings settings =
        zk::UpdateSettings::read(QDir(updaterDir).filePath(QStringLiteral("ZelkorSystem/SetWindows.SEK")));

    zk::UpdaterConfig config;
    config.updaterDir = updaterDir;
    config.packagePassword = settings.packagePassword;
    config.today = QDate::currentDate();
    const zk::Result<QByteArray> key =
        zk::signature::decodeKey(QByteArrayLiteral(ZK_UPDATE_PUBLIC_KEY), zk::signature::publicKeySize);
    // When the built-in key does not decode, the session gets an empty key.
    config.publicKey = key ? key.value() : QByteArray();

    zk::UpdaterWindow window;
    const zk::LanguageText language(args.languagePath(updaterDir));
    const QString caption = language.text(QStringLiteral("UP"), QStringLiteral("Cap"));
    if (!caption.isEmpty())
        window.setCaption(caption);
    const QString pageFailure = language.text(QStringLiteral("UP"), QStringLiteral("UpPageErr"));
    if (!pageFailure.isEmpty())
        window.setPageFailureText(pageFailure);

    zk::UpdateSession session(config, args, window, platform);
    QTimer timer;
    timer.setSingleShot(true);
    timer.setInterval(800);
    // The session runs 800 ms after the loop starts, with pending events processed first. Ended
    // and Installed quit the application; Waiting keeps the loop and the window alive.
    QObject::connect(&timer, &QTimer::timeout, &app, [&] {
        QCoreApplication::processEvents();
        if (session.run() != zk::UpdateSession::Outcome::Waiting)
            QCoreApplication::quit();
    });
    timer.start();
    return QApplication::exec();
}
