/*
 * Manages the note editor windows inside the main window's MDI area. It opens a note in a new or
 * reused sub-window and loads its body. It saves the body when asked, when the window closes or
 * when the window is reused for another note. It keeps the main window's save command, size label
 * and selection count in step with the active editor. The hooks it needs arrive in EditorSetup,
 * and most of them are optional and checked before use. lastActivated_ records the editor last
 * passed to activateEditor, so the subWindowActivated handler reacts only to a real change. This
 * object filters each frame and each text edit, catching closes and typing into read-only notes.
 */
#include "editor/window/EditorArea.h"

#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "common/MessageText.h"
#include "common/TextHelpers.h"
#include "editor/BodyDocument.h"
#include "editor/NoteBody.h"
#include "editor/TextFormats.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"
#include "editor/window/SearchMarks.h"
#include "editor/window/SelectionCounts.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <utility>

namespace zk {

namespace {

// Shows the wait cursor for as long as it lives, so every return from openNoteInEditor restores
// the cursor exactly once. Copying is forbidden because a copy would restore it twice.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Null when the window is not inside an MDI sub-window.
QMdiSubWindow* frameOf(const NoteEditorWindow& window) {
    return qobject_cast<QMdiSubWindow*>(window.parentWidget());
}

// Gives an empty document the look of the sheet's first styles, so typing starts in "Normal".
void startEmpty(NoteTextEdit& editor) {
    const StyleSheet& sheet = editor.styles();
    QTextCursor cursor(editor.document());
    // The block takes the sheet's first style, and both the block's and the editor's character
    // formats take the Normal style.
    cursor.setBlockFormat(blockFormatOf(sheet, 0));
    cursor.setBlockCharFormat(charFormatOf(sheet, StyleSheet::kNormal));
    editor.setCurrentCharFormat(charFormatOf(sheet, StyleSheet::kNormal));
}

bool isChecked(const QAction* action) {
    return action && action->isChecked();
}

// Gives an empty string when the hook is not set.
QString textOf(const std::function<QString()>& text) {
    return text ? text() : QString();
}

} // namespace

EditorArea::EditorArea(EditorSetup setup, QObject* parent) : QObject(parent), setup_(std::move(setup)) {
    connect(setup_.mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) -> void {
        // The area reports no active window while the main window itself is inactive (a dialog is up);
        // the editor that was active stays the target of the commands then.
        if (NoteEditorWindow* editor = window ? editorOf(window) : activeEditor()) {
            // Activating the same editor again is skipped, so focus, signals and the save command
            // are not refreshed needlessly.
            if (editor != lastActivated_) {
                activateEditor(*editor);
            }
        } else {
            // No editor at all: listeners are told to clear their display, and saving is disabled.
            lastActivated_ = nullptr;
            Q_EMIT editorActivated(nullptr);
            Q_EMIT bodySizeTextChanged({});
            Q_EMIT selectionTextChanged({});
            if (QAction* save = setup_.actions.save) {
                save->setEnabled(false);
            }
        }
    });
}

QString EditorArea::text(const QString& section, const QString& key) const {
    return setup_.language ? setup_.language->text(section, key) : QString();
}

NoteEditorWindow* EditorArea::editorOf(QMdiSubWindow* window) {
    return window ? qobject_cast<NoteEditorWindow*>(window->widget()) : nullptr;
}

NoteEditorWindow* EditorArea::activeEditor() const {
    return editorOf(setup_.mdiArea->currentSubWindow());
}

QList<NoteEditorWindow*> EditorArea::editors() const {
    QList<NoteEditorWindow*> found;
    for (QMdiSubWindow* window : setup_.mdiArea->subWindowList()) {
        if (NoteEditorWindow* editor = editorOf(window)) {
            found.append(editor);
        }
    }
    return found;
}

NoteEditorWindow* EditorArea::editorOfNote(const QString& noteId) const {
    for (NoteEditorWindow* editor : editors()) {
        if (editor->noteId() == noteId) {
            return editor;
        }
    }
    return nullptr;
}

bool EditorArea::isActive(const NoteEditorWindow& window) const {
    return activeEditor() == &window;
}

