/*
 * Builds the main window's picture commands and enables the two insert actions on them. The
 * constructor fills a PictureSetup with the editor area, language, dialogs, platform, three paths
 * under the system folder and the image editor named in the settings. It also adds a callback that
 * stores a picture chosen as a tree's background and then emits backgroundChosen. PictureCommands
 * takes over that setup, and the callback reaches back through the setup's pointers whenever it
 * runs.
 */
#include "app/PictureSide.h"

#include "app/ActionNames.h"
#include "app/ActionSet.h"
#include "app/SidePanel.h"
#include "common/AppPaths.h"
#include "common/AppSettings.h"
#include "common/Dialogs.h"
#include "common/MessageText.h"
#include "editor/window/PictureCommands.h"
#include "editor/window/SavePicture.h"
#include "store/LibraryWorkspace.h"
#include "ui/looks/Backgrounds.h"

#include <QAction>
#include <QTabWidget>

namespace zk {

PictureSide::PictureSide(PictureSideSetup setup, QObject* parent) : QObject(parent) {
    Q_ASSERT(setup.actions && setup.editors && setup.client && setup.library && setup.paths &&
             setup.settings && setup.dialogs && setup.platform && setup.language);
    const AppPaths& paths = *setup.paths;
    PictureSetup pictures;
    pictures.area = setup.editors;
    pictures.language = setup.language;
    pictures.dialogs = setup.dialogs;
    pictures.platform = setup.platform;
    pictures.emoticonDir = paths.systemDir() + QStringLiteral("PhizList/");
    pictures.backgroundDir = paths.systemDir() + QStringLiteral("WallList/100User/");
    pictures.wallpaperFile = paths.systemDir() + QStringLiteral("ZelkorNoteBook_WallPaper.bmp");
    pictures.imageEditor = imageEditorProgram(AppSettings::readAll(*setup.settings).imageEditor);
    // The lambda copies the setup, which holds only pointers. It therefore reads the shown page,
    // the open notebook and the settings as they are at the moment a background is chosen.
    pictures.applyBackground = [this, setup](const QString& picture) -> void {
        const QWidget* shown = setup.client->pages->currentWidget();
        // Only the notes and diary pages show a tree that can take the picture. On any other page
        // nothing is stored and no signal goes out.
        if (shown != setup.client->notesPage && shown != setup.client->diaryPage) {
            return;
        }
        const bool diary = shown == setup.client->diaryPage;
        // Shown for the open notebook, the picture is kept where that notebook finds it again when it next
        // opens: as the default picture, unless the notebook has one of its own, which it then replaces.
        const QString notebookId = setup.library->openNotebookId();
        const SettingsFile& settings = *setup.settings;
        const Backgrounds kept(settings, setup.paths->backgroundDir());
        // For example, when the open notebook already has its own picture, keptFor is its id, so
        // only that notebook's entry changes. When it has none, keptFor is empty and the default
        // picture is rewritten.
        const QString keptFor = kept.notebookPicture(notebookId).isEmpty() ? QString() : notebookId;
        const Status stored = diary ? AppSettings::writeTreeBackground(settings, picture)
                                    : AppSettings::writeNoteBackground(settings, keptFor, picture);
        // A failed write is reported, but the signal is still emitted, so the picture shows now
        // even though it was not kept.
        if (!stored) {
            setup.dialogs->showInfo(failureText(setup.language, "BkSaveErr",
                                                QStringLiteral("背景图片的选择没有保存。"), stored.error()));
        }
        Q_EMIT backgroundChosen(diary, picture);
    };
    commands_ = std::make_unique<PictureCommands>(std::move(pictures));

    QAction* insertPicture = (*setup.actions)[actions::IImg2Ku];
    insertPicture->setEnabled(true);
    connect(insertPicture, &QAction::triggered, commands_.get(), &PictureCommands::insertPicture);
    QAction* insertEmoticon = (*setup.actions)[actions::IImgXLF];
    insertEmoticon->setEnabled(true);
    connect(insertEmoticon, &QAction::triggered, commands_.get(), &PictureCommands::insertEmoticon);
}

PictureSide::~PictureSide() = default;

} // namespace zk
