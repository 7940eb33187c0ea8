/*
 * Carries out the choose and restore background commands, and paints background pictures onto the
 * notes tree, the diary tree, extra trees that copy the notes tree, and note editors.
 * chooseBackground and restoreDefaultBackground act on the active side page: they store the choice
 * in backgrounds_, report any failed save through the dialogs, and call applyBackground.
 * applyBackground loads through loadPicture, which falls back to the default picture and records
 * the file it actually showed in shownFile_. It then dims the picture for a dark look, paints the
 * matching editors, paints the tree, and finally runs copyToSideTrees to copy the notes tree's
 * picture to every registered view.
 */
#include "ui/looks/BackgroundCommands.h"

#include "common/Dialogs.h"
#include "common/MessageText.h"
#include "common/SettingsFile.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QTextDocument>
#include <QTextFrame>

namespace zk {

namespace {

// A dark look installs a dark palette; the pictures behind its trees and note pages are dimmed to match, and
// the editors draw note text light over them.
bool darkLook() {
    // Lightness below 0.3 counts as dark: a window colour of #202020 has lightness 32/255 ≈ 0.125,
    // so it is dark.
    return QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.3;
}

// A null picture, or any picture under a light look, is returned unchanged.
QPixmap forLook(const QPixmap& picture) {
    if (picture.isNull() || !darkLook()) {
        return picture;
    }
    return QPixmap::fromImage(
        dimmedForDarkLook(picture.toImage(), QGuiApplication::palette().color(QPalette::Window)));
}

// A sheet can only show a picture from a file; the tile as shown (mirrored, dimmed) is written once to the
// temporary folder, named after its pixels.
QString tileFile(const QPixmap& picture, const QString& original) {
    const QImage image = picture.toImage();
    QDir folder(QDir::temp().filePath(QStringLiteral("zelkor-backgrounds")));
    // If the folder cannot be made, the original file is used, so the sheet shows the picture
    // without mirroring or dimming.
    if (!folder.mkpath(QStringLiteral("."))) {
        return original;
    }
    // The name is the hexadecimal hash of the pixel bytes, so identical tiles share one file.
    const QString path = folder.filePath(
        QStringLiteral("%1.png").arg(qHashBits(image.constBits(), size_t(image.sizeInBytes())), 0, 16));
    // An existing file is reused without being saved again; a failed save falls back to the
    // original file.
    if (QFileInfo::exists(path) || image.save(path, "PNG")) {
        return path;
    }
    return original;
}

} // namespace

namespace {

// The file a tree's picture came from, kept on the view for the trees that copy it.
constexpr const char* kPictureProperty = "zkBackgroundFile";

// Text on a picture must stay readable: dark on a light picture, light on a dark one.
QColor textColourFor(const QPixmap& picture) {
    // Scaling to one pixel with smooth filtering gives roughly the average colour. An average
    // lightness of 100 (below 128) picks light text #f2f2f2, and 200 picks dark text #1e1e1e.
    const QColor average =
        QColor(picture.toImage().scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixel(0, 0));
    return average.lightness() < 128 ? QColor(0xf2, 0xf2, 0xf2) : QColor(0x1e, 0x1e, 0x1e);
}

} // namespace

BackgroundCommands::BackgroundCommands(BackgroundSetup setup, QObject* parent)
    : QObject(parent), setup_(std::move(setup)), backgrounds_(*setup_.settings, setup_.backgroundDir) {
    // Every callback and pointer in the setup is dereferenced without further checks, so all of
    // them must be set.
    Q_ASSERT(setup_.activePage && setup_.notebookId && setup_.keyboardModifiers && setup_.choosePicture &&
             setup_.editors && setup_.notesView && setup_.diaryView && setup_.settings && setup_.dialogs);
}

void BackgroundCommands::reportUnsaved(const Status& status) const {
    report(status, "BkSaveErr", QStringLiteral("背景图片的选择没有保存。"));
}

void BackgroundCommands::report(const Status& status, const char* key, const QString& fallback) const {
    // A successful status shows nothing; only failures reach a dialog, with text built from the
    // language key, the fallback text and the error.
    if (!status) {
        setup_.dialogs->showInfo(failureText(setup_.language, key, fallback, status.error()));
    }
}

void BackgroundCommands::chooseBackground() {
    const QString file = setup_.choosePicture(setup_.title, setup_.wallListDir);
    // An empty path means no picture was chosen, and nothing changes.
    if (file.isEmpty()) {
        return;
    }
    const QString notebookId = setup_.notebookId();
    switch (setup_.activePage()) {
    case SidePage::Notes:
        if (setup_.keyboardModifiers().testFlag(Qt::ShiftModifier)) {
            // Under Shift the choice is stored before it is applied, because the Default branch of
            // applyBackground reads backgrounds_.notebookPicture to decide which editors and
            // whether the notes tree take the picture.
            reportUnsaved(backgrounds_.choose(BackgroundScope::Default, notebookId, file));
            applyBackground(false, BackgroundScope::Default, file);
        } else {
            applyBackground(false, BackgroundScope::Notebook, file);
            reportUnsaved(backgrounds_.choose(BackgroundScope::Notebook, notebookId, file));
        }
        break;
    case SidePage::Diary:
        applyBackground(false, BackgroundScope::Diary, file);
        reportUnsaved(backgrounds_.choose(BackgroundScope::Diary, notebookId, file));
        break;
    // The bookmarks and other pages have no background of their own, so both commands ignore them.
    case SidePage::Bookmarks:
    case SidePage::Other:
        break;
    }
}

void BackgroundCommands::restoreDefaultBackground() {
    switch (setup_.activePage()) {
    case SidePage::Notes:
        reportUnsaved(backgrounds_.resetNotebook(setup_.notebookId()));
        // This runs after the reset, so forNotebook returns whatever choice is in force now.
        applyNotebookBackground(false);
        break;
    case SidePage::Diary:
        reportUnsaved(backgrounds_.resetDiary());
        // After a diary reset, the fallback picture is shown.
        applyBackground(false, BackgroundScope::Diary, backgrounds_.fallbackPicture());
        break;
    case SidePage::Bookmarks:
    case SidePage::Other:
        break;
    }
}

// treesOnly set to true repaints the trees but leaves open editors as they are.
void BackgroundCommands::applyNotebookBackground(bool treesOnly) {
    const BackgroundChoice choice = backgrounds_.forNotebook(setup_.notebookId());
    applyBackground(treesOnly, choice.scope, choice.file);
}

void BackgroundCommands::applyDiaryBackground() {
    // The diary refresh never touches editors.
    applyBackground(true, BackgroundScope::Diary, backgrounds_.forDiary());
}

QPixmap BackgroundCommands::loadPicture(const QString& file) {
    const QString shown = backgrounds_.pictureToShow(file);
    // An empty result means neither the file nor the default picture can be shown. A request with
    // an empty file stays silent; any other request is reported.
    if (shown.isEmpty()) {
        if (!file.isEmpty()) {
            report(Status::fail(QStringLiteral("The background picture is missing, and so is the default "
                                               "picture; the background stays as it was."),
                                file),
                   "BkNone", QStringLiteral("背景图片不见了，默认图片也不见了；背景保持不变。"));
        }
        return {};
    }
    Result<QImage> picture = loadBackgroundPicture(shown);
    // shownFile_ is set before the load is known to succeed, and the fallback branch overwrites
    // it. Whatever it holds becomes the tree's picture property.
    shownFile_ = shown;
    // The fallback is tried only when the failed file is not already the fallback. The message
    // reports the first problem, whether or not the fallback loads.
    if (!picture && shown != backgrounds_.fallbackPicture()) {
        const Error problem = picture.error();
        picture = loadBackgroundPicture(backgrounds_.fallbackPicture());
        shownFile_ = backgrounds_.fallbackPicture();
        if (picture) {
            report(Status(problem), "BkDefault", QStringLiteral("背景图片无法显示，改为显示默认图片。"));
        } else {
            report(Status(problem), "BkKept", QStringLiteral("背景图片无法显示；背景保持不变。"));
        }
        return picture ? QPixmap::fromImage(picture.value()) : QPixmap();
    }
    // Reached only when the fallback picture itself failed to load.
    if (!picture) {
        report(picture.status(), "BkKept", QStringLiteral("背景图片无法显示；背景保持不变。"));
        return {};
    }
    // pictureToShow substituted another picture for a non-empty request, so the user is told the
    // default is showing.
    if (shown != file && !file.isEmpty()) {
        report(Status::fail(QStringLiteral("The background picture is missing; the default picture is shown "
                                           "instead."),
                            file),
               "BkMissing", QStringLiteral("背景图片不见了，改为显示默认图片。"));
    }
    return QPixmap::fromImage(picture.value());
}

void BackgroundCommands::applyBackground(bool treesOnly, BackgroundScope scope, const QString& file) {
    // The wait cursor covers loading and dimming, and is restored before the early return below.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const QPixmap loaded = loadPicture(file);
    const QPixmap picture = forLook(loaded);
    QGuiApplication::restoreOverrideCursor();
    // A null picture leaves every tree and editor as it was.
    if (picture.isNull()) {
        return;
    }
    const QString openNotebook = setup_.notebookId();
    if (!treesOnly) {
        // Under a light look, editors get the undimmed picture made legible behind text; under a
        // dark look they get the dimmed picture itself.
        const QPixmap behindText =
            darkLook() ? picture : QPixmap::fromImage(legibleBehindText(loaded.toImage()));
        for (const EditorBackgroundTarget& editor : setup_.editors()) {
            if (editor.document == nullptr) {
                continue;
            }
            // Default paints non-diary editors whose notebook has no picture of its own. Diary
            // paints only diary editors. Notebook paints only non-diary editors of the open
            // notebook.
            switch (scope) {
            case BackgroundScope::Default:
                if (editor.diary || !backgrounds_.notebookPicture(editor.notebookId).isEmpty()) {
                    continue;
                }
                break;
            case BackgroundScope::Diary:
                if (!editor.diary) {
                    continue;
                }
                break;
            case BackgroundScope::Notebook:
                if (editor.diary || editor.notebookId != openNotebook) {
                    continue;
                }
                break;
            }
            showInEditor(*editor.document, behindText);
        }
    }
    switch (scope) {
    case BackgroundScope::Default:
        // A notebook with its own picture keeps it on the notes tree when the default changes.
        if (backgrounds_.notebookPicture(openNotebook).isEmpty()) {
            showOnTree(*setup_.notesView, picture, shownFile_);
        }
        break;
    case BackgroundScope::Diary:
        showOnTree(*setup_.diaryView, picture, shownFile_);
        break;
    case BackgroundScope::Notebook:
        showOnTree(*setup_.notesView, picture, shownFile_);
        break;
    }
    // The copies are refreshed after every apply, including a diary-only one, in which case they
    // copy the notes tree as it already is.
    copyToSideTrees();
}

void BackgroundCommands::addCopyingView(QAbstractItemView* view) {
    copies_.append(view);
    // A view added late gets the current picture at once rather than waiting for the next apply.
    copyToSideTrees();
}

void BackgroundCommands::copyToSideTrees() {
    // This is the texture showOnTree placed in the viewport palette; it is null when no picture
    // has been shown yet, and then nothing is copied.
    const QPixmap picture = treeBackground(*setup_.notesView);
    if (picture.isNull()) {
        return;
    }
    for (const QPointer<QAbstractItemView>& view : std::as_const(copies_)) {
        if (view) {
            // The copies record the notes tree's source file, not a file of their own.
            showOnTree(*view, picture, setup_.notesView->property(kPictureProperty).toString());
        }
    }
}

QPixmap BackgroundCommands::treeBackground(const QAbstractItemView& view) {
    return view.viewport()->palette().brush(QPalette::Base).texture();
}

QPixmap BackgroundCommands::editorBackground(const QAbstractItemView& tree) {
    const QPixmap picture = treeBackground(tree);
    // Under a dark look the tree's picture is dimmed already, and the page behind note text is dark too.
    return picture.isNull() || darkLook() ? picture
                                          : QPixmap::fromImage(legibleBehindText(picture.toImage()));
}

void BackgroundCommands::showOnTree(QAbstractItemView& view, const QPixmap& picture, const QString& file) {
    // A look's style sheet takes over the painting of the view, and then only a sheet of the view's own shows
    // a picture; the palette keeps it for the plain look and for whoever asks what the tree shows.
    const QColor text = textColourFor(picture);
    QString url = tileFile(picture, file);
    // Backslashes become slashes and double quotes are escaped so that the path survives inside
    // url("...") in the style sheet.
    url.replace(QLatin1Char('\\'), QLatin1Char('/')).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    view.setStyleSheet(QStringLiteral("QAbstractItemView { background-image: url(\"%1\"); color: %2; }")
                           .arg(url, text.name()));
    // The property keeps the source file rather than the tile, so copying views can pass it on.
    view.setProperty(kPictureProperty, file);
    QWidget* viewport = view.viewport();
    QPalette palette = viewport->palette();
    palette.setBrush(QPalette::Base, QBrush(picture));
    palette.setBrush(QPalette::Window, QBrush(picture));
    palette.setColor(QPalette::Text, text);
    viewport->setPalette(palette);
    viewport->setAutoFillBackground(true);
    // The palette is set on both the viewport and the view, so either one reports the picture.
    view.setPalette(palette);
    viewport->update();
}

void BackgroundCommands::showInEditor(QTextDocument& document, const QPixmap& picture) {
    // Behind the root frame, as an editor shows it when it opens: the picture tiles and scrolls with the
    // text, and the note body does not keep it.
    QTextFrame* root = document.rootFrame();
    QTextFrameFormat frame = root->frameFormat();
    frame.setBackground(QBrush(picture));
    // Setting the frame format can mark the document as modified, so the previous modified flag is
    // put back and a background change alone never makes a note look unsaved.
    const bool modified = document.isModified();
    root->setFrameFormat(frame);
    document.setModified(modified);
}

} // namespace zk
