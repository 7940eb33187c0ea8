/*
 * Links editor windows to the note history store. It opens one history window per editor, restores
 * a chosen version into a note and its editor, and keeps the shown body as a version before a
 * replace-all. keepShownBody reads the editor's document back into a body and hands it to the
 * history under a reason. restore keeps unsaved changes that way, then writes the version through
 * the note file and reloads the editor from storage.
 */
#include "editor/window/HistoryCommands.h"

#include "common/Dialogs.h"
#include "common/MessageText.h"
#include "editor/BodyDocument.h"
#include "editor/NoteVersions.h"
#include "editor/window/EditorArea.h"
#include "editor/window/HistoryWindow.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"
#include "store/NoteHistory.h"

#include <QTextDocument>

namespace zk {

HistoryCommands::HistoryCommands(EditorArea& area, std::shared_ptr<NoteHistory> history, QObject* parent)
    : QObject(parent), area_(area), history_(std::move(history)) {}

HistoryWindow* HistoryCommands::showHistory(NoteEditorWindow& editor) {
    // A note without an id has no history, so no window opens.
    if (editor.noteId().isEmpty()) {
        return nullptr;
    }
    // An editor's history window is its direct child, so at most one is found and reused.
    auto* window = editor.findChild<HistoryWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (window == nullptr) {
        HistoryWindowSetup setup;
        // The callback holds a guarded pointer and the note id, so a restore after the editor
        // closed or moved to another note fails instead of writing the wrong note.
        setup.restore = [this, editor = QPointer<NoteEditorWindow>(&editor),
                         noteId = editor.noteId()](const VersionContent& version) -> Status {
            if (!editor || editor->noteId() != noteId) {
                return Status::fail(
                    QStringLiteral("The note's editor window was closed or shows another note now."));
            }
            return restore(*editor, version);
        };
        setup.dialogs = area_.setup().dialogs;
        setup.language = area_.setup().language;
        window = new HistoryWindow(editor, history_->file(editor.noteId()), std::move(setup));
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void HistoryCommands::showActiveHistory() {
    if (NoteEditorWindow* editor = area_.activeEditor()) {
        showHistory(*editor);
    }
}

Status HistoryCommands::keepShownBody(NoteEditorWindow& editor, const QString& reason) {
    NoteTextEdit& text = *editor.editor();
    StyleSheet styles = text.styles();
    PictureMap pictures = text.pictures();
    // Reads the document back into a body with the editor's style sheet and pictures.
    const Body body = BodyDocument::read(*text.document(), styles, pictures);
    return history_->keep(editor.noteId(), versionOfBody(body, pictures, reason)).status();
}

Status HistoryCommands::restore(NoteEditorWindow& editor, const VersionContent& version) {
    // Changes not saved yet are in neither the note file nor its history: they become a version of their own.
    if (editor.editor()->document()->isModified()) {
        if (Status kept = keepShownBody(editor, QStringLiteral("restore")); !kept) {
            return kept;
        }
    }
    NoteFile file = area_.setup().noteFile(editor.noteId());
    // The note file keeps versions under the reason "restore" while the version is written back.
    file.keepVersions(history_, QStringLiteral("restore"), true);
    if (Status restored = restoreVersion(file, version); !restored) {
        return restored;
    }
    // The editor reloads the note's body from storage so it shows what was restored.
    area_.showStoredBody(editor);
    return {};
}

bool HistoryCommands::keepBeforeReplaceAll(NoteEditorWindow& editor) {
    const Status kept = keepShownBody(editor, QStringLiteral("replace"));
    // The message appears only when dialogs are set up, but false is returned on any failure, so
    // the replace stops either way.
    if (!kept && area_.setup().dialogs) {
        area_.setup().dialogs->showInfo(failureText(area_.setup().language, "HisKeepErr",
                                                    QStringLiteral("全部替换之前没能把当前正文留作历史版本，"
                                                                   "所以没有替换。"),
                                                    kept.error()));
    }
    return kept.ok();
}

} // namespace zk
