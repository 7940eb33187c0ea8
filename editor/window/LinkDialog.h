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
    QListWidget* anchorList() const { return ListBox1_; }
    QLineEdit* nameEdit() const { return txtName_; }
    QLineEdit* tagEdit() const { return txtTag_; }
    QLabel* statusLabel() const { return lblStatus_; }
    QComboBox* kindBox() const { return ComboBoxLX_; }
    QComboBox* targetBox() const { return ComboBoxLink_; }
    QPushButton* okButton() const { return ButtonOK_; }
    QPushButton* deleteButton() const { return ButtonDel_; }
    QPushButton* gotoButton() const { return CPgoto_; }
    QPushButton* clearButton() const { return ButtonCl_; }

    void ButtonOKClick();
    void ButtonDelClick();
    void CPgotoClick();
    void ButtonClClick();
    void ComboBoxLXChange(int kind);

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

    QLabel* lblStatus_ = nullptr;
    QLabel* CPname_ = nullptr;
    QLineEdit* txtName_ = nullptr;
    QLabel* CPtag_ = nullptr;
    QLineEdit* txtTag_ = nullptr;
    QPushButton* ButtonOK_ = nullptr;
    QPushButton* ButtonDel_ = nullptr;
    QPushButton* ButtonClose_ = nullptr;
    QWidget* PanelAnchor_ = nullptr;
    QWidget* PanelGoto_ = nullptr;
    QListWidget* ListBox1_ = nullptr;
    QPushButton* CPgoto_ = nullptr;
    QPushButton* ButtonCl_ = nullptr;
    QWidget* PanelDuoTaiLink_ = nullptr;
    QLabel* LabelLX_ = nullptr;
    QLabel* LabelLinkTxt_ = nullptr;
    QComboBox* ComboBoxLX_ = nullptr;
    QComboBox* ComboBoxLink_ = nullptr;
};

// Shows the link box for `window` modally; its buttons have done their work when it returns.
void showLinkDialog(NoteEditorWindow& window, LinkMode mode, const LinkBoxSetup& setup);

} // namespace zk
