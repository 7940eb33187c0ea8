/*
 * Builds the main window and its sides. The menus, tool bars, client area and status area come
 * first, then the library and its commands, the note tree commands and each side, each given a
 * setup struct that points at members of this window. The library is opened at the end of the
 * constructor; any result other than Opened returns early, and libraryStart_ is checked again on
 * first show and on close. The first-show work runs from setVisible before the window maps. The
 * destructor removes sync, the editor windows and the commands in an order that keeps alive the
 * stores they use.
 */
#include "app/MainWindow.h"

#include "app/ActionIcons.h"
#include "app/ActionNames.h"
#include "app/BookmarkSide.h"
#include "app/BundleSide.h"
#include "app/CaptureSide.h"
#include "app/CopyDataCommand.h"
#include "app/DocumentSide.h"
#include "app/EditorSide.h"
#include "app/FrameCommands.h"
#include "app/LanguageExtras.h"
#include "app/LinkSide.h"
#include "app/LookSide.h"
#include "app/MenuLayout.h"
#include "app/NotebookSide.h"
#include "app/PictureSide.h"
#include "app/PrintSide.h"
#include "app/ProgramVersion.h"
#include "app/ScheduleSide.h"
#include "app/SearchSide.h"
#include "app/SharedKeys.h"
#include "app/SpeechSide.h"
#include "app/SyncSide.h"
#include "app/ToolBars.h"
#include "app/TrashSide.h"
#include "app/TrayController.h"
#include "app/UpdateSide.h"
#include "app/WelcomeNote.h"
#include "app/WindowSize.h"
#include "app/WindowStacking.h"
#include "common/AppSettings.h"
#include "common/LanguageText.h"
#include "common/MessageText.h"
#include "common/PumpMessages.h"
#include "editor/window/EditorArea.h"
#include "editor/window/HistoryCommands.h"
#include "panels/bookmarks/window/BookmarkTreeView.h"
#include "panels/schedule/LunarCalendar.h"
#include "panels/search/window/SearchPanel.h"
#include "platform/Platform.h"
#include "store/LibraryWorkspace.h"
#include "store/Lifecycle.h"
#include "store/NoteTreeModel.h"
#include "store/Notebook.h"
#include "store/WordList.h"
#include "ui/ApplyLanguage.h"
#include "ui/WidgetDialogs.h"
#include "ui/tree/NoteTreeCommands.h"
#include "ui/tree/NoteTreeView.h"

#include <QApplication>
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
#include <QTreeWidget>
#include <QUrl>

