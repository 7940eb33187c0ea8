#pragma once

#include "editor/NoteFile.h"
#include "editor/window/EditorSettings.h"
#include "editor/window/NoteEditorWindow.h"
#include "store/NodeRecord.h"

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QTextCharFormat>
#include <functional>

class QAction;
class QMdiArea;
class QMdiSubWindow;

namespace zk {

class Dialogs;
class LanguageText;

// The main window's commands that the editor area reads and keeps up to date; any may be missing.
struct EditorAreaActions {
    QAction* oneWindowPerNote = nullptr; // `BJWindowsM`, checkable: each note in a window of its own
    QAction* editable = nullptr;         // `BJEdit`, checkable: notes may be edited
    QAction* compact = nullptr;          // `BJShowXKu`, checkable: editors without their side pages
    QAction* askBeforeSaving = nullptr;  // `ShowSave`, checkable
    QAction* save = nullptr;             // `ISaveDoc`: enabled while the active note has changes
};

// The texts of the main window's text slots that the editor area shows. They are asked for each time, since a
// change of language replaces them; a missing one gives the empty text.
struct EditorSlotTexts {
    std::function<QString()> notesPrefix; // `BJqz`: starts the caption of a note's window
    std::function<QString()> diaryPrefix; // `RJqz`: starts the caption of a diary entry's window
    std::function<QString()> sizeLabel;   // `Size`: before the body size
    std::function<QString()> hanLabel;    // `Han`: before the count of Chinese characters
    std::function<QString()> charLabel;   // `Char`: before the count of characters
};

// What the editor windows need from the main window. Pointers must outlive the area; `language` may be
// missing (the texts are then empty) and so may the optional callbacks.
struct EditorSetup {
    QMdiArea* mdiArea = nullptr;
    EditorAreaActions actions;
    EditorPopupActions popupActions;
    EditorSlotTexts texts;
    // The caption of the open notebook's tab.
    std::function<QString()> notebookCaption;
    // The note file of a note id (data folder, key ring).
    std::function<NoteFile(const QString& noteId)> noteFile;
    std::function<EditorSettings()> settings;
    // Optional: the background picture of the tree that notes of this type ("01", "02") come from; the editor
    // shows it tiled behind the text. A null picture leaves the plain page.
    std::function<QPixmap(const QString& noteType)> background;
    // Optional: show the tree a note of this kind lives in, before the save question points at its window.
    std::function<void(const QString& noteType)> showTreeOf;
    // Optional: sets the main window's caption again after a window came to the front.
    std::function<void()> resetMainCaption;
    // Optional: the colour last chosen for text, which search marks take; black when missing.
    std::function<QColor()> chosenTextColor;
    Dialogs* dialogs = nullptr;
    const LanguageText* language = nullptr;
};

// The editor windows inside the main window's MDI area: opening a note in a window, saving and closing them,
// and the status texts of the active one.
class EditorArea : public QObject {
    Q_OBJECT

public:
    explicit EditorArea(EditorSetup setup, QObject* parent = nullptr);

    QMdiArea* mdiArea() const { return setup_.mdiArea; }
    const EditorSetup& setup() const { return setup_; }
    NoteEditorWindow* activeEditor() const;
    static NoteEditorWindow* editorOf(QMdiSubWindow* window);
    QList<NoteEditorWindow*> editors() const;
    // The window showing `noteId`, or nullptr.
    NoteEditorWindow* editorOfNote(const QString& noteId) const;

    // Shows `note` in an editor window: its own window brought to the front or a new one (one window per
    // note), or the one window reused after the others were saved and closed.
    void openNoteInEditor(const NodeRecord& note);

    // Saves the window's note when it has changes. An implicit save (closing, reusing the window) drops the
    // changes when the user answers No; an explicit one keeps them. False when the note file could not be
    // written (the user has been told and the changes are kept).
    bool saveNoteBody(NoteEditorWindow& window, bool explicitSave);
    // Saves the active window explicitly (the Save command).
    void saveActive();
    // Shows the window's note as stored, in place of what the window showed: after its body was replaced
    // from outside the window (a version restored).
    void showStoredBody(NoteEditorWindow& window);

    // Re-applies the preferences to every window (margins, line spacing, default font).
    void applyEditorSettings(NoteEditorWindow& window);
    void applySettingsToAll();
    void setEditable(bool editable);
    void setCompact(bool compact);
    // Closes the windows of a note that is being deleted, without saving.
    void closeNoteEditors(const QString& noteId);
    // A note was renamed: its window shows the new caption and comes to the front.
    void renameNote(const QString& noteId, const QString& typedTitle, const QString& windowCaption);

    // The look of search words marked in an editor: the default font in force and the chosen text colour.
    QTextCharFormat searchMarkFormat() const;

    // Refreshes the status texts and the Save command for the active window and reports it as activated.
    void activateEditor(NoteEditorWindow& window);

Q_SIGNALS:
    // An editor window became active (nullptr: none is); the formatting commands follow it.
    void editorActivated(NoteEditorWindow* window);
    // The body size text of the active window ("Size" slot, a blank, the size).
    void bodySizeTextChanged(const QString& text);
    // The selection counts of the active window, empty without a selection.
    void selectionTextChanged(const QString& text);
    // A note's body was written: its caption and its stored size as the size panel shows sizes.
    void noteSaved(const QString& caption, const QString& size);
    // A key that would change the text reached a read-only editor, which ignores it.
    void readOnlyKeyRefused();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString text(const QString& section, const QString& key) const;
    NoteEditorWindow* createWindow();
    // Gives the window its note; the caption follows once the body is shown (showCaption), so a slow load
    // never shows the previous body under the new title.
    void identify(NoteEditorWindow& window, const NodeRecord& note);
    void showCaption(NoteEditorWindow& window);
    QString windowCaption(const NoteEditorWindow& window) const;
    void loadNote(NoteEditorWindow& window);
    // Keeps the Save command in step with the modification state of the window's document.
    void watchDocument(NoteEditorWindow& window);
    void showBackground(NoteEditorWindow& window);
    void reportLoadProblems(const NoteEditorWindow& window, const QList<Error>& problems);
    bool askToSave(NoteEditorWindow& window);
    void bringToFront(NoteEditorWindow& window);
    void updateSaveCommand(NoteEditorWindow& window);
    QString sizeLabelText(const NoteEditorWindow& window) const;
    void reportSelection(NoteEditorWindow& window);
    bool isActive(const NoteEditorWindow& window) const;

    EditorSetup setup_;
    QPointer<NoteEditorWindow> lastActivated_;
};

} // namespace zk
