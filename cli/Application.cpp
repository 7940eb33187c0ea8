#include "cli/Application.h"

#include <QGuiApplication>
#include <cstring>

namespace zk::cli {

std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv) {
    bool needsText = false;
    for (int i = 1; i < argc; ++i) {
        needsText = needsText || std::strcmp(argv[i], "cat") == 0 || std::strcmp(argv[i], "import") == 0;
    }
    if (!needsText) {
        return std::make_unique<QCoreApplication>(argc, argv);
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace zk::cli
