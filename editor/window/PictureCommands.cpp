/*
 * Runs the picture commands of the note editors: inserting chosen picture files or emoticons into
 * the active editor, and opening a viewer when a picture on a page is double-clicked. The
 * constructor fills every dialog callback left empty in PictureSetup, and calls follow for each
 * activated editor, which installs this object as the filter on that editor's viewport.
 * eventFilter maps a double-click to the picture character under it and calls openViewerAt.
 * openViewerAt lists the document's pictures, runs the viewer modally and routes its save,
 * background, wallpaper and edit requests to the private methods. Messages reach the user through
 * tell, and only when dialogs is set.
 */
#include "editor/window/PictureCommands.h"

#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "common/MessageText.h"
#include "editor/PictureKeys.h"
#include "editor/window/EditorArea.h"
#include "editor/window/EmoticonPicker.h"
#include "editor/window/Emoticons.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"
#include "editor/window/PictureFiles.h"
#include "editor/window/PictureViewer.h"
#include "editor/window/SavePicture.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace zk {

namespace {

const QString kPictureFilter = QStringLiteral(
    "*.JPG,*.GIF,*.PNG,*.BMP,*.ICO,*.WMF,*.EMF,*.DIB (*.jpg *.jpeg *.gif *.png *.bmp *.wmf *.emf "
    "*.ico *.dib *.JPG *.JPEG *.GIF *.PNG *.BMP *.WMF *.EMF *.ICO *.DIB)");

// A picture of the document: where it stands and its key.
struct PlacedPicture {
    int position;
    QString key;
};

// Walks every block and fragment in document order, so the list is ordered by position.
QList<PlacedPicture> picturesOf(const QTextDocument& document) {
    QList<PlacedPicture> found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat()) {
                continue;
            }
            const QString key = pictureKeyOfResource(fragment.charFormat().toImageFormat().name());
            // A fragment holds every adjacent picture of one format: one entry each.
            for (int i = 0; i < fragment.length(); ++i) {
                if (!key.isEmpty()) {
                    // A fragment at position 10 of length 3 gives entries 10, 11 and 12, all with
                    // the same key; a fragment whose name yields no key gives none.
                    found.append({fragment.position() + i, key});
                }
            }
        }
    }
    return found;
}

} // namespace

PictureCommands::PictureCommands(PictureSetup setup, QObject* parent)
    : QObject(parent), setup_(std::move(setup)) {
    if (!setup_.now) {
        setup_.now = []() -> QDateTime {
            return QDateTime::currentDateTime();
        };
    }
    if (!setup_.choosePictures) {
        setup_.choosePictures = [](const QString& title, const QString& folder) -> QStringList {
            return QFileDialog::getOpenFileNames(QApplication::activeWindow(), title, folder, kPictureFilter);
        };
    }
    if (!setup_.chooseEmoticons) {
        // Reads the language at call time. The picker's OK and Cancel captions are empty when no
        // language is set.
        setup_.chooseEmoticons = [this](const QString& title, const QString& folder) -> QStringList {
            const LanguageText* language = setup_.language;
            EmoticonPicker picker(
                title, folder,
                language ? language->text(QStringLiteral("CAP"), QStringLiteral("Ok")) : QString(),
                language ? language->text(QStringLiteral("CAP"), QStringLiteral("Cancel")) : QString(),
                QApplication::activeWindow());
            return picker.exec() == QDialog::Accepted ? picker.chosenFiles() : QStringList();
        };
    }
    if (!setup_.chooseSaveFile) {
        setup_.chooseSaveFile = [](const QString& extension) -> QString {
            QFileDialog dialog(QApplication::activeWindow());
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setDefaultSuffix(extension);
            // An extension of png gives the filter "*.PNG (*.png)".
            dialog.setNameFilter(QStringLiteral("*.%1 (*.%2)").arg(extension.toUpper(), extension));
            return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                       ? dialog.selectedFiles().first()
                       : QString();
        };
    }
    if (!setup_.showViewer) {
        setup_.showViewer = [](PictureViewer& viewer) -> void {
            viewer.showMaximized();
            viewer.showCurrentPicture();
            viewer.exec();
        };
    }
    connect(setup_.area, &EditorArea::editorActivated, this, &PictureCommands::follow);
}

QString PictureCommands::caption(const char* key) const {
    return setup_.language ? setup_.language->text(QStringLiteral("CAP"), QLatin1String(key)) : QString();
}