void EditorArea::openNoteInEditor(const NodeRecord& note) {
    if (note.id.isEmpty()) {
        return;
    }
    const WaitCursor wait;
    const QList<QMdiSubWindow*> windows = setup_.mdiArea->subWindowList();
    // With one window per note, a note that is already open is shown again rather than opened
    // twice. Otherwise the current window, or the first one, is reused and every other window is
    // closed.
    if (isChecked(setup_.actions.oneWindowPerNote)) {
        if (NoteEditorWindow* shown = editorOfNote(note.id)) {
            if (!shown->bodyPageShown()) {
                shown->showBodyPage();
            }
            bringToFront(*shown);
            return;
        }
    } else if (!windows.isEmpty()) {
        QMdiSubWindow* reused = setup_.mdiArea->currentSubWindow();
        if (!reused) {
            reused = windows.first();
        }
        NoteEditorWindow* editor = editorOf(reused);
        // A note that could not be saved stays shown: loading the next one over it would lose the changes.
        if (!editor || !saveNoteBody(*editor, false)) {
            return;
        }
        // Each close passes through eventFilter, which saves that window's note or keeps the
        // window open when saving fails.
        for (QMdiSubWindow* other : windows) {
            if (other != reused) {
                other->close();
            }
        }
        if (!reused->isMaximized()) {
            reused->showMaximized();
        }
        identify(*editor, note);
        loadNote(*editor);
        showCaption(*editor);
        setup_.mdiArea->setActiveSubWindow(reused);
        activateEditor(*editor);
        return;
    }

    // Reached when no window exists yet, or with one window per note when the note is not open.
    // The new window takes the current editable and compact settings.
    NoteEditorWindow* editor = createWindow();
    QMdiSubWindow* frame = frameOf(*editor);
    identify(*editor, note);
    editor->editor()->setReadOnly(!isChecked(setup_.actions.editable));
    editor->setCompact(isChecked(setup_.actions.compact));
    loadNote(*editor);
    showCaption(*editor);
    // Separate windows open at their normal size; a single shared window fills the area.
    if (isChecked(setup_.actions.oneWindowPerNote)) {
        frame->show();
    } else {
        frame->showMaximized();
    }
    setup_.mdiArea->setActiveSubWindow(frame);
    activateEditor(*editor);
    if (setup_.resetMainCaption) {
        setup_.resetMainCaption();
    }
}

NoteEditorWindow* EditorArea::createWindow() {
    auto* editor = new NoteEditorWindow(setup_.popupActions);
    QMdiSubWindow* frame = setup_.mdiArea->addSubWindow(editor);
    // Frames delete themselves when closed. Both the frame and the text edit are filtered here,
    // for closes and key presses.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->installEventFilter(this);
    NoteTextEdit* text = editor->editor();
    text->setLanguage(setup_.language);
    text->installEventFilter(this);
    watchDocument(*editor);
    // The connections use the editor window as context, so they end when the window is destroyed.
    connect(text, &QTextEdit::selectionChanged, editor,
            [this, editor]() -> void { reportSelection(*editor); });
    connect(text, &NoteTextEdit::pasteNotice, editor, [this](const QString& message) -> void {
        if (setup_.dialogs) {
            setup_.dialogs->showInfo(message);
        }
    });
    return editor;
}

void EditorArea::identify(NoteEditorWindow& window, const NodeRecord& note) {
    bool isNumber = false;
    // A type of "2" makes a diary. Any other number, or a type that is not a number, makes a note.
    const int type = note.type.toInt(&isNumber);
    const NoteEditorWindow::Kind kind =
        isNumber && type == 2 ? NoteEditorWindow::Kind::Diary : NoteEditorWindow::Kind::Note;
    window.setNote(note.id, note.notebookId, kind, note.caption);
}

void EditorArea::showCaption(NoteEditorWindow& window) {
    const QString caption = windowCaption(window);
    window.setWindowTitle(caption);
    if (QMdiSubWindow* frame = frameOf(window)) {
        frame->setWindowTitle(caption);
    }
}

QString EditorArea::windowCaption(const NoteEditorWindow& window) const {
    if (window.kind() == NoteEditorWindow::Kind::Diary) {
        return textOf(setup_.texts.diaryPrefix) + window.caption();
    }
    // A note's caption is its prefix, the notebook caption, " | " and the note's caption; a diary
    // has only its prefix before the caption.
    return textOf(setup_.texts.notesPrefix) + textOf(setup_.notebookCaption) + QStringLiteral(" | ") +
           window.caption();
}

