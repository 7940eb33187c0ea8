#include "app/NoteProgram.h"

#include "app/CopyDataCommand.h"
#include "app/MainWindow.h"
#include "app/ProgramLanguage.h"
#include "app/UpdaterReplacement.h"
#include "common/AppPaths.h"
#include "common/Dialogs.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSystemTrayIcon>
#include <QTimer>

namespace zk {

NoteProgram::NoteProgram(Platform& platform, QString programDir, Dialogs* dialogs, QObject* parent)
    : QObject(parent), platform_(platform), programDir_(std::move(programDir)), dialogs_(dialogs),
      instance_(platform) {}

NoteProgram::~NoteProgram() = default;

bool NoteProgram::start(const QStringList& arguments) {
    if (instance_.start(arguments) != SingleInstance::Outcome::First)
        return false;

    const AppPaths paths(programDir_);
    const Status replaced = replaceWaitingUpdater(paths);
    if (!replaced)
        qWarning("%s", qPrintable(replaced.error().text()));

    const ProgramLanguage language = chooseProgramLanguage(paths, platform_.systemLanguage());
    installQtTranslations(platform_.systemLanguage());
    MainWindowSetup setup;
    setup.programDir = paths.programDir();
    setup.languagePath = language.languagePath;
    setup.readmeName = language.readmeName;
    setup.platform = &platform_;
    setup.dialogs = dialogs_;
    window_ = std::make_unique<MainWindow>(setup);
    switch (window_->libraryStart()) {
    case LibraryCommands::Start::Opened:
        break;
    case LibraryCommands::Start::Refused:
        window_.reset();
        return false;
    case LibraryCommands::Start::Failed:
        window_->dialogs().showInfo(window_->libraryError().text());
        window_.reset();
        exitCode_ = 1;
        return false;
    }
    window_->prepareStart();

    connect(&instance_, &SingleInstance::messageReceived, window_.get(), &MainWindow::handleCopyData);
    connect(window_.get(), &MainWindow::closed, this, [this] {
        closed_ = true;
        Q_EMIT finished();
    });
    // Hiding the window in the tray must not end the program: it ends when the main window closes.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { endSession(); });
    connect(qGuiApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (!closed_)
            endSession();
    });

    showAtStart(arguments);
    return true;
}

void NoteProgram::showAtStart(const QStringList& arguments) {
    const QString first = arguments.value(0);
    if (first.toLower() == QLatin1String("1")) {
        // Started with the desktop session: the window first shows when the user restores it from the tray.
        // Without a tray there would be no way back to a hidden window, so it waits minimised instead.
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            window_->showMinimized();
        return;
    }
    window_->show();
    // A file opened with the program while no copy ran is taken in like one handed over by a second start.
    if (classifyCopyData(first) == CopyDataKind::OpenFile) {
        const QString path = QDir::cleanPath(QFileInfo(first).absoluteFilePath());
        QTimer::singleShot(0, window_.get(),
                           [window = window_.get(), path] { window->handleCopyData(path); });
    }
}

void NoteProgram::terminate() {
    if (!window_ || closed_)
        return;
    endSession();
    window_->close();
}

void NoteProgram::endSession() {
    if (window_)
        window_->endSession();
}

} // namespace zk
