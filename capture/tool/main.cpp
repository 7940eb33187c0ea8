/*
 * Starts the screen capture tool: it sets up the Qt application and its translations, ends quietly
 * when another copy already holds the tool lock, and refuses with a translated warning when the
 * session does not run on X11. Otherwise it loads the settings stored beside the executable and
 * shows the capture window. The lock comes before the X11 check, so a second copy never shows even
 * the warning.
 */
#include "capture/handoff/CaptureHandoff.h"
#include "capture/model/CaptureSettings.h"
#include "capture/tool/CaptureWindow.h"
#include "capture/tool/X11Desktop.h"
#include "common/LanguageText.h"
#include "common/MessageText.h"
#include "common/QtTranslations.h"
#include "platform/InstanceLock.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Closing the last window does not end the event loop, so exec() returns only once quit is
    // called.
    QApplication::setQuitOnLastWindowClosed(false);
    const zk::LanguageFile language = zk::systemPlatform().systemLanguage();
    zk::installQtTranslations(language);

    // A second copy ends before it shows a window or touches the clipboard.
    zk::InstanceLock lock(QLatin1String(zk::CaptureHandoff::toolLockName), zk::systemPlatform());
    // A copy that finds the lock taken still exits with status 0.
    if (!lock.tryLock())
        return 0;

    if (!zk::X11Desktop::available()) {
        // The tool lies beside the language files of the program folder.
        const zk::LanguageText texts(QApplication::applicationDirPath() + QStringLiteral("/ZelkorNoteBook_") +
                                     zk::languageSuffix(language) + QStringLiteral(".SEK"));
        // The built-in text is the fallback when the language file lacks the entry; %1 becomes the
        // current platform name, for example "wayland".
        QMessageBox::warning(
            nullptr, QStringLiteral("Capvane30"),
            zk::messageText(&texts, "CaptureNoX11",
                            QStringLiteral("截图需要 X11 会话。这个桌面会话（%1）不允许程序读取屏幕；"
                                           "请用 X11 会话登录（“GNOME on Xorg”），或用 "
                                           "QT_QPA_PLATFORM=xcb 启动截图工具。"))
                .arg(QGuiApplication::platformName()));
        return 1;
    }

    const auto settings =
        zk::CaptureSettings::load(zk::CaptureSettings::pathBeside(QApplication::applicationFilePath()));
    // QList::value gives an empty string when the tool is started without an argument.
    zk::CaptureWindow window(settings, QApplication::arguments().value(1));
    window.show();
    return QApplication::exec();
}
