#include "MainWindowFixture.h"

#include "app/ActionNames.h"

#include <QAction>
#include <QTest>

namespace zk::test {

MainWindowFixture::~MainWindowFixture() {
    tearDown();
}

bool MainWindowFixture::prepareFolder(std::unique_ptr<FakePlatform> platform) {
    tearDown();
    platform_ = std::move(platform);
    dialogs_ = ScriptedDialogs();
    folder_ = std::make_unique<ProgramFolder>();
    platform_->runtime = folder_->runtimeDir();
    return folder_->isValid() && folder_->prepareForWindow();
}

bool MainWindowFixture::startWindow(const QString& languageFile) {
    window_.reset();
    MainWindowSetup setup;
    setup.programDir = programDir();
    setup.languagePath = folder_->filePath(languageFile);
    setup.platform = platform_.get();
    setup.dialogs = &dialogs_;
    window_ = std::make_unique<MainWindow>(setup);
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