namespace zk {

// WidgetDialogs are made only when the setup brings no dialogs. dialogs_ then points at them,
// otherwise at the setup's own.
MainWindow::MainWindow(const MainWindowSetup& setup, QWidget* parent)
    : QMainWindow(parent), paths_(setup.programDir), languagePath_(setup.languagePath),
      readmeName_(setup.readmeName), settings_(paths_.settingsPath(), setup.languagePath),
      histories_(settings_), language_(setup.languagePath), platform_(setup.platform),
      ownDialogs_(setup.dialogs ? nullptr : std::make_unique<WidgetDialogs>(setup.languagePath, this)),
      dialogs_(setup.dialogs ? setup.dialogs : ownDialogs_.get()), actions_(this) {
    // platform_ is used throughout without further checks.
    Q_ASSERT(platform_);
    setObjectName(QStringLiteral("ZelkorNoteM"));
    setWindowIcon(programIcon());
    setDockOptions(QMainWindow::AnimatedDocks);

    menus_ = buildMenus(*this, actions_, textSlots_);
    toolBar_ = buildToolBars(*this, actions_);
    client_ = buildClientArea(*this);
    status_ = buildStatusArea(*this);
    // Notices write to the status hints panel, so the status area must be built first.
    notices_ = std::make_unique<StatusNotices>(status_.hints, &language_);
    // Without a primary screen the window keeps its default geometry.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(centredWindowRect(screen->availableGeometry()));

    // The tray stays hidden until the library has opened; the last line of the constructor shows
    // it.
    tray_ = new TrayController(*menus_.trayPopup, this);
    connect(tray_, &TrayController::clicked, this, &MainWindow::toggleFromTray);
    connect(action(actions::ACloseCX), &QAction::triggered, this, &MainWindow::exitProgram);
    FrameSetup frame;
    frame.frame = this;
    frame.actions = &actions_;
    frame.client = &client_;
    frame.hints = status_.hints;
    frame.banner = toolBar_.banner;
    frame.settings = &settings_;
    frame.platform = platform_;
    frame.dialogs = dialogs_;
    frame.language = &language_;
    frame.programDir = paths_.programDir();
    frame.readmePath = paths_.programDir() + readmeName_;
    frame.dialogs = dialogs_;
    frame.notices = notices_.get();
    frame.saveAllEditors = [this]() -> void {
        saveAllEditors();
    };
    // FrameCommands lives as this window's child, and no pointer to it is kept.
    new FrameCommands(std::move(frame), this);

    // The Windows1 item mirrors whether the platform starts this executable with the system.
    action(actions::Windows1)
        ->setChecked(platform_->startsWithSystem(QCoreApplication::applicationFilePath()));

    scopeSharedKeys(actions_);
    giveWindowKeys(*this, actions_);
    notePages_ = buildNotePages(client_, menus_, actions_);
    // The order below matters. The tree commands take the notebook caption from libraryCommands_,
    // createSides passes treeCommands_ to several sides, and connectNotices needs editorSide_.
    library_ = std::make_unique<LibraryWorkspace>(paths_);
    LibraryCommandsSetup library;
    library.library = library_.get();
    library.notebookTabs = notePages_.notebookTabs;
    library.notebookPopup = menus_.notebookPopup;
    library.actions = &actions_;
    library.client = &client_;
    library.dialogs = dialogs_;
    library.language = &language_;
    library.histories = &histories_;
    libraryCommands_ = new LibraryCommands(std::move(library), this);
    createTreeCommands();
    createSides();
    connectNotices();

    // The library is opened between the language and the font list; its password prompt may end the
    // program before the window ever shows.
    applyTitle();
    applyLanguage();
    libraryStart_ = libraryCommands_->startLibrary();
    // On Refused, WrongPassword or Failed the font box stays unfilled and the tray hidden.
    // libraryStart_ still tells runFirstShow, loadSideStores and closeEvent to skip the library
    // work.
    if (libraryStart_ != LibraryCommands::Start::Opened)
        return;
    // The font comes from default settings here. runFirstShow later replaces it with the stored
    // one.
    state_.defaultFont = AppSettings().defaultFont;
    fillFontBox();
    tray_->setVisible(true);
}

MainWindow::~MainWindow() {
    // A running sync works in the library's files, which go with the members; it ends first.
    delete syncSide_;
    // Editor windows, commands and trees refer to the editor side and the stores, which go with the members;
    // the widgets would go later.
    qDeleteAll(client_.mdiArea->subWindowList());
    editorSide_.reset();
    treeCommands_.reset();
    delete libraryCommands_;
    // The note and diary views go now, before library_, whose stores they show.
    delete notePages_.notesView;
    delete notePages_.diaryView;
}

void MainWindow::createSides() {
    EditorSideSetup editors;
    editors.actions = &actions_;
    editors.textSlots = &textSlots_;
    editors.client = &client_;
    editors.notePages = &notePages_;
    editors.status = &status_;
    editors.toolBar = &toolBar_;
    editors.state = &state_;
    editors.paths = &paths_;
    editors.library = library_.get();
    editors.trees = treeCommands_.get();
    editors.dialogs = dialogs_;
    editors.language = &language_;
    editors.notebookCaption = [this]() -> QString {
        return libraryCommands_->notebookCaption();
    };
    editors.resetMainCaption = [this]() -> void {
        resetCaption();
    };
    editors.saveAllEditors = [this]() -> void {
        saveAllEditors();
    };
    // The editor side has no parent. Its unique_ptr lets the destructor reset it at a chosen
    // point.
    editorSide_ = std::make_unique<EditorSide>(std::move(editors), nullptr);
    EditorArea& editorArea = editorSide_->area();
    // saveAllEditors emits this once for each sub-window, and the editor side does the saving.
    connect(this, &MainWindow::saveEditorRequested, editorSide_.get(), &EditorSide::saveEditorWindow);

    BookmarkSideSetup bookmarks;
    bookmarks.view = notePages_.bookmarkView;
    bookmarks.client = &client_;
    bookmarks.actions = &actions_;
    bookmarks.hints = status_.hints;
    bookmarks.storePath = paths_.bookmarkPath();
    bookmarks.library = library_.get();
    bookmarks.trees = treeCommands_.get();
    bookmarks.editors = &editorArea;
    bookmarks.dialogs = dialogs_;
    bookmarks.language = &language_;
    bookmarkSide_ = new BookmarkSide(std::move(bookmarks), this);
    // After a trash change the notebook tabs are rebuilt through the library commands, selecting
    // the given caption.
    auto* trash = new TrashSide(
        client_, *library_, *dialogs_, language_,
        [this](const QString& caption) -> Status { return libraryCommands_->refreshNotebookTabs(caption); },
        this);
    // The count panel asks the trash side for its count whenever it recounts. It shows the
    // notebook count text sent by the tree commands.
    auto* count = new NoteCountPanel(
        *status_.noteCount, language_, [trash]() -> int { return trash->trashedNotes(); }, this);
    connect(treeCommands_.get(), &NoteTreeCommands::noteCountTextChanged, count,
            &NoteCountPanel::showNotebookCount);
    connect(trash, &TrashSide::changed, count, &NoteCountPanel::recount);

    // The update side reads the window title when it needs it, so it always sees the current
    // caption.
    auto* updates = new UpdateSide(
        actions_, languagePath_, *platform_, settings_, *dialogs_,
        [this]() -> QString { return windowTitle(); }, this);
    connect(this, &MainWindow::updateCheckDue, updates, &UpdateSide::runWeeklyCheck);
    connect(this, &MainWindow::filesDropped, updates, &UpdateSide::takeDroppedPackage);
    new SpeechSide(actions_, editorArea, *platform_, paths_.programDir(), *dialogs_, language_, this);

    BundleSideSetup bundle;
    bundle.actions = &actions_;
    bundle.dialogParent = this;
    bundle.trees = treeCommands_.get();
    bundle.notesView = notePages_.notesView;
    bundle.status = &status_;
    bundle.library = library_.get();
    bundle.paths = &paths_;
    bundle.dialogs = dialogs_;
    bundle.language = &language_;
    bundle.languagePath = languagePath_;
    auto* bundles = new BundleSide(std::move(bundle), this);

    PrintSideSetup printing;
    printing.actions = &actions_;
    printing.editors = &editorArea;
    printing.sizeBox = toolBar_.sizeBox;
    printing.state = &state_;
    printing.settings = &settings_;
    printing.dialogs = dialogs_;
    printing.language = &language_;
    new PrintSide(std::move(printing), this);

    PictureSideSetup picture;
    picture.actions = &actions_;
    picture.editors = &editorArea;
    picture.client = &client_;
    picture.library = library_.get();
    picture.paths = &paths_;
    picture.settings = &settings_;
    picture.dialogs = dialogs_;
    picture.platform = platform_;
    picture.language = &language_;
    auto* pictures = new PictureSide(std::move(picture), this);

    SearchSideSetup search;
    search.page = client_.searchPage;
    search.notesView = notePages_.notesView;
    search.trees = treeCommands_.get();
    search.editors = &editorArea;
    search.status = &status_;
    search.library = library_.get();
    search.paths = &paths_;
    search.histories = &histories_;
    search.settings = &settings_;
    search.dialogs = dialogs_;
    search.language = &language_;
    searchSide_ = new SearchSide(std::move(search), this);

    // After the search side: a hit's note opens before its find box does.
    LinkSideSetup links;
    links.actions = &actions_;
    links.editors = &editorArea;
    links.searchPanel = &searchSide_->panel();
    links.histories = &histories_;
    links.dialogs = dialogs_;
    links.platform = platform_;
    links.language = &language_;
    // A replace-all first keeps the editor's text as a version through the history commands. A
    // false return from them stops the replacement.
    links.beforeReplaceAll = [history = &editorSide_->historyCommands()](NoteEditorWindow& editor) -> bool {
        return history->keepBeforeReplaceAll(editor);
    };
    new LinkSide(std::move(links), this);

    new ScheduleSide(client_, LunarCalendar::tablePath(paths_), languagePath_, *dialogs_, this);

    NotebookSideSetup notebooks;
    notebooks.actions = &actions_;
    notebooks.notebookPopup = menus_.notebookPopup;
    notebooks.notebookTabs = notePages_.notebookTabs;
    notebooks.client = &client_;
    notebooks.textSlots = &textSlots_;
    notebooks.libraryCommands = libraryCommands_;
    notebooks.trees = treeCommands_.get();
    notebooks.editors = &editorArea;
    notebooks.commands.library = library_.get();
    notebooks.commands.settings = &settings_;
    notebooks.commands.dialogs = dialogs_;
    notebooks.commands.language = &language_;
    new NotebookSide(std::move(notebooks), this);

    LookSideSetup looks;
    looks.actions = &actions_;
    looks.dialogParent = this;
    looks.client = &client_;
    looks.notePages = &notePages_;
    looks.bookmarkView = notePages_.bookmarkView;
    looks.searchHits = searchSide_->panel().hitTree();
    looks.editors = &editorArea;
    looks.pictures = pictures;
    looks.library = library_.get();
    looks.paths = &paths_;
    looks.settings = &settings_;
    looks.dialogs = dialogs_;
    looks.language = &language_;
    // firstShown carries the settings, and showFirstTime ignores them. A notebook opening
    // re-applies the notebook background.
    auto* looksSide = new LookSide(std::move(looks), this);
    connect(this, &MainWindow::firstShown, looksSide, &LookSide::showFirstTime);
    connect(libraryCommands_, &LibraryCommands::notebookOpened, looksSide, &LookSide::showNotebookBackground);

    connectCaptureCommands(actions_, *platform_, paths_.programDir(), *notices_, *this);

    DocumentSideSetup documents;
    documents.actions = &actions_;
    documents.dialogParent = this;
    documents.textSlots = &textSlots_;
    documents.status = &status_;
    documents.trees = treeCommands_.get();
    documents.notesView = notePages_.notesView;
    documents.editors = &editorArea;
    documents.library = library_.get();
    documents.paths = &paths_;
    documents.dialogs = dialogs_;
    documents.language = &language_;
    // Bundles taken in by the document side go through the bundle side's import.
    documents.importBundle = [bundles](const QString& path) -> Status {
        return bundles->importBundle(path);
    };
    auto* documentSide = new DocumentSide(std::move(documents), this);
    // A drop reaches both the update side and the document side, in the order connected.
    connect(this, &MainWindow::filesDropped, documentSide, &DocumentSide::takeInDropped);
    connect(this, &MainWindow::fileHandedOver, documentSide, &DocumentSide::takeInHandedOver);

    SyncSideSetup sync;
    sync.window = this;
    sync.actions = &actions_;
    sync.client = &client_;
    sync.notesView = notePages_.notesView;
    sync.library = library_.get();
    sync.libraryCommands = libraryCommands_;
    sync.trees = treeCommands_.get();
    sync.editors = &editorArea;
    sync.paths = &paths_;
    sync.dialogs = dialogs_;
    sync.language = &language_;
    sync.notices = notices_.get();
    sync.saveAllEditors = [this]() -> void {
        saveAllEditors();
    };
    // The sync side is kept because the destructor deletes it first, and first show and close call
    // it.
    syncSide_ = new SyncSide(std::move(sync), this);
}

void MainWindow::createTreeCommands() {
    NoteTreeSetup setup;
    setup.actions = {
        actions_[actions::BJLisAdd],   actions_[actions::BJLisAddSame], actions_[actions::NewBJBut],
        actions_[actions::BJchongMM],  actions_[actions::BJdel],        actions_[actions::BJup],
        actions_[actions::BListSave],  actions_[actions::BJEdit],       actions_[actions::BJSeAll],
        actions_[actions::BJFanSe],    actions_[actions::BJUnSe],       actions_[actions::BJListSize],
        actions_[actions::BJListTime], actions_[actions::BJListXuHao],  actions_[actions::BJShJi],
        actions_[actions::BJShang],    actions_[actions::BJXia],        actions_[actions::BJHouTui],
        actions_[actions::BJQianJing], actions_[actions::SQnew]};
    // While a search hit is opening, the tree commands are told the notes page is active.
    setup.activePage = [this]() -> SidePage {
        // A search hit opens through the note tree while the search page stays in front.
        if (searchSide_ && searchSide_->openingHit())
            return SidePage::Notes;
        return currentSidePage(client_);
    };
    setup.notesPrefix = [this]() -> QString {
        return textSlots_.text(TextSlot::NotesPrefix);
    };
    setup.diaryPrefix = [this]() -> QString {
        return textSlots_.text(TextSlot::DiaryPrefix);
    };
    setup.notebookCaption = [this]() -> QString {
        return libraryCommands_->notebookCaption();
    };
    setup.notesView = notePages_.notesView;
    setup.diaryView = notePages_.diaryView;
    setup.bookmarkView = notePages_.bookmarkView;
    // The stores are passed by address, so library_ must outlive treeCommands_, which the
    // destructor keeps.
    setup.notes = &library_->notes();
    setup.diary = &library_->diary();
    setup.bookmarks = &library_->bookmarks();
    setup.lifecycle = &library_->lifecycle();
    setup.dialogs = dialogs_;
    setup.language = &language_;
    setup.settings = &settings_;
    treeCommands_ = std::make_unique<NoteTreeCommands>(std::move(setup));
}

void MainWindow::prepareStart() {
    // Clears the lifecycle's busy state, brings the notes page to the front and starts taking
    // drops.
    library_->lifecycle().setBusy(false);
    client_.pages->setCurrentWidget(client_.notesPage);
    setAcceptDrops(true);
    // These commands and the share and music pages are hidden, not removed.
    for (const ActionName name :
         {actions::GKshow, actions::BJShowXKu, actions::BJListXuHao, actions::ChgJM, actions::SelBJDefBJ})
        action(name)->setVisible(false);
    for (QWidget* page : {client_.sharePage, client_.musicPage})
        client_.pages->setTabVisible(client_.pages->indexOf(page), false);
    // The diary works and the read-me promises it, so its page is there unless the settings hide it.
    client_.pages->setTabVisible(client_.pages->indexOf(client_.diaryPage),
                                 AppSettings::readAll(settings_).diaryShown);
}

void MainWindow::connectNotices() {
    const StatusNotices* notices = notices_.get();
    EditorArea& editors = editorSide_->area();
    // Each notice uses a language key, with the given text as fallback.
    connect(&editors, &EditorArea::noteSaved, this, [notices](const QString& caption, const QString& size) {
        notices->show(notices->text("NoteSaved", QStringLiteral("已保存“%1”（%2）")).arg(caption, size));
    });
    connect(&editors, &EditorArea::readOnlyKeyRefused, this, [notices]() {
        notices->show("ReadOnlyKey", QStringLiteral("只读：按 F5 可以编辑"));
        // The refusal also beeps, so it is noticed even when the hints panel is not being watched.
        QApplication::beep();
    });
    connect(action(actions::BJEdit), &QAction::triggered, this, [notices](bool editable) {
        // BJEdit's checked state after the click tells which notice applies.
        if (editable)
            notices->show("ReadOnlyOff", QStringLiteral("笔记现在可以编辑"));
        else
            notices->show("ReadOnlyOn", QStringLiteral("笔记现在是只读的（按 F5 可以编辑）"));
    });
    notePages_.notesView->setEmptyHint(
        notices->text("TreeEmpty", QStringLiteral("还没有笔记：按 Ctrl+N 新建一篇")));
}

void MainWindow::welcomeAtFirstStart(const AppSettings& settings) {
    // The flag is written before anything else, and its write result is ignored. A failed welcome
    // is therefore not tried again at a later start.
    if (settings.welcomeGiven)
        return;
    // Whatever happens now, the welcome is a first start's: a library that has notes needs none.
    (void)AppSettings::writeFlag(settings_, AppSettings::Flag::WelcomeGiven, true);
    // Any node in the note tree means the library is not new, and no welcome note is added.
    if (library_->notes().tree().nodeCount() > 0)
        return;
    const Result<QString> id = addWelcomeNote(*library_, paths_, welcomeText(*notices_));
    if (!id) {
        notices_->show(
            failureText(&language_, "WelcomeErr", QStringLiteral("欢迎笔记没有写成。"), id.error()));
        return;
    }
    // On success the note is selected alone in the notes view and opened. On failure only a notice
    // says why.
    client_.pages->setCurrentWidget(client_.notesPage);
    notePages_.notesView->selectOnly(library_->notes().tree().findById(id.value()));
    treeCommands_->openFocusedNote();
}

void MainWindow::applyTitle() {
    // The title comes from the language file, and the edition line is appended when it can be
    // read. A failure is only logged.
    applicationTitle_ = LanguageText(languagePath_).text(QStringLiteral("CAP"), QStringLiteral("cap"));
    const Result<QString> edition = WordList::forProgram(paths_).line(WordList::kTitleLine);
    if (edition)
        applicationTitle_ += edition.value();
    else
        qWarning("The title goes without its edition: %s", qPrintable(edition.error().text()));
    // An empty title leaves the fixed application name in its place.
    QCoreApplication::setApplicationName(applicationTitle_.isEmpty() ? QStringLiteral("ZelkorNoteBook")
                                                                     : applicationTitle_);
    resetCaption();
    // The tray tooltip follows the caption resetCaption has just set.
    tray_->setToolTip(windowTitle());
}

void MainWindow::resetCaption() {
    // Trimming means an empty title gives a caption of just the version.
    setWindowTitle((applicationTitle_ + QLatin1Char(' ') + QLatin1String(kProgramVersion)).trimmed());
}

void MainWindow::applyLanguage() {
    zk::applyLanguage(this, languagePath_);
    applyMainWindowTexts(toolBar_, textSlots_, status_, client_, LanguageText(languagePath_));
}

void MainWindow::fillFontBox() {
    QFontComboBox* fontBox = toolBar_.fontBox;
    // MatchFixedString matches the name without regard to case. When no entry matches,
    // defaultFontInstalled becomes false and the box shows the window's font.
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
        runFirstShow();
    }
    QMainWindow::setVisible(visible);
}

