/*
 * Builds a program folder and a main window for app tests by copying the word list, the English
 * language file and a background picture from the built distribution folder, then constructing a
 * MainWindow that points at them. startWindow expects a folder already filled by
 * prepareProgramFolder, and gives the window only after its library has opened.
 */
#include "TestProgramFolder.h"

#include "app/MainWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zk::test {

bool copyFromDist(const QString& relative, const QString& programDir) {
    // programDir is joined as plain text, so it must end in a separator, as in "/tmp/p/" +
    // "Language/bj.jpg".
    const QString target = programDir + relative;
    QDir().mkpath(QFileInfo(target).absolutePath());
    return QFile::copy(QStringLiteral(ZK_TEST_DIST_DIR "/") + relative, target);
}

bool prepareProgramFolder(const QString& programDir, const QString& runDir) {
    // The && chain stops at the first failing step and gives false, leaving later files uncopied.
    return QDir().mkpath(runDir) &&
           copyFromDist(QStringLiteral("Language/ZelkorSystem/WDList/WDls.sek"), programDir) &&
           copyFromDist(QStringLiteral("Language/ZelkorNoteBook_EN.SEK"), programDir) &&
           copyFromDist(QStringLiteral("Language/Background/bj.jpg"), programDir);
}

std::unique_ptr<MainWindow> startWindow(const QString& programDir, Platform& platform, Dialogs& dialogs) {
    MainWindowSetup setup;
    setup.programDir = programDir;
    setup.languagePath = programDir + QStringLiteral("Language/ZelkorNoteBook_EN.SEK");
    setup.platform = &platform;
    setup.dialogs = &dialogs;
    auto window = std::make_unique<MainWindow>(setup);
    // When the library does not open, the window is destroyed with its unique_ptr here and
    // prepareStart never runs.
    if (window->libraryStart() != LibraryCommands::Start::Opened)
        return nullptr;
    window->prepareStart();
    return window;
}

} // namespace zk::test
