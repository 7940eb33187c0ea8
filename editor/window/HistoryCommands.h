#pragma once

#include "base/Result.h"
#include "store/NoteHistoryFile.h"

#include <QObject>
#include <QPointer>
#include <memory>

namespace zk {

class EditorArea;
class HistoryWindow;
class NoteEditorWindow;
class NoteHistory;

// The history of the notes in the editor windows: the history window of a note, restoring a version into
// its editor, and the version kept before a command replaces an editor's text wholesale.
class HistoryCommands : public QObject {
    Q_OBJECT

public:
    HistoryCommands(EditorArea& area, std::shared_ptr<NoteHistory> history, QObject* parent = nullptr);

    // Shows the history window of `editor`'s note: its own, when one is open already.
    HistoryWindow* showHistory(NoteEditorWindow& editor);
    // The same for the active editor window; nothing without one.
    void showActiveHistory();

    // Puts `version` back as the body of `editor`'s note and shows it there. What the editor showed becomes a
    // version first (the stored body, and changes not yet saved as a version of their own), so the restore
    // can be undone by restoring that version.
    Status restore(NoteEditorWindow& editor, const VersionContent& version);
    // Keeps what `editor` shows as a version of its note, marked with `reason`.
    Status keepShownBody(NoteEditorWindow& editor, const QString& reason);
    // Before a replace-all: keeps what `editor` shows as a version. False when it could not be kept; the user
    // has been told and the replacement should not go on.
    bool keepBeforeReplaceAll(NoteEditorWindow& editor);

private:
    EditorArea& area_;
    std::shared_ptr<NoteHistory> history_;
};

} // namespace zk
