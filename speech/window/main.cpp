#include "common/QtTranslations.h"
#include "platform/CopyDataChannel.h"
#include "platform/InstanceLock.h"
#include "platform/Platform.h"
#include "speech/window/ReadAloudWindow.h"

#include <QApplication>
#include <QFile>
#include <QTextEdit>

namespace {

// With ZK_SPEECH_TRACE naming a file, the companion notes there what each request did and every change of
// the Play state, one line each, so that scripts and tests can follow a companion they cannot see.
void trace(const QString& line) {
    const QString path = qEnvironmentVariable("ZK_SPEECH_TRACE");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(line.toUtf8() + '\n');
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    zk::Platform& platform = zk::systemPlatform();
    zk::installQtTranslations(platform.systemLanguage());
    zk::InstanceLock lock(QStringLiteral("[ZelkorSpeechLDW]"), platform);
    if (!lock.tryLock())
        return 0;

    // The command-line argument only tells that the note program started the companion; it changes nothing.
    zk::ReadAloudWindow window(QApplication::applicationDirPath(), platform);
    zk::CopyDataServer server(QStringLiteral("TZelkorSpeechLDW"), platform);
    QObject::connect(&server, &zk::CopyDataServer::received, &window,
                     [&window](const QString& message) -> void {
                         window.handleRequest(message);
                         trace(QStringLiteral("text=") + window.textBox()->toPlainText());
                         if (window.pinyinBox()->isVisible())
                             trace(QStringLiteral("pinyin=") +
                                   window.pinyinBox()->toPlainText().replace(QLatin1Char('\n'), u' '));
                     });
    QObject::connect(&window, &zk::ReadAloudWindow::playStateChanged, &window,
                     [](int state) -> void { trace(QStringLiteral("state=%1").arg(state)); });
    QObject::connect(&window, &zk::ReadAloudWindow::endRequested, &app, &QCoreApplication::quit);
    const zk::Status listening = server.listen();
    if (!listening)
        qWarning("%s", qPrintable(listening.error().text()));
    window.show();
    return QApplication::exec();
}