void MainWindow::runFirstShow() {
    platform_->openWithShell(paths_.programDir() + QStringLiteral("TesmarIntro.exe"), QStringLiteral("1 0"));
    // The settings are read from the file at the first show, not kept from construction.
    const AppSettings settings = AppSettings::readAll(settings_, paths_.backgroundDir());
    applyFirstShowSettings(settings);
    loadSideStores();
    // firstShown goes out after the side stores have loaded, and the looks side sets the
    // backgrounds from it.
    Q_EMIT firstShown(settings);
    // After the looks: the welcome note shows over its tree's background like any other.
    if (libraryStart_ == LibraryCommands::Start::Opened) {
        welcomeAtFirstStart(settings);
        // Sync starts only for an opened library, and only after the welcome note.
        syncSide_->start();
    }
    // The update check is due by the stored settings compared with the current time.
    if (settings.updateCheckDue(QDateTime::currentDateTime()))
        Q_EMIT updateCheckDue();
}

void MainWindow::applyFirstShowSettings(const AppSettings& settings) {
    action(actions::AcerC)->setChecked(settings.plainFrame);
    action(actions::BJEdit)->setChecked(settings.notesEditable);
    action(actions::BJWindowsM)->setChecked(settings.multipleWindows);
    action(actions::GKMax)->setChecked(settings.libraryEnlarged);
    action(actions::GKshow)->setChecked(settings.libraryShown);
    action(actions::ShowSave)->setChecked(settings.askBeforeSaving);
    action(actions::TOP)->setChecked(settings.stayOnTop);
    setWindowFlag(Qt::WindowStaysOnTopHint, settings.stayOnTop);
    // The small library is always shown once the first show is done, whatever was stored.
    action(actions::BJShowXKu)->setChecked(true);

    state_.textMargins = QMargins(settings.editorMarginLeft, settings.editorMarginTop,
                                  settings.editorMarginRight, settings.editorMarginBottom);
    state_.printMargins = QMargins(settings.printMarginLeft, settings.printMarginTop,
                                   settings.printMarginRight, settings.printMarginBottom);
    state_.lineSpacing = settings.lineSpacing;
    // Only a stored 1 turns printing of backgrounds on. A stored 2, for example, leaves it off.
    state_.printBackground = settings.printBackground == 1;
    state_.defaultFont = settings.defaultFont;
    state_.defaultFontSize = settings.defaultFontSize;
}