void EditorArea::applyEditorSettings(NoteEditorWindow& window) {
    if (!setup_.settings) {
        return;
    }
    const EditorSettings settings = setup_.settings();
    NoteTextEdit& editor = *window.editor();
    QTextDocument& document = *editor.document();
    // Restyling changes the document. Its modified flag is put back afterwards, so a settings
    // change alone neither enables saving nor asks to save.
    const bool modified = document.isModified();
    zk::applyEditorSettings(editor.styles(), settings);
    applyEditorMargins(document, settings.margins);
    BodyDocument::restyle(document, editor.styles());
    document.setModified(modified);
}

void EditorArea::applySettingsToAll() {
    for (NoteEditorWindow* editor : editors()) {
        applyEditorSettings(*editor);
    }
}

void EditorArea::watchDocument(NoteEditorWindow& window) {
    // The connection follows the document, so it has to be made again after each document swap.
    // The window as context ends it with the window.
    connect(window.editor()->document(), &QTextDocument::modificationChanged, &window,
            [this, &window]() -> void { updateSaveCommand(window); });
}

void EditorArea::loadNote(NoteEditorWindow& window) {
    NoteTextEdit& editor = *window.editor();
    const NoteFile file = setup_.noteFile(window.noteId());
    // The body is filled into a document of its own and handed to the editor whole: the editor then lays
    // out what it shows at once and the rest as it goes, where filling the shown document laid out every
    // paragraph (seconds for a long note), and the previous note stays until the new one is ready.
    QTextDocument* const previous = editor.document();
    // The editor's first document belongs to the editor's text control, which deletes it when it is
    // replaced; the ones given here are the editor's.
    const bool previousIsOurs = previous->parent() == &editor;
    // The new document copies the old one's default font, text option and margin, so the body
    // looks the same before any style is applied.
    auto* fresh = new QTextDocument(&editor);
    fresh->setDefaultFont(previous->defaultFont());
    fresh->setDefaultTextOption(previous->defaultTextOption());
    fresh->setDocumentMargin(previous->documentMargin());
    LoadedBody loaded = loadNoteBody(file, *fresh);
    editor.setDocument(fresh);
    // The old document is deleted only after the editor has moved to the new one, since the editor
    // used it until then.
    if (previousIsOurs) {
        delete previous;
    }
    watchDocument(window);
    QTextDocument& document = *fresh;
    editor.setBody(loaded.styles, loaded.pictures);
    editor.setLoadedSize(loaded.size);
    if (!loaded.loaded) {
        // A note without a body starts from the preferences; a stored body brings its own sheet and margins.
        applyEditorSettings(window);
        startEmpty(editor);
    }
    showBackground(window);
    // Loading must not become an undo step or count as an edit.
    document.clearUndoRedoStacks();
    document.setModified(false);
    editor.moveCursor(QTextCursor::Start);
    // A window is marked damaged only when a stored body existed and was read with problems; a
    // note without a body never is.
    window.setStoredBodyDamaged(!loaded.problems.isEmpty() && file.hasBody());
    if (!loaded.problems.isEmpty()) {
        reportLoadProblems(window, loaded.problems);
    }
}

void EditorArea::showBackground(NoteEditorWindow& window) {
    const QPixmap picture =
        setup_.background
            ? setup_.background(window.kind() == NoteEditorWindow::Kind::Diary ? QStringLiteral("02")
                                                                               : QStringLiteral("01"))
            : QPixmap();
    // Without a picture, the frame keeps whatever background it had.
    if (picture.isNull()) {
        return;
    }
    // Behind the document's frame rather than the viewport, so the picture tiles and scrolls with the text.
    // The body format does not keep it: it follows the tree the note is opened from.
    QTextFrame* root = window.editor()->document()->rootFrame();
    QTextFrameFormat frame = root->frameFormat();
    frame.setBackground(QBrush(picture));
    root->setFrameFormat(frame);
}

