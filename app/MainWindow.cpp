#include "app/MainWindow.h"

#include "app/ActionIcons.h"
#include "app/BookmarkSide.h"
#include "app/BundleSide.h"
#include "app/CaptureSide.h"
#include "app/CopyDataCommand.h"
#include "app/DocumentSide.h"
#include "app/EditorSide.h"
#include "app/FadeBanner.h"
#include "app/FrameCommands.h"
#include "app/LanguageExtras.h"
#include "app/LinkSide.h"
#include "app/LookSide.h"
#include "app/MenuLayout.h"
#include "app/NoteLibrary.h"
#include "app/NotebookSide.h"
#include "app/PictureSide.h"
#include "app/PrintSide.h"
#include "app/ScheduleSide.h"
#include "app/SearchSide.h"
#include "app/SharedKeys.h"
#include "app/SpeechSide.h"
#include "app/ToolBars.h"
#include "app/TrayController.h"
#include "app/UpdateSide.h"
#include "app/WindowSize.h"
#include "common/AppSettings.h"
#include "common/LanguageText.h"
#include "common/PumpMessages.h"
#include "platform/Platform.h"
#include "store/WordList.h"
#include "ui/ApplyLanguage.h"
#include "ui/WidgetDialogs.h"
#include "ui/tree/NoteTreeCommands.h"
#include "ui/tree/NoteTreeView.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontComboBox>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

