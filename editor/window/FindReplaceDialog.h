#pragma once

#include "editor/FindReplace.h"

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace zk {

class Dialogs;
class LanguageText;
class SettingsFile;
class NoteEditorWindow;
class NoteTextEdit;

// What the find box needs from the main window. Pointers must outlive the box; `settings` and `language` may
// be missing (then no history is kept, and the texts stay as designed).
struct FindBoxSetup {
    const SettingsFile* settings = nullptr;
    Dialogs* dialogs = nullptr;
    const LanguageText* language = nullptr;
    QString title; // the caption of the find command
    QIcon icon;
};

// The find and replace box of one editor window: modeless, above the other windows, closed with its window.
// Every operation works on the editor's caret and brings the editor window to the front again.
class FindReplaceDialog : public QDialog {
    Q_OBJECT

public:
    FindReplaceDialog(NoteEditorWindow& window, const FindBoxSetup& setup);

    QComboBox* findBox() const { return ComboBoxFind_; }
    QComboBox* replaceBox() const { return ComboBoxRep_; }

    void ButtonFindNClick();
    void FButtonRepClick();
    void FButtonRepAllClick();
    void CheckBoxUpClick();
    void CheckBoxDowClick();

    // Searches the find box's text as typed; not found: says so and puts the caret at the start.
    void findNext(const QString& text, const FindOptions& options);
    // Replaces everything from the caret on and tells how many were replaced. A read-only editor is left
    // alone and reports none.
    void replaceAll(const QString& text, const QString& replacement, const FindOptions& options);

private:
    FindOptions options() const;
    void addToHistory(const QString& text, QComboBox* box, QStringList& history);
    void activateTarget();
    QString notFoundText(const QString& text) const;

    FindBoxSetup setup_;
    QPointer<NoteEditorWindow> TargetWindow_;
    QPointer<NoteTextEdit> TargetEditor_;
    QStringList findHistory_;
    QStringList replaceHistory_;

    QLabel* LFindStr_ = nullptr;
    QLabel* LRep_ = nullptr;
    QComboBox* ComboBoxFind_ = nullptr;
    QComboBox* ComboBoxRep_ = nullptr;
    QPushButton* ButtonFindN_ = nullptr;
    QPushButton* FButtonRep_ = nullptr;
    QPushButton* FButtonRepAll_ = nullptr;
    QPushButton* FButtonClose_ = nullptr;
    QCheckBox* CheckBoxQZ_ = nullptr;
    QCheckBox* CheckBoxDaXiao_ = nullptr;
    QCheckBox* CheckBoxUp_ = nullptr;
    QCheckBox* CheckBoxDow_ = nullptr;
};

// Opens a new find box for `window` with `initialText` in its find box and shows it without waiting.
FindReplaceDialog* openFindDialog(NoteEditorWindow& window, const FindBoxSetup& setup,
                                  const QString& initialText);

} // namespace zk