void EditorArea::reportLoadProblems(const NoteEditorWindow& window, const QList<Error>& problems) {
    if (!setup_.dialogs) {
        return;
    }
    // The message has a line naming the note, one line per problem and a closing line. Each
    // problem shows its path, or its message when it has no path, and is also written to the
    // warning log.
    QStringList lines{messageText(setup_.language, "NoteReadPart", QStringLiteral("笔记“%1”没能完整读出："))
                          .arg(window.caption())};
    for (const Error& problem : problems) {
        qWarning("%s", qPrintable(problem.text()));
        lines.append(problem.path.isEmpty() ? problem.message : problem.path);
    }
    lines.append(
        messageText(setup_.language, "NoteKeptStored", QStringLiteral("在你保存之前，存储的笔记保持原样。")));
    setup_.dialogs->showInfo(lines.join(QLatin1Char('\n')));
}

void EditorArea::bringToFront(NoteEditorWindow& window) {
    if (QMdiSubWindow* frame = frameOf(window)) {
        setup_.mdiArea->setActiveSubWindow(frame);
        frame->raise();
    }
    if (setup_.resetMainCaption) {
        setup_.resetMainCaption();
    }
}

bool EditorArea::askToSave(NoteEditorWindow& window) {
    // Before the question, the tree matching the note's kind is shown, along with the body page
    // and the window, so the user can see which note is meant. Without dialogs the answer is no.
    if (setup_.showTreeOf) {
        setup_.showTreeOf(window.kind() == NoteEditorWindow::Kind::Diary ? QStringLiteral("02")
                                                                         : QStringLiteral("01"));
    }
    window.showBodyPage();
    bringToFront(window);
    if (!setup_.dialogs) {
        return false;
    }
    return setup_.dialogs->askYesNo(windowCaption(window) + QStringLiteral("\r\r") +
                                    text(QStringLiteral("Mess"), QStringLiteral("ShowSave")));
}

// Returns false only when writing failed. An empty id, an unmodified document or a declined
// question all count as done.
bool EditorArea::saveNoteBody(NoteEditorWindow& window, bool explicitSave) {
    NoteTextEdit& editor = *window.editor();
    QTextDocument& document = *editor.document();
    if (window.noteId().isEmpty() || !document.isModified()) {
        return true;
    }
    // An implicit save forgets the changes before asking, so that No (or closing the question) drops them.
    if (!explicitSave) {
        document.setModified(false);
    }
    const bool ask = isChecked(setup_.actions.askBeforeSaving);
    if (ask && !askToSave(window)) {
        // Answering No counts as done. For an implicit save the changes were already forgotten;
        // for an explicit one the document stays modified.
        return true;
    }
    // Only an implicit save that has not already asked checks before overwriting a body that was
    // read incompletely. An explicit save writes without this question.
    if (!explicitSave && !ask && window.storedBodyDamaged() && setup_.dialogs &&
        !setup_.dialogs->askYesNo(
            messageText(setup_.language, "NoteSavePart",
                        QStringLiteral("笔记“%1”打开时没能完整读出。用编辑器中显示的内容覆盖存储的笔记吗？"))
                .arg(window.caption()))) {
        return true;
    }
    QStringList problems;
    qint64 storedSize = 0;
    const Status written = zk::saveNoteBody(setup_.noteFile(window.noteId()), document, editor.styles(),
                                            editor.pictures(), &problems, &storedSize);
    if (!written) {
        // After a failed write the document is marked modified again, so the changes stay, the
        // save command stays on, and a closing window stays open.
        document.setModified(true);
        if (setup_.dialogs) {
            setup_.dialogs->showInfo(failureText(setup_.language, "NoteSaveErr",
                                                 QStringLiteral("笔记没有保存。"), written.error()));
        }
        return false;
    }
    document.setModified(false);
    window.setStoredBodyDamaged(false);
    // The stored size replaces the size loaded before, so the size label shows what was just
    // written.
    editor.setLoadedSize(storedSize);
    if (isActive(window)) {
        Q_EMIT bodySizeTextChanged(sizeLabelText(window));
    }
    Q_EMIT noteSaved(window.caption(), sizeText(quint64(storedSize)));
    // The problems listed are the pictures the save left out; the note itself was written.
    if (!problems.isEmpty() && setup_.dialogs) {
        setup_.dialogs->showInfo(messageText(setup_.language, "NoteSavedNoPics",
                                             QStringLiteral("笔记“%1”已保存，但没有这些图片："))
                                     .arg(window.caption()) +
                                 QLatin1Char('\n') + problems.join(QLatin1Char('\n')));
    }
    return true;
}

