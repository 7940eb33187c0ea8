#include "cli/Application.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zk::cli {

namespace {

// The offscreen platform asks for the runtime folder. Without XDG_RUNTIME_DIR (root shells, scripts,
// containers) Qt falls back to a private folder of its own but says so on standard error, where a script's
// user sees it as a problem. Naming that same folder beforehand keeps standard error for real problems; a
// folder of another owner or open to others is still reported by Qt.
void provideRuntimeFolder() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const passwd* user = ::getpwuid(::getuid());
    const QString name =
        user != nullptr ? QString::fromLocal8Bit(user->pw_name) : QString::number(::getuid());
    const QString folder = QDir::tempPath() + QStringLiteral("/runtime-") + name;
    ::mkdir(QFile::encodeName(folder).constData(), S_IRWXU);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
}

} // namespace

std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv) {
    bool needsText = false;
    for (int i = 1; i < argc; ++i) {
        needsText = needsText || std::strcmp(argv[i], "cat") == 0 || std::strcmp(argv[i], "import") == 0 ||
                    std::strcmp(argv[i], "write") == 0;
    }
    if (!needsText) {
        return std::make_unique<QCoreApplication>(argc, argv);
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    provideRuntimeFolder();
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace zk::cli