namespace zk {

MainWindow::MainWindow(const MainWindowSetup& setup, QWidget* parent)
    : QMainWindow(parent), paths_(setup.programDir), languagePath_(setup.languagePath),
      readmeName_(setup.readmeName), settings_(paths_.settingsPath(), setup.languagePath),
      language_(setup.languagePath), platform_(setup.platform),
      ownDialogs_(setup.dialogs ? nullptr : std::make_unique<WidgetDialogs>(setup.languagePath, this)),
      dialogs_(setup.dialogs ? setup.dialogs : ownDialogs_.get()), actions_(this) {
    Q_ASSERT(platform_);
    setObjectName(QStringLiteral("ZelkorNoteM"));
    setWindowIcon(programIcon());
    setDockOptions(QMainWindow::AnimatedDocks);

    buildMenus(*this, actions_);
    buildToolBars(*this, actions_);
    client_ = buildClientArea(*this);
    status_ = buildStatusArea(*this);
    banner_ = findChild<FadeBanner*>(QStringLiteral("FadeText"));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(centredWindowRect(screen->availableGeometry()));

    tray_ = new TrayController(*this);
    commands_ = new FrameCommands(*this);

    action(QStringLiteral("Windows1"))
        ->setChecked(platform_->startsWithSystem(QCoreApplication::applicationFilePath()));

    scopeSharedKeys(actions_);
    notePages_ = buildNotePages(*this);
    library_ = std::make_unique<NoteLibrary>(paths_);
    libraryCommands_ = new LibraryCommands(*this, *library_, *notePages_.notebookTabs, *dialogs_, language_);
    bookmarkSide_ = new BookmarkSide(*this, language_);
    createTreeCommands();
    editorSide_ = std::make_unique<EditorSide>(*this, *treeCommands_, language_);
    new UpdateSide(*this);
    new SpeechSide(*this);
    auto* bundles = new BundleSide(*this, language_);
    new PrintSide(*this, language_);
    new PictureSide(*this, language_);
    searchSide_ = new SearchSide(*this, language_);
    new LinkSide(*this, language_);
    new ScheduleSide(*this);
    new NotebookSide(*this, language_);
    new LookSide(*this, language_);
    connectCaptureCommands(*this);
    new DocumentSide(*this, language_);
    findChild<DocumentSide*>(QString(), Qt::FindDirectChildrenOnly)
        ->setBundleImporter([bundles](const QString& path) -> Status { return bundles->importBundle(path); });

    // The library is opened between the language and the font list; its password prompt may end the
    // program before the window ever shows.
    applyTitle();
    applyLanguage();
    libraryStart_ = libraryCommands_->startLibrary();
    if (libraryStart_ != LibraryCommands::Start::Opened)
        return;
    state_.defaultFont = AppSettings().defaultFont;
    fillFontBox();
    tray_->setVisible(true);
}

MainWindow::~MainWindow() {
    // Editor windows, commands and trees refer to the editor side and the stores, which go with the members;
    // the widgets would go later.
    qDeleteAll(client_.mdiArea->subWindowList());
    editorSide_.reset();
    treeCommands_.reset();
    delete libraryCommands_;
    delete notePages_.notesView;
    delete notePages_.diaryView;
}

void MainWindow::createTreeCommands() {
    NoteTreeSetup setup;
    setup.action = [this](const QString& name) -> QAction* {
        return action(name);
    };
    setup.activePage = [this]() -> SidePage {
        // A search hit opens through the note tree while the search page stays in front.
        if (searchSide_ && searchSide_->openingHit())
            return SidePage::Notes;
        const QString page = client_.pages->currentWidget()->objectName();
        if (page == QLatin1String("TabSheetBJ"))
            return SidePage::Notes;
        if (page == QLatin1String("TabSheetRJ"))
            return SidePage::Diary;
        if (page == QLatin1String("TabSheetSQ"))
            return SidePage::Bookmarks;
        return SidePage::Other;
    };
    setup.textSlot = [this](const QString& slot) -> QString {
        return textSlot(slot);
    };
    setup.notebookCaption = [this]() -> QString {
        return libraryCommands_->notebookCaption();
    };
    setup.notesView = notePages_.notesView;
    setup.diaryView = notePages_.diaryView;
    setup.bookmarkView = bookmarkSide_->view();
    setup.notes = &library_->notes();
    setup.diary = &library_->diary();
    setup.bookmarks = &library_->bookmarks();
    setup.lifecycle = &library_->lifecycle();
    setup.dialogs = dialogs_;
    setup.language = &language_;
    setup.settings = &settings_;
    treeCommands_ = std::make_unique<NoteTreeCommands>(std::move(setup));
    connect(treeCommands_.get(), &NoteTreeCommands::noteCountTextChanged, status_.panels[4],
            &QLabel::setText);
}

void MainWindow::FormCreate() {
    library_->lifecycle().setBusy(false);
    client_.pages->setCurrentWidget(findChild<QWidget*>(QStringLiteral("TabSheetBJ")));
    setAcceptDrops(true);
    for (const char* name : {"GKshow", "BJShowXKu", "BJListXuHao", "ChgJM", "SelBJDefBJ"})
        action(QLatin1String(name))->setVisible(false);
    for (const char* name : {"TabSheetRJ", "TabSheetGX", "TabSheetYY"})
        client_.pages->setTabVisible(client_.pages->indexOf(findChild<QWidget*>(QLatin1String(name))), false);
}

QMenu* MainWindow::menu(const QString& name) const {
    return findChild<QMenu*>(name);
}

QString MainWindow::textSlot(const QString& name) const {
    const QAction* slot = findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
    return slot ? slot->statusTip() : QString();
}

void MainWindow::applyTitle() {
    applicationTitle_ = LanguageText(languagePath_).text(QStringLiteral("CAP"), QStringLiteral("cap"));
    const Result<QString> edition = WordList::forProgram(paths_).line(WordList::kTitleLine);
    if (edition)
        applicationTitle_ += edition.value();
    else
        qWarning("The title goes without its edition: %s", qPrintable(edition.error().text()));
    QCoreApplication::setApplicationName(applicationTitle_.isEmpty() ? QStringLiteral("ZelkorNoteBook")
                                                                     : applicationTitle_);
    resetCaption();
    tray_->setToolTip(windowTitle());
}

void MainWindow::resetCaption() {
    setWindowTitle((applicationTitle_ + QLatin1Char(' ') + QLatin1String(VersionText)).trimmed());
}

void MainWindow::applyLanguage() {
    zk::applyLanguage(this, languagePath_);
    applyMainWindowTexts(*this, LanguageText(languagePath_));
}

void MainWindow::fillFontBox() {
    auto* fontBox = findChild<QFontComboBox*>(QStringLiteral("cb_Font"));
    const int index = fontBox->findText(state_.defaultFont, Qt::MatchFixedString);
    state_.defaultFontInstalled = index >= 0;
    if (index >= 0)
        fontBox->setCurrentIndex(index);
    else
        fontBox->setCurrentFont(font());
}

void MainWindow::setVisible(bool visible) {
    // The first-show work runs before the window maps, so that stay-on-top is set without a second show.
    if (visible && !firstShowDone_) {
        firstShowDone_ = true;
        FormShow();
    }
    QMainWindow::setVisible(visible);
}

void MainWindow::FormShow() {
    platform_->openWithShell(paths_.programDir() + QStringLiteral("TesmarIntro.exe"), QStringLiteral("1 0"));
    const AppSettings settings = AppSettings::readAll(settings_, paths_.backgroundDir());
    applyFirstShowSettings(settings);
    loadSideStores();
    Q_EMIT firstShown(settings);
    if (settings.updateCheckDue(QDateTime::currentDateTime()))
        Q_EMIT updateCheckDue();
}

void MainWindow::applyFirstShowSettings(const AppSettings& settings) {
    action(QStringLiteral("AcerC"))->setChecked(settings.plainFrame);
    action(QStringLiteral("BJEdit"))->setChecked(settings.notesEditable);
    action(QStringLiteral("BJWindowsM"))->setChecked(settings.multipleWindows);
    action(QStringLiteral("GKMax"))->setChecked(settings.libraryEnlarged);
    action(QStringLiteral("GKshow"))->setChecked(settings.libraryShown);
    action(QStringLiteral("ShowSave"))->setChecked(settings.askBeforeSaving);
    action(QStringLiteral("TOP"))->setChecked(settings.stayOnTop);
    setWindowFlag(Qt::WindowStaysOnTopHint, settings.stayOnTop);
    // The small library is always shown once the first show is done, whatever was stored.
    action(QStringLiteral("BJShowXKu"))->setChecked(true);

    state_.textMargins = QMargins(settings.editorMarginLeft, settings.editorMarginTop,
                                  settings.editorMarginRight, settings.editorMarginBottom);
    state_.printMargins = QMargins(settings.printMarginLeft, settings.printMarginTop,
                                   settings.printMarginRight, settings.printMarginBottom);
    state_.lineSpacing = settings.lineSpacing;
    state_.printBackground = settings.printBackground == 1;
    state_.defaultFont = settings.defaultFont;
    state_.defaultFontSize = settings.defaultFontSize;
}

void MainWindow::loadSideStores() {
    if (libraryStart_ != LibraryCommands::Start::Opened)
        return;
    QList<Error> problems = libraryCommands_->startNotices();
    if (const Status diary = library_->loadDiary(); !diary)
        problems.append(diary.error());
    if (const QString bookmarks = bookmarkSide_->loadAtStart(); !bookmarks.isEmpty())
        problems.append(Error{bookmarks, {}});
    treeCommands_->goForward();
    if (problems.isEmpty())
        return;
    // Said once the window is up, so the message has the window to stand in front of.
    QStringList lines;
    for (const Error& problem : problems)
        lines.append(problem.text());
    QTimer::singleShot(0, this,
                       [this, text = lines.join(QLatin1Char('\n'))]() -> void { dialogs_->showInfo(text); });
}

void MainWindow::saveAllEditors() {
    // Saving may close or open editor windows, so the list is read again for every step.
    for (int i = 0; i < client_.mdiArea->subWindowList().size(); ++i) {
        QMdiSubWindow* editor = client_.mdiArea->subWindowList().at(i);
        state_.explicitSave = true;
        Q_EMIT saveEditorRequested(editor);
        state_.explicitSave = false;
    }
}

void MainWindow::exitProgram() {
    close();
}

void MainWindow::endSession() {
    // Unchecked without a click, so the stored preference stays as the user left it.
    action(QStringLiteral("ShowSave"))->setChecked(false);
    saveAllEditors();
}

void MainWindow::handleCopyData(const QString& text) {
    switch (classifyCopyData(text)) {
    case CopyDataKind::OpenFile:
        restoreFromTray();
        pumpMessages(1);
        Q_EMIT fileHandedOver(text);
        break;
    case CopyDataKind::Close:
        // The updater (or the user's "close") must not be held up by save questions.
        action(QStringLiteral("ShowSave"))->setChecked(false);
        exitProgram();
        break;
    case CopyDataKind::Ignore:
        break;
    }
}

void MainWindow::restoreFromTray() {
    state_.inTray = false;
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void MainWindow::minimiseToTray() {
    if (!tray_->isAvailable()) {
        showMinimized();
        return;
    }
    state_.inTray = true;
    hide();
}

bool MainWindow::event(QEvent* event) {
    // Hints go to the last status panel instead of covering the whole status bar.
    if (event->type() == QEvent::StatusTip) {
        status_.panels.back()->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    Q_EMIT filesDropped(files);
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized() && tray_->isAvailable()) {
        // Minimising puts the program in the tray; hiding must wait until the state change is done.
        QTimer::singleShot(0, this, &MainWindow::minimiseToTray);
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    saveAllEditors();
    event->accept();
    Q_EMIT closed();
}

} // namespace zk