void EditorArea::saveActive() {
    if (NoteEditorWindow* editor = activeEditor()) {
        saveNoteBody(*editor, true);
    }
}

void EditorArea::showStoredBody(NoteEditorWindow& window) {
    // Reloading replaces the editor's document, so any unsaved edits in the window are dropped.
    loadNote(window);
    if (isActive(window)) {
        activateEditor(window);
    }
}

void EditorArea::setEditable(bool editable) {
    for (NoteEditorWindow* editor : editors()) {
        editor->editor()->setReadOnly(!editable);
    }
}

void EditorArea::setCompact(bool compact) {
    for (NoteEditorWindow* editor : editors()) {
        editor->showBodyPage();
        editor->setCompact(compact);
    }
    if (NoteEditorWindow* editor = activeEditor()) {
        activateEditor(*editor);
    }
}

void EditorArea::closeNoteEditors(const QString& noteId) {
    for (NoteEditorWindow* editor : editors()) {
        if (editor->noteId() == noteId) {
            // Marked to be discarded so that eventFilter closes the window without saving it.
            editor->setDiscardOnClose(true);
            frameOf(*editor)->close();
        }
    }
}

void EditorArea::renameNote(const QString& noteId, const QString& typedTitle, const QString& windowCaption) {
    for (NoteEditorWindow* editor : editors()) {
        if (editor->noteId() == noteId) {
            editor->setCaption(typedTitle);
            editor->setWindowTitle(windowCaption);
            frameOf(*editor)->setWindowTitle(windowCaption);
            bringToFront(*editor);
        }
    }
}

QTextCharFormat EditorArea::searchMarkFormat() const {
    const QString font = setup_.settings ? setup_.settings().defaultFont : QString();
    return zk::searchMarkFormat(font, setup_.chosenTextColor ? setup_.chosenTextColor() : QColor(Qt::black));
}

void EditorArea::activateEditor(NoteEditorWindow& window) {
    // Focus moves to the text only when the body page is shown. Listeners then get the new editor,
    // its size, the save state and the selection count.
    lastActivated_ = &window;
    if (window.bodyPageShown()) {
        window.editor()->setFocus();
    }
    Q_EMIT editorActivated(&window);
    Q_EMIT bodySizeTextChanged(sizeLabelText(window));
    updateSaveCommand(window);
    reportSelection(window);
}

QString EditorArea::sizeLabelText(const NoteEditorWindow& window) const {
    return textOf(setup_.texts.sizeLabel) + QLatin1Char(' ') +
           sizeText(quint64(window.editor()->loadedSize()));
}

void EditorArea::updateSaveCommand(NoteEditorWindow& window) {
    // Only the active editor drives the shared save command; changes in other windows leave it
    // alone.
    if (!isActive(window)) {
        return;
    }
    if (QAction* save = setup_.actions.save) {
        save->setEnabled(window.editor()->document()->isModified());
    }
}

void EditorArea::reportSelection(NoteEditorWindow& window) {
    if (!isActive(window)) {
        return;
    }
    Q_EMIT selectionTextChanged(selectionCountText(window.editor()->textCursor().selectedText(),
                                                   textOf(setup_.texts.hanLabel),
                                                   textOf(setup_.texts.charLabel)));
}

bool EditorArea::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // Typing into a read-only note would otherwise be ignored without a sign.
        const auto* text = qobject_cast<NoteTextEdit*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        // A key counts as typing when it produces a printable character or is Backspace, Delete,
        // Return or Enter. Ctrl and Alt combinations are left out so shortcuts do not trigger the
        // notice. The key still goes on to the editor.
        const bool typing = (!key->text().isEmpty() && key->text().at(0).isPrint()) ||
                            key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
                            key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (text && text->isReadOnly() && typing &&
            !key->modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier)) {
            Q_EMIT readOnlyKeyRefused();
        }
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::Close) {
        NoteEditorWindow* editor = editorOf(qobject_cast<QMdiSubWindow*>(watched));
        // A window marked for discard closes without saving.
        if (editor && !editor->discardOnClose() && !saveNoteBody(*editor, false)) {
            // The note could not be written: the window stays open so its changes are not lost.
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zk
