#include "app/NoteProgram.h"

#include "app/CopyDataCommand.h"
#include "app/MainWindow.h"
#include "app/ProgramLanguage.h"
#include "app/StoreRestoreOffer.h"
#include "app/UpdaterReplacement.h"
#include "common/AppPaths.h"
#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "common/MessageText.h"
#include "common/QtTranslations.h"
#include "common/SettingsFile.h"
#include "platform/Platform.h"
#include "store/NoteTrashUpkeep.h"
#include "store/SaveLeftovers.h"
#include "store/StoreBackups.h"
#include "ui/WidgetDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSystemTrayIcon>
#include <QTimer>

namespace zk {

namespace {

// A zelkor command changes a library in well under a second; one that takes longer (an import of thousands of
// notes) is said rather than waited for without a word.
constexpr int kLibraryPatienceMs = 5000;

QString libraryBusyText(const LanguageText& language, const LibraryLock& lock) {
    QString text = language.text(QStringLiteral("Mess"), QStringLiteral("LibraryBusy"));
    if (text.isEmpty())
        text = QStringLiteral(
            "这个资料库正被另一个程序修改。它同一时间只能在一个程序中打开：请关闭另一个程序后再启动。");
    return text + QStringLiteral("\n\n") + lock.dataDir() + QLatin1Char('\n') + lock.holder().describe();
}

} // namespace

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
    if (!takeLibrary(paths, language.languagePath))
        return endStart(1);
    MainWindowSetup setup;
    setup.programDir = paths.programDir();
    setup.languagePath = language.languagePath;
    setup.readmeName = language.readmeName;
    setup.platform = &platform_;
    setup.dialogs = dialogs_;
    window_ = std::make_unique<MainWindow>(setup);
    switch (window_->libraryStart()) {
    case LibraryCommands::Start::Opened:
        startBackup_ = writeStartBackup(paths, std::move(preparedBackup_));
        break;
    case LibraryCommands::Start::Refused:
        return endStart(0);
    case LibraryCommands::Start::WrongPassword:
        return endStart(1);
    case LibraryCommands::Start::Failed:
        window_->dialogs().showInfo(failureText(&window_->language(), "LibraryLockErr",
                                                QStringLiteral("资料库无法打开。"), window_->libraryError()));
        return endStart(1);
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

bool NoteProgram::takeLibrary(const AppPaths& paths, const QString& languagePath) {
    // A fresh program folder gets its library at the start, and the lock lies in its data folder.
    QDir().mkpath(paths.dataDir());
    libraryLock_ = std::make_unique<LibraryLock>(paths.dataDir());
    const Result<bool> taken = libraryLock_->acquire(LibraryLock::Hold::Lasting, kLibraryPatienceMs);
    if (taken && taken.value()) {
        for (const Error& left : removeSaveLeftovers(paths.dataDir()))
            qWarning("%s", qPrintable(left.text()));
        const TrashRemoval expired = tidyTrashAtStart(paths);
        for (const Error& left : expired.leftBehind)
            qWarning("%s", qPrintable(left.text()));
    }
    // The main window, which owns the dialogs otherwise, is not built yet.
    std::unique_ptr<Dialogs> ownDialogs =
        dialogs_ ? nullptr : std::make_unique<WidgetDialogs>(languagePath, nullptr);
    Dialogs& dialogs = dialogs_ ? *dialogs_ : *ownDialogs;
    const LanguageText language(languagePath);
    if (taken && taken.value()) {
        preparedBackup_ = checkStoresAtStart(paths, dialogs, language);
        return true;
    }
    dialogs.showInfo(
        taken ? libraryBusyText(language, *libraryLock_)
              : failureText(&language, "LibraryLockErr", QStringLiteral("资料库无法打开。"), taken.error()));
    return false;
}

bool NoteProgram::endStart(int exitCode) {
    window_.reset();
    libraryLock_.reset();
    exitCode_ = exitCode;
    return false;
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