void MainWindow::loadSideStores() {
    if (libraryStart_ != LibraryCommands::Start::Opened)
        return;
    // Diary and bookmark problems are appended to the library's start notices, and all are said
    // together.
    QList<Error> problems = libraryCommands_->startNotices();
    if (const Status diary = library_->openDiary(); !diary)
        problems.append(Error{
            failureText(&language_, "DiaryOpenErr", QStringLiteral("日记无法打开。"), diary.error()), {}});
    if (const QString bookmarks = bookmarkSide_->loadAtStart(); !bookmarks.isEmpty())
        problems.append(Error{bookmarks, {}});
    // Runs whether or not problems were found.
    treeCommands_->goForward();
    if (problems.isEmpty())
        return;
    // Said once the window is up, so the message has the window to stand in front of.
    QStringList lines;
    for (const Error& problem : problems)
        lines.append(problem.text());
    // Every problem goes on its own line in a single info dialog.
    QTimer::singleShot(0, this,
                       [this, text = lines.join(QLatin1Char('\n'))]() -> void { dialogs_->showInfo(text); });
}

// Each sub-window is handed to saveEditorRequested, and the editor side saves it.
void MainWindow::saveAllEditors() {
    // Saving may close or open editor windows, so the list is read again for every step.
    for (int i = 0; i < client_.mdiArea->subWindowList().size(); ++i)
        Q_EMIT saveEditorRequested(client_.mdiArea->subWindowList().at(i), true);
}

