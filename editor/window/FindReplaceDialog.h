#pragma once

#include "editor/FindReplace.h"

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QStringList>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTextCursor;

namespace zk {

class Dialogs;
class LanguageText;
class TypedHistories;
class NoteEditorWindow;
class NoteTextEdit;

// What the find box needs from the main window. Pointers must outlive the box; `histories` and `language` may
// be missing (then no history is kept, and the texts stay as designed).
struct FindBoxSetup {
    TypedHistories* histories = nullptr;
    Dialogs* dialogs = nullptr;
    const LanguageText* language = nullptr;
    QString title; // the caption of the find command
    QIcon icon;
    // Optional: called before a replace-all changes the text (the note's history keeps what it replaces);
    // false stops the replacement.
    std::function<bool(NoteEditorWindow& window)> beforeReplaceAll;
};

// The find and replace box of one editor window: modeless, above the other windows, closed with its window.
// Every operation works on the editor's caret and brings the editor window to the front again.
class FindReplaceDialog : public QDialog {
    Q_OBJECT

public:
    FindReplaceDialog(NoteEditorWindow& window, const FindBoxSetup& setup);

    QComboBox* findBox() const { return findBox_; }
    QComboBox* replaceBox() const { return replaceBox_; }

    // The buttons: each takes the boxes' texts as typed and adds them to the history.
    void findNextTyped();
    // Puts the replace box's text in place of the selection; a read-only editor is left alone.
    void replaceSelection();
    void replaceAllTyped();
    // The two direction boxes exclude each other.
    void chooseUpward();
    void chooseDownward();

    // Searches the find box's text as typed; not found: says so and puts the caret at the start.
    void findNext(const QString& text, const FindOptions& options);
    // Replaces everything from the caret on and tells how many were replaced. A read-only editor is left
    // alone and reports none.
    void replaceAll(const QString& text, const QString& replacement, const FindOptions& options);

private:
    FindOptions options() const;
    bool readyToReplaceAll(const QTextCursor& caret, const QString& text, const FindOptions& options);
    void addToHistory(const QString& text, QComboBox* box, QStringList& history);
    void activateTarget();
    QString notFoundText(const QString& text) const;

    FindBoxSetup setup_;
    QPointer<NoteEditorWindow> window_;
    QPointer<NoteTextEdit> editor_;
    QStringList findHistory_;
    QStringList replaceHistory_;

    QLabel* findLabel_ = nullptr;
    QLabel* replaceLabel_ = nullptr;
    QComboBox* findBox_ = nullptr;
    QComboBox* replaceBox_ = nullptr;
    QPushButton* findNextButton_ = nullptr;
    QPushButton* replaceButton_ = nullptr;
    QPushButton* replaceAllButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QCheckBox* wholeWordBox_ = nullptr;
    QCheckBox* matchCaseBox_ = nullptr;
    QCheckBox* upwardBox_ = nullptr;
    QCheckBox* downwardBox_ = nullptr;
};

// Opens a new find box for `window` with `initialText` in its find box and shows it without waiting.
FindReplaceDialog* openFindDialog(NoteEditorWindow& window, const FindBoxSetup& setup,
                                  const QString& initialText);

} // namespace zk
