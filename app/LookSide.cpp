#include "app/LookSide.h"

#include "app/EditorSide.h"
#include "app/MainWindow.h"
#include "app/PictureSide.h"
#include "app/SearchSide.h"
#include "common/AppSettings.h"
#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "editor/window/EditorArea.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"
#include "ui/looks/BackgroundCommands.h"
#include "ui/looks/LookFiles.h"
#include "ui/looks/LookManager.h"
#include "ui/tree/NoteTreeView.h"

#include <QAction>
#include <QFileDialog>
#include <QGuiApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace zk {

LookSide::LookSide(MainWindow& window, const LanguageText& language) : QObject(&window), window_(window) {
    const AppPaths& paths = window.paths();
    looks_ = std::make_unique<LookManager>(LookSetup{paths.systemDir() + QStringLiteral("WDList/"),
                                                     &window.dialogs(), &language, &window.settingsFile()});
    const AppSettings settings = AppSettings::readAll(window.settingsFile(), paths.backgroundDir());
    startProblem_ = looks_->applyAtStart(settings.lookId, settings.plainFrame);

    BackgroundSetup setup;
    setup.activePage = [&window]() -> SidePage {
        return currentSidePage(*window.clientArea().pages);
    };
    setup.notebookId = [&window]() -> QString {
        return window.state().openNotebookId;
    };
    setup.keyboardModifiers = &QGuiApplication::queryKeyboardModifiers;
    setup.choosePicture = [&window](const QString& title, const QString& folder) -> QString {
        return QFileDialog::getOpenFileName(&window, title, folder,
                                            QStringLiteral("*.JPG,*.GIF,*.PNG,*.BMP,*.DIB "
                                                           "(*.jpg *.jpeg *.gif *.png *.bmp *.dib)"));
    };
    setup.editors = [&window]() -> QList<EditorBackgroundTarget> {
        QList<EditorBackgroundTarget> targets;
        for (NoteEditorWindow* editor : window.editorSide().area().editors())
            targets.append({editor->notebookId(), editor->kind() == NoteEditorWindow::Kind::Diary,
                            editor->editor()->document()});
        return targets;
    };
    setup.title = language.text(QStringLiteral("CAP"), QStringLiteral("ABJallT"));
    setup.backgroundDir = paths.backgroundDir();
    setup.wallListDir = paths.systemDir() + QStringLiteral("WallList/");
    setup.notesView = window.notePages().notesView;
    setup.diaryView = window.notePages().diaryView;
    setup.settings = &window.settingsFile();
    setup.dialogs = &window.dialogs();
    backgrounds_ = std::make_unique<BackgroundCommands>(std::move(setup));

    connectLookMenu();
    connectBackgrounds();
    connect(&window, &MainWindow::firstShown, this, [this]() -> void {
        backgrounds_->applyNotebookBackground(true);
        backgrounds_->applyDiaryBackground();
        showStartProblem();
    });
}

LookSide::~LookSide() = default;

void LookSide::connectLookMenu() {
    for (int look = kPlainLook; look <= kLastLook; ++look) {
        QAction* item = window_.action(QStringLiteral("JM%1").arg(look));
        item->setChecked(look == looks_->currentLook());
        connect(item, &QAction::triggered, this, [this, item]() -> void {
            looks_->chooseLook(item->objectName());
            item->setChecked(true);
        });
        item->setEnabled(true);
    }
    connect(looks_.get(), &LookManager::lookChanged, this,
            [this](int look) -> void { window_.action(QStringLiteral("JM%1").arg(look))->setChecked(true); });
    QAction* borders = window_.action(QStringLiteral("AcerC"));
    connect(borders, &QAction::triggered, looks_.get(), &LookManager::setPlainBorders);
    borders->setEnabled(true);
}

void LookSide::connectBackgrounds() {
    const std::pair<const char*, void (BackgroundCommands::*)()> handlers[] = {
        {"ABJall", &BackgroundCommands::chooseBackground},
        {"AResBJ", &BackgroundCommands::restoreDefaultBackground},
    };
    for (const auto& [name, handler] : handlers) {
        QAction* command = window_.action(QLatin1String(name));
        connect(command, &QAction::triggered, backgrounds_.get(), handler);
        command->setEnabled(true);
    }
    // The picture viewer's "use as background" is built before the looks and only stores the picture.
    if (auto* pictures = window_.findChild<PictureSide*>()) {
        connect(pictures, &PictureSide::backgroundChosen, backgrounds_.get(),
                [this](bool diary, const QString& picture) -> void {
                    backgrounds_->applyBackground(
                        false, diary ? BackgroundScope::Diary : BackgroundScope::Notebook, picture);
                });
    }
    if (auto* bookmarks = window_.findChild<QAbstractItemView*>(QStringLiteral("TreeSQ")))
        backgrounds_->addCopyingView(bookmarks);
    if (auto* hits = window_.findChild<QAbstractItemView*>(QStringLiteral("TreeSS")))
        backgrounds_->addCopyingView(hits);
    connect(window_.clientArea().pages, &QTabWidget::currentChanged, backgrounds_.get(),
            &BackgroundCommands::copyToSideTrees);
    // Queued: the notebook is opened by the tab change itself, which must be done first.
    connect(
        window_.notePages().notebookTabs, &QTabBar::currentChanged, backgrounds_.get(),
        [this]() -> void { backgrounds_->applyNotebookBackground(true); }, Qt::QueuedConnection);
}

void LookSide::showStartProblem() {
    if (startProblem_.isEmpty())
        return;
    // Said once the window is up, so the message has the window to stand in front of.
    QTimer::singleShot(0, this, [this, text = startProblem_]() -> void { window_.dialogs().showInfo(text); });
    startProblem_.clear();
}

} // namespace zk