void MainWindow::exitProgram() {
    close();
}

void MainWindow::endSession() {
    // Unchecked without a click, so the stored preference stays as the user left it.
    action(actions::ShowSave)->setChecked(false);
    // With ShowSave unchecked, the save runs without asking.
    saveAllEditors();
}

void MainWindow::handleCopyData(const QString& text) {
    switch (classifyCopyData(text)) {
    case CopyDataKind::OpenFile:
        // The window comes out of the tray before fileHandedOver passes the file on to the
        // document side.
        restoreFromTray();
        pumpMessages(1);
        Q_EMIT fileHandedOver(text);
        break;
    case CopyDataKind::Close:
        // The updater (or the user's "close") must not be held up by save questions.
        action(actions::ShowSave)->setChecked(false);
        exitProgram();
        break;
    case CopyDataKind::Ignore:
        break;
    }
}

void MainWindow::restoreFromTray() {
    // inTray_ is cleared first, so the next tray click judges the window as shown.
    inTray_ = false;
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void MainWindow::toggleFromTray() {
    // A hidden, tray-held or minimised window is restored. A shown window that is covered is
    // raised. Otherwise it goes to the tray. When isWindowCovered gives no answer, an inactive
    // window counts as covered.
    if (inTray_ || !isVisible() || isMinimized()) {
        restoreFromTray();
    } else if (isWindowCovered(*this).value_or(!isActiveWindow())) {
        // Partly hidden behind other windows: a click brings it forward rather than away. A display that does
        // not tell the stacking order leaves "not the active window" as the best guess.
        raise();
        activateWindow();
    } else {
        minimiseToTray();
    }
}

void MainWindow::minimiseToTray() {
    // Without a tray the window minimises as usual, and inTray_ stays false.
    if (!tray_->isAvailable()) {
        showMinimized();
        return;
    }
    inTray_ = true;
    hide();
}

bool MainWindow::event(QEvent* event) {
    // Hints go to the last status panel instead of covering the whole status bar.
    if (event->type() == QEvent::StatusTip) {
        // An empty tip clears the hints panel.
        status_.hints->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags that carry URLs are accepted. dropEvent then keeps only the local files among
    // them.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    // A drop of only non-local URLs is not accepted and emits nothing.
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    Q_EMIT filesDropped(files);
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Without a tray, minimising leaves the window minimised in the usual way.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && tray_->isAvailable()) {
        // Minimising puts the program in the tray; hiding must wait until the state change is done.
        QTimer::singleShot(0, this, &MainWindow::minimiseToTray);
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Editors are saved before sync finishes. The close is always accepted, and closed is emitted
    // last.
    saveAllEditors();
    if (libraryStart_ == LibraryCommands::Start::Opened)
        syncSide_->finishBeforeClose();
    event->accept();
    Q_EMIT closed();
}

} // namespace zk
