/*
 * Builds and ends the shared setup for the main window tests. prepareFolder must run first,
 * because startWindow and showWindow use the folder, platform and dialogs it makes. tearDown
 * releases the window before the platform and folder it works on.
 */
#include "MainWindowFixture.h"

#include "app/ActionNames.h"
#include "common/AppPaths.h"
#include "common/AppSettings.h"
#include "common/SettingsFile.h"

#include <QAction>
#include <QTest>

namespace zk::test {

MainWindowFixture::~MainWindowFixture() {
    tearDown();
}

bool MainWindowFixture::prepareFolder(std::unique_ptr<FakePlatform> platform) {
    // Clearing first means an old window never outlives the folder or platform it was built over.
    tearDown();
    platform_ = std::move(platform);
    dialogs_ = ScriptedDialogs();
    folder_ = std::make_unique<ProgramFolder>();
    // The runtime folder lies inside the test folder, so single-instance state never leaves it.
    platform_->runtime = folder_->runtimeDir();
    if (!folder_->isValid() || !folder_->prepareForWindow())
        return false;
    // The tests start from a library of their own making, without the note a first start adds.
    return AppSettings::writeFlag(SettingsFile(AppPaths(programDir()).settingsPath()),
                                  AppSettings::Flag::WelcomeGiven, true)
        .ok();
}

bool MainWindowFixture::startWindow(const QString& languageFile) {
    window_.reset();
    MainWindowSetup setup;
    setup.programDir = programDir();
    setup.languagePath = folder_->filePath(languageFile);
    setup.platform = platform_.get();
    setup.dialogs = &dialogs_;
    window_ = std::make_unique<MainWindow>(setup);
    // prepareStart runs only after the library has opened.
    if (window_->libraryStart() != LibraryCommands::Start::Opened)
        return false;
    window_->prepareStart();
    return true;
}

bool MainWindowFixture::showWindow(QSize size) {
    if (size.isValid())
        window_->resize(size);
    window_->show();
    window_->action(actions::ShowSave)->setChecked(false);
    return QTest::qWaitForWindowExposed(window_.get());
}

void MainWindowFixture::tearDown() {
    window_.reset();
    platform_.reset();
    folder_.reset();
}

} // namespace zk::test
