#pragma once

#include "editor/Anchors.h"

#include <QDialog>
#include <QIcon>
#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

namespace zk {

class LanguageText;
class NoteTextEdit;
class NoteEditorWindow;

// The three tasks of the link box, numbered as callers know them.
enum class LinkMode { List = 10, Anchor = 20, Hyperlink = 30 };

// What the link box needs from the main window. `language` may be missing: the designed texts stay.
struct LinkBoxSetup {
    const LanguageText* language = nullptr;
    QString hyperlinkTitle; // the caption of the hyperlink command
    QIcon listIcon;
    QIcon anchorIcon;
    QIcon hyperlinkIcon;
};

// The link box of an editor window: the list of the note's anchors to jump to or delete (list mode), the
// anchor at the caret to add, rename or delete (anchor mode), or the target that makes the selection a link
// (hyperlink mode). Its buttons act on the editor as they are pressed. Changes are refused in a read-only
// editor; jumping is not.
class LinkDialog : public QDialog {
    Q_OBJECT

public:
    LinkDialog(NoteEditorWindow& window, LinkMode mode, const LinkBoxSetup& setup);

    LinkMode mode() const { return mode_; }
    QListWidget* anchorList() const { return anchorList_; }
    QLineEdit* nameEdit() const { return nameEdit_; }
    QLineEdit* tagEdit() const { return tagEdit_; }
    QLabel* statusLabel() const { return statusLabel_; }
    QComboBox* kindBox() const { return kindBox_; }
    QComboBox* targetBox() const { return targetBox_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* deleteButton() const { return deleteButton_; }
    QPushButton* gotoButton() const { return gotoButton_; }
    QPushButton* clearButton() const { return clearButton_; }

    // OK: stores the anchor at the caret (anchor mode) or makes the selection a link (hyperlink mode).
    void confirm();
    // Deletes the selected entries (list mode) or the anchor at the caret (anchor mode).
    void deleteChosen();
    void goToChosenAnchor();
    void deleteAllAnchors();
    void chooseKind(int kind);

private:
    QString text(const char* section, const char* key, const QString& designed) const;
    void buildControls();
    void startList();
    void startAnchor();
    void startHyperlink();
    void refreshListButtons();
    void deleteListEntries(bool all);
    void fillTargets(int kind);
    bool writable() const;

    LinkMode mode_;
    LinkBoxSetup setup_;
    QPointer<NoteTextEdit> editor_;
    QList<Anchor> anchors_;
    int caretAnchor_ = -1;
    QString namePrefix_;
    QString tagPrefix_;

    QLabel* statusLabel_ = nullptr;
    QLabel* nameLabel_ = nullptr;
    QLineEdit* nameEdit_ = nullptr;
    QLabel* tagLabel_ = nullptr;
    QLineEdit* tagEdit_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QWidget* anchorPanel_ = nullptr;
    QWidget* listPanel_ = nullptr;
    QListWidget* anchorList_ = nullptr;
    QPushButton* gotoButton_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    QWidget* hyperlinkPanel_ = nullptr;
    QLabel* kindLabel_ = nullptr;
    QLabel* targetLabel_ = nullptr;
    QComboBox* kindBox_ = nullptr;
    QComboBox* targetBox_ = nullptr;
};

// Shows the link box for `window` modally; its buttons have done their work when it returns.
void showLinkDialog(NoteEditorWindow& window, LinkMode mode, const LinkBoxSetup& setup);

} // namespace zk