void PictureCommands::tell(const QString& message) const {
    if (setup_.dialogs) {
        setup_.dialogs->showInfo(message);
    }
}

void PictureCommands::tellFailure(const char* key, const QString& fallback, const Error& error) const {
    tell(failureText(setup_.language, key, fallback, error));
}

void PictureCommands::follow(NoteEditorWindow* window) {
    // Every window's page is watched once, for the double-click that opens the viewer.
    if (window && !window->editor()->viewport()->property("zkPictureWatch").toBool()) {
        window->editor()->viewport()->setProperty("zkPictureWatch", true);
        window->editor()->viewport()->installEventFilter(this);
    }
}

void PictureCommands::insertPicture() {
    insertFrom(caption("IImg2KuT"), lastFolder_, setup_.choosePictures);
}

void PictureCommands::insertEmoticon() {
    const Status drawn = ensureEmoticons(setup_.emoticonDir);
    if (!drawn) {
        // The picker may still open after this message, on whatever the folder holds.
        tellFailure("EmoticonErr", QStringLiteral("表情图片没有准备好。"), drawn.error());
    }
    insertFrom(caption("IImgXLFT"), setup_.emoticonDir, setup_.chooseEmoticons);
}

void PictureCommands::insertFrom(const QString& title, const QString& folder, const PictureChooser& choose) {
    NoteEditorWindow* window = setup_.area->activeEditor();
    // Without an active, writable editor the chooser is never shown.
    if (!window || window->editor()->isReadOnly()) {
        return;
    }
    const QStringList files = choose(title, folder);
    if (files.isEmpty()) {
        return;
    }
    // Both commands remember the first file's folder, so the next picture insertion starts there,
    // even after an emoticon.
    lastFolder_ = QFileInfo(files.first()).absolutePath();
    // Holding Shift as the chooser returns puts each picture on its own line.
    insertFiles(files, QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
}

void PictureCommands::insertFiles(const QStringList& files, bool ownLines) {
    NoteEditorWindow* window = setup_.area->activeEditor();
    // Checked again because insertFiles is also called directly.
    if (!window || window->editor()->isReadOnly()) {
        return;
    }
    QStringList problems;
    for (const QString& file : files) {
        if (const std::optional<PictureRefusal> refusal =
                insertPictureFile(*window->editor(), file, ownLines)) {
            problems.append(refusalText(setup_.language, *refusal));
        }
    }
    if (!problems.isEmpty()) {
        tell(problems.join(QLatin1Char('\n')));
    }
}

bool PictureCommands::openViewerAt(NoteEditorWindow& window, int position) {
    NoteTextEdit& editor = *window.editor();
    const QList<PlacedPicture> pictures = picturesOf(*editor.document());
    QStringList keys;
    int current = -1;
    for (const PlacedPicture& picture : pictures) {
        // With pictures at 3, 9 and 20 and a position of 9, current becomes 1 and keys holds all
        // three, so the viewer can page through the whole note.
        if (picture.position == position) {
            current = keys.size();
        }
        keys.append(picture.key);
    }
    if (current < 0) {
        // A position that holds no picture opens nothing and leaves the caret as it was.
        return false;
    }
    // The clicked picture's one character is selected in the editor.
    QTextCursor selected = editor.textCursor();
    selected.setPosition(position);
    selected.setPosition(position + 1, QTextCursor::KeepAnchor);
    editor.setTextCursor(selected);

    // The fetcher guards the editor with a QPointer: if the editor is destroyed while the viewer
    // is open, pictures read as empty bytes.
    QPointer<NoteTextEdit> source(&editor);
    PictureViewer viewer(
        keys, current,
        [source](const QString& key) -> QByteArray {
            return source ? source->pictures().value(key) : QByteArray();
        },
        setup_.language, &window);
    // The handlers capture the stack-allocated viewer by reference. That holds because the viewer
    // and its connections end when this method returns.
    connect(&viewer, &PictureViewer::saveCopyRequested, this,
            [this, &viewer]() -> void { saveCopy(viewer.currentBytes()); });
    connect(&viewer, &PictureViewer::backgroundRequested, this,
            [this, &viewer]() -> void { useAsBackground(viewer.currentBytes()); });
    connect(&viewer, &PictureViewer::wallpaperRequested, this,
            [this, &viewer](WallpaperStyle style) -> void { setWallpaper(viewer.currentBytes(), style); });
    connect(&viewer, &PictureViewer::editRequested, this, [this, &viewer, &window, pictures]() -> void {
        // The viewer's position indexes the same list, so the edit goes to the picture shown,
        // which may not be the one that was clicked.
        edit(window, pictures.value(viewer.position()).position, viewer.currentBytes());
        viewer.accept();
    });
    // viewer() returns the viewer only while showViewer runs.
    viewer_ = &viewer;
    setup_.showViewer(viewer);
    viewer_ = nullptr;
    return true;
}

bool PictureCommands::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        auto* viewport = qobject_cast<QWidget*>(watched);
        // The watched object is the editor's viewport, so its parent is the editor. The window is
        // then searched for among the editor and its ancestors.
        auto* editor = viewport ? qobject_cast<NoteTextEdit*>(viewport->parentWidget()) : nullptr;
        NoteEditorWindow* window = nullptr;
        for (QWidget* up = editor; up && !window; up = up->parentWidget()) {
            window = qobject_cast<NoteEditorWindow*>(up);
        }
        if (window) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            const int near = editor->cursorForPosition(at).position();
            // The nearest caret position is on either side of a picture; the picture is the one whose box
            // holds the point.
            for (const int candidate : {near, near - 1}) {
                if (candidate < 0) {
                    continue;
                }
                QTextCursor before(editor->document());
                before.setPosition(candidate);
                QTextCursor after(before);
                after.movePosition(QTextCursor::NextCharacter);
                const QRect from = editor->cursorRect(before);
                const QRect to = editor->cursorRect(after);
                const bool inside = from.top() == to.top() && at.x() >= from.left() && at.x() < to.left() &&
                                    at.y() <= from.bottom();
                // A hit opens the viewer and consumes the double-click, so the editor never
                // receives it.
                if (inside && openViewerAt(*window, candidate)) {
                    return true;
                }
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void PictureCommands::saveCopy(const QByteArray& bytes) {
    const QString path = setup_.chooseSaveFile(pictureExtension(bytes));
    if (path.isEmpty()) {
        return;
    }
    const Status saved = savePictureCopy(bytes, path);
    if (!saved) {
        tellFailure("PicSaveErr", QStringLiteral("图片没有保存。"), saved.error());
    }
}

void PictureCommands::useAsBackground(const QByteArray& bytes) {
    // The background folder and now() are passed along, and the stored path is then handed to
    // applyBackground when one is set.
    const Result<QString> stored = saveAsBackground(bytes, setup_.backgroundDir, setup_.now());
    if (!stored) {
        tellFailure("BkSaveErr", QStringLiteral("背景图片的选择没有保存。"), stored.error());
        return;
    }
    if (setup_.applyBackground) {
        setup_.applyBackground(stored.value());
    }
}

void PictureCommands::setWallpaper(const QByteArray& bytes, WallpaperStyle style) {
    // The wait cursor covers both writing the bitmap and setting the wallpaper, and it is restored
    // before any failure message.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Status done = saveAsBitmap(bytes, setup_.wallpaperFile);
    if (done && setup_.platform) {
        // The platform is asked only when the bitmap was written.
        done = setup_.platform->setDesktopWallpaper(setup_.wallpaperFile, style);
    }
    QApplication::restoreOverrideCursor();
    if (!done) {
        tellFailure("WallpaperErr", QStringLiteral("墙纸没有设置。"), done.error());
    }
}

void PictureCommands::edit(NoteEditorWindow& window, int position, const QByteArray& bytes) {
    if (setup_.imageEditor.isEmpty()) {
        tell(messageText(setup_.language, "NoImageEditor", QStringLiteral("没有安装可以编辑图片的程序。")));
        return;
    }
    const Result<EditedPicture> edited = editInImageEditor(bytes, setup_.imageEditor);
    if (!edited) {
        tellFailure("PicEditErr", QStringLiteral("图片没有编辑。"), edited.error());
        return;
    }
    // An unchanged picture, or a note made read-only in the meantime, leaves the document alone.
    if (!edited->changed || window.editor()->isReadOnly()) {
        return;
    }
    QTextCursor cursor = window.editor()->textCursor();
    // The picture's character is selected again, since the editor's selection may have moved,
    // before the edited bytes are inserted at the editor's cursor.
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    window.editor()->setTextCursor(cursor);
    if (const std::optional<PictureRefusal> refusal =
            insertPictureBytes(*window.editor(), edited->bytes, window.caption(), false)) {
        tellFailure("PicEditErr", QStringLiteral("图片没有编辑。"), refusal->error);
    }
}

} // namespace zk
