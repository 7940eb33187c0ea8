/*
 * Builds the look manager and the background commands, applies the stored look at construction,
 * and connects the look menu, the border option and the background commands. The look manager is
 * made first, so its start result and current look exist before the menu items are checked. The
 * background commands get callbacks rather than values for the active side page, the open
 * notebook, the keyboard modifiers, the picture choice and the editor list, so each is read when a
 * command runs. A look change re-applies the notebook and diary backgrounds. A problem from the
 * start look is kept and said once by showFirstTime.
 */
#include "app/LookSide.h"

#include "app/ActionNames.h"
#include "app/ActionSet.h"
#include "app/NotePages.h"
#include "app/PictureSide.h"
#include "app/SidePanel.h"
#include "common/AppPaths.h"
#include "common/AppSettings.h"
#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "editor/window/EditorArea.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"
#include "store/LibraryWorkspace.h"
#include "ui/looks/BackgroundCommands.h"
#include "ui/looks/LookFiles.h"
#include "ui/looks/LookManager.h"
#include "ui/tree/NoteTreeView.h"

#include <QAction>
#include <QFileDialog>
#include <QGuiApplication>
#include <QTabWidget>
#include <QTimer>
#include <iterator>

namespace zk {

namespace {

// The look menu's items by look number: `JM0` is the system look, `JM1` to `JM4` the looks of the program.
ActionName lookItem(int look) {
    // The table is indexed directly by look number, so look 2 gives JM2. The static_assert keeps
    // it at one entry for each look from 0 to kLastLook.
    constexpr ActionName kItems[] = {actions::JM0, actions::JM1, actions::JM2, actions::JM3, actions::JM4};
    static_assert(std::size(kItems) == kLastLook + 1);
    Q_ASSERT(look >= kPlainLook && look <= kLastLook);
    return kItems[look];
}

} // namespace

LookSide::LookSide(LookSideSetup setup, QObject* parent) : QObject(parent), dialogs_(*setup.dialogs) {
    // Everything below dereferences these setup pointers without checks.
    Q_ASSERT(setup.actions && setup.dialogParent && setup.client && setup.notePages && setup.bookmarkView &&
             setup.searchHits && setup.editors && setup.pictures && setup.library && setup.paths &&
             setup.settings && setup.language);
    const AppPaths& paths = *setup.paths;
    const SettingsFile& settingsFile = *setup.settings;
    looks_ = std::make_unique<LookManager>(
        LookSetup{paths.systemDir() + QStringLiteral("WDList/"), &dialogs_, setup.language, &settingsFile});
    const AppSettings settings = AppSettings::readAll(settingsFile, paths.backgroundDir());
    // Holds the text of what went wrong applying the stored look and frame, or stays empty. It is
    // said later by showFirstTime, once a window exists.
    startProblem_ = looks_->applyAtStart(settings.lookId, settings.plainFrame);

    BackgroundSetup backgrounds;
    // Each callback captures a setup pointer by value, because setup is gone after construction.
    // The objects themselves must outlive the side.
    backgrounds.activePage = [client = setup.client]() -> SidePage {
        return currentSidePage(*client);
    };
    backgrounds.notebookId = [library = setup.library]() -> QString {
        return library->openNotebookId();
    };
    backgrounds.keyboardModifiers = &QGuiApplication::queryKeyboardModifiers;
    backgrounds.choosePicture = [parent = setup.dialogParent](const QString& title,
                                                              const QString& folder) -> QString {
        return QFileDialog::getOpenFileName(parent, title, folder,
                                            QStringLiteral("*.JPG,*.GIF,*.PNG,*.BMP,*.DIB "
                                                           "(*.jpg *.jpeg *.gif *.png *.bmp *.dib)"));
    };
    // The list is built anew on each call, so editor windows opened after construction are
    // included. Each target carries its notebook id, whether it is a diary window, and its
    // document.
    backgrounds.editors = [editors = setup.editors]() -> QList<EditorBackgroundTarget> {
        QList<EditorBackgroundTarget> targets;
        for (NoteEditorWindow* editor : editors->editors())
            targets.append({editor->notebookId(), editor->kind() == NoteEditorWindow::Kind::Diary,
                            editor->editor()->document()});
        return targets;
    };
    backgrounds.title = setup.language->text(QStringLiteral("CAP"), QStringLiteral("ABJallT"));
    backgrounds.backgroundDir = paths.backgroundDir();
    backgrounds.wallListDir = paths.systemDir() + QStringLiteral("WallList/");
    backgrounds.notesView = setup.notePages->notesView;
    backgrounds.diaryView = setup.notePages->diaryView;
    backgrounds.settings = &settingsFile;
    backgrounds.dialogs = &dialogs_;
    backgrounds.language = setup.language;
    backgrounds_ = std::make_unique<BackgroundCommands>(std::move(backgrounds));

    connectLookMenu(*setup.actions);
    connectBackgrounds(setup);
}

LookSide::~LookSide() = default;

void LookSide::connectLookMenu(const ActionSet& actionSet) {
    for (int look = kPlainLook; look <= kLastLook; ++look) {
        QAction* item = actionSet[lookItem(look)];
        // Only the item of the current look starts checked.
        item->setChecked(look == looks_->currentLook());
        // The look is chosen by the item's object name, not by its number. The clicked item is
        // then checked.
        connect(item, &QAction::triggered, this, [this, item]() -> void {
            looks_->chooseLook(item->objectName());
            item->setChecked(true);
        });
        item->setEnabled(true);
    }
    // A look changed by any path checks its menu item. The lambda keeps a pointer to actionSet,
    // which must outlive the side.
    connect(looks_.get(), &LookManager::lookChanged, this,
            [actionSet = &actionSet](int look) -> void { (*actionSet)[lookItem(look)]->setChecked(true); });
    // A dark look dims the pictures and a light one shows them as they are: the trees and editors follow.
    connect(looks_.get(), &LookManager::lookChanged, this, [this]() -> void {
        // Called with false here, whereas a notebook opening and the first show call it with true.
        backgrounds_->applyNotebookBackground(false);
        backgrounds_->applyDiaryBackground();
    });
    QAction* borders = actionSet[actions::AcerC];
    connect(borders, &QAction::triggered, looks_.get(), &LookManager::setPlainBorders);
    borders->setEnabled(true);
}

void LookSide::connectBackgrounds(const LookSideSetup& setup) {
    // Each pair ties a command to its handler. Both are connected and enabled in the loop below.
    const std::pair<ActionName, void (BackgroundCommands::*)()> handlers[] = {
        {actions::ABJall, &BackgroundCommands::chooseBackground},
        {actions::AResBJ, &BackgroundCommands::restoreDefaultBackground},
    };
    for (const auto& [name, handler] : handlers) {
        QAction* command = (*setup.actions)[name];
        connect(command, &QAction::triggered, backgrounds_.get(), handler);
        command->setEnabled(true);
    }
    // The picture viewer's "use as background" only stores the picture; the looks show it.
    connect(setup.pictures, &PictureSide::backgroundChosen, backgrounds_.get(),
            [this](bool diary, const QString& picture) -> void {
                // The viewer's diary flag picks the diary or notebook scope for the picture.
                backgrounds_->applyBackground(
                    false, diary ? BackgroundScope::Diary : BackgroundScope::Notebook, picture);
            });
    // These two trees show copies of the note tree's picture. The copies are refreshed each time
    // the client area changes page.
    backgrounds_->addCopyingView(setup.bookmarkView);
    backgrounds_->addCopyingView(setup.searchHits);
    connect(setup.client->pages, &QTabWidget::currentChanged, backgrounds_.get(),
            &BackgroundCommands::copyToSideTrees);
}

void LookSide::showNotebookBackground() {
    backgrounds_->applyNotebookBackground(true);
}

void LookSide::showFirstTime() {
    backgrounds_->applyNotebookBackground(true);
    backgrounds_->applyDiaryBackground();
    if (startProblem_.isEmpty())
        return;
    // Said once the window is up, so the message has the window to stand in front of.
    QTimer::singleShot(0, this, [this, text = startProblem_]() -> void { dialogs_.showInfo(text); });
    // Clearing means a later call still sets the backgrounds but says the problem no more.
    startProblem_.clear();
}

} // namespace zk
