#include "app/PictureSide.h"

#include "app/ActionNames.h"
#include "app/EditorSide.h"
#include "app/MainWindow.h"
#include "common/AppSettings.h"
#include "common/Dialogs.h"
#include "editor/window/PictureCommands.h"
#include "editor/window/SavePicture.h"
#include "ui/looks/Backgrounds.h"

#include <QAction>
#include <QTabWidget>

namespace zk {

PictureSide::PictureSide(MainWindow& window, const LanguageText& language) : QObject(&window) {
    const AppPaths& paths = window.paths();
    PictureSetup setup;
    setup.area = &window.editorSide().area();
    setup.language = &language;
    setup.dialogs = &window.dialogs();
    setup.platform = &window.platform();
    setup.emoticonDir = paths.systemDir() + QStringLiteral("PhizList/");
    setup.backgroundDir = paths.systemDir() + QStringLiteral("WallList/100User/");
    setup.wallpaperFile = paths.systemDir() + QStringLiteral("ZelkorNoteBook_WallPaper.bmp");
    setup.imageEditor = defaultImageEditor();
    setup.applyBackground = [this, &window](const QString& picture) -> void {
        const QWidget* page = window.clientArea().pages->currentWidget();
        const QString shown = page ? page->objectName() : QString();
        if (shown != QLatin1String("TabSheetBJ") && shown != QLatin1String("TabSheetRJ")) {
            return;
        }
        const bool diary = shown == QLatin1String("TabSheetRJ");
        // Shown for the open notebook, the picture is kept where that notebook finds it again when it next
        // opens: as the default picture, unless the notebook has one of its own, which it then replaces.
        const QString notebookId = window.state().openNotebookId;
        const Backgrounds kept(window.settingsFile(), window.paths().backgroundDir());
        const QString keptFor = kept.notebookPicture(notebookId).isEmpty() ? QString() : notebookId;
        const Status stored = diary
                                  ? AppSettings::writeTreeBackground(window.settingsFile(), picture)
                                  : AppSettings::writeNoteBackground(window.settingsFile(), keptFor, picture);
        if (!stored) {
            window.dialogs().showInfo(stored.error().text());
        }
        Q_EMIT backgroundChosen(diary, picture);
    };
    commands_ = std::make_unique<PictureCommands>(std::move(setup));

    QAction* pictures = window.action(actions::IImg2Ku);
    pictures->setEnabled(true);
    connect(pictures, &QAction::triggered, commands_.get(), &PictureCommands::insertPicture);
    QAction* emoticons = window.action(actions::IImgXLF);
    emoticons->setEnabled(true);
    connect(emoticons, &QAction::triggered, commands_.get(), &PictureCommands::insertEmoticon);
}

PictureSide::~PictureSide() = default;

} // namespace zk
