/*
 * Builds one dialog holding three panels and five buttons, then lets the mode shape it: each start
 * method hides what its mode does not use, sets the title and default button, and fills the fields
 * from the editor's document. The anchors are read once into anchors_ when the box opens, and each
 * list row and anchor-kind target entry is matched to anchors_ by index, so deleting rows re-reads
 * them. OK, Delete and Clear check writable() before changing anything. The box closes itself
 * after a go-to, an anchor-mode OK or delete, or a hyperlink OK; list-mode deletes keep it open.
 */
#include "editor/window/LinkDialog.h"

#include "common/LanguageText.h"
#include "editor/window/LinkFollow.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"
#include "editor/window/StyleConversion.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace zk {

namespace {

// The values are the row indexes of kindBox_, whose two entries startHyperlink adds in this order;
// confirm and startHyperlink compare currentIndex against them.
enum LinkKind { AddressKind = 0, AnchorKind = 1 };

// Sets the object name and hands the widget back, so each control is created and named in one
// expression.
template <class Widget> Widget* named(Widget* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Makes one line of a typed target: line breaks are dropped before trimming, so a target typed
// over two lines joins into one, and an all-blank target becomes empty, which confirm treats as no
// link.
QString cleanTarget(const QString& typed) {
    QString target = typed;
    target.remove(QLatin1Char('\r'));
    target.remove(QLatin1Char('\n'));
    return target.trimmed();
}

} // namespace

LinkDialog::LinkDialog(NoteEditorWindow& window, LinkMode mode, const LinkBoxSetup& setup)
    : QDialog(&window), mode_(mode), setup_(setup), editor_(window.editor()),
      anchors_(anchorsOf(*window.editor()->document())) {
    setObjectName(QStringLiteral("TFLinkBox"));
    QFont font(QStringLiteral("SimSun"));
    font.setPixelSize(13);
    setFont(font);
    buildControls();
    // The prefixes must exist before the start methods run, since startList and fillTargets build
    // every entry from them.
    namePrefix_ = text("Mess", "CPname", QStringLiteral("锚点名称")) + QLatin1Char(':');
    tagPrefix_ = text("Mess", "CPtag", QStringLiteral("锚点标记")) + QLatin1Char(':');
    nameLabel_->setText(namePrefix_);
    tagLabel_->setText(tagPrefix_);
    closeButton_->setText(text("CAP", "Close", QStringLiteral("关闭")));
    deleteButton_->setText(text("CAP", "Del", QStringLiteral("删除")));
    // Each start method hides the panels and buttons its mode does not use; the anchor panel stays
    // visible unless a start method hides it.
    switch (mode) {
    case LinkMode::List:
        startList();
        break;
    case LinkMode::Anchor:
        startAnchor();
        break;
    case LinkMode::Hyperlink:
        startHyperlink();
        break;
    }
    connect(okButton_, &QPushButton::clicked, this, &LinkDialog::confirm);
    connect(deleteButton_, &QPushButton::clicked, this, &LinkDialog::deleteChosen);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(gotoButton_, &QPushButton::clicked, this, &LinkDialog::goToChosenAnchor);
    connect(clearButton_, &QPushButton::clicked, this, &LinkDialog::deleteAllAnchors);
    connect(anchorList_, &QListWidget::itemSelectionChanged, this, &LinkDialog::refreshListButtons);
    connect(anchorList_, &QListWidget::itemDoubleClicked, this, &LinkDialog::goToChosenAnchor);
    connect(kindBox_, &QComboBox::activated, this, &LinkDialog::chooseKind);
}

// Looks the key up in the language section when there is a language; no language, or an empty
// result for the key, gives the designed text instead.
QString LinkDialog::text(const char* section, const char* key, const QString& designed) const {
    const QString found =
        setup_.language ? setup_.language->text(QLatin1String(section), QLatin1String(key)) : QString();
    return found.isEmpty() ? designed : found;
}

// Creates the controls of all three modes once; only the anchor panel starts visible, and the
// mode's start method decides the rest.
void LinkDialog::buildControls() {
    statusLabel_ = named(new QLabel(this), "lblStatus");
    nameLabel_ = named(new QLabel(this), "CPname");
    nameEdit_ = named(new QLineEdit(this), "txtName");
    tagLabel_ = named(new QLabel(this), "CPtag");
    tagEdit_ = named(new QLineEdit(this), "txtTag");
    // The tag comes from the existing anchor or from newAnchorTag and cannot be typed.
    tagEdit_->setEnabled(false);
    anchorPanel_ = new QWidget(this);
    auto* anchorLayout = new QFormLayout(anchorPanel_);
    anchorLayout->setContentsMargins(0, 0, 0, 0);
    anchorLayout->addRow(statusLabel_);
    anchorLayout->addRow(nameLabel_, nameEdit_);
    anchorLayout->addRow(tagLabel_, tagEdit_);

    listPanel_ = named(new QWidget(this), "PanelGoto");
    anchorList_ = named(new QListWidget(listPanel_), "ListBox1");
    anchorList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* gotoLayout = new QVBoxLayout(listPanel_);
    gotoLayout->setContentsMargins(0, 0, 0, 0);
    gotoLayout->addWidget(anchorList_);
    listPanel_->hide();

    hyperlinkPanel_ = named(new QWidget(this), "PanelDuoTaiLink");
    kindLabel_ = named(new QLabel(hyperlinkPanel_), "LabelLX");
    targetLabel_ = named(new QLabel(hyperlinkPanel_), "LabelLinkTxt");
    kindBox_ = named(new QComboBox(hyperlinkPanel_), "ComboBoxLX");
    targetBox_ = named(new QComboBox(hyperlinkPanel_), "ComboBoxLink");
    targetBox_->setInsertPolicy(QComboBox::NoInsert);
    targetBox_->setMinimumWidth(320);
    auto* linkLayout = new QFormLayout(hyperlinkPanel_);
    linkLayout->setContentsMargins(0, 0, 0, 0);
    linkLayout->addRow(kindLabel_, kindBox_);
    linkLayout->addRow(targetLabel_, targetBox_);
    hyperlinkPanel_->hide();

    okButton_ = named(new QPushButton(this), "ButtonOK");
    gotoButton_ = named(new QPushButton(this), "CPgoto");
    deleteButton_ = named(new QPushButton(this), "ButtonDel");
    clearButton_ = named(new QPushButton(this), "ButtonCl");
    closeButton_ = named(new QPushButton(this), "ButtonClose");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // With autoDefault off, Enter answers only the button a start method makes default, not
    // whichever button has focus.
    for (QPushButton* button : {okButton_, gotoButton_, deleteButton_, clearButton_, closeButton_}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(anchorPanel_);
    layout->addWidget(listPanel_);
    layout->addWidget(hyperlinkPanel_);
    layout->addLayout(buttons);
}

// A closed editor (the QPointer is then null) and a read-only editor both count as not writable.
bool LinkDialog::writable() const {
    return editor_ && !editor_->isReadOnly();
}

void LinkDialog::startList() {
    setWindowIcon(setup_.listIcon);
    setWindowTitle(text("AT", "BJLinkList->C", QStringLiteral("锚点列表")));
    anchorPanel_->hide();
    listPanel_->show();
    okButton_->hide();
    gotoButton_->setText(text("Mess", "CPgoto", QStringLiteral("转到")));
    clearButton_->setText(text("CAP", "Clear", QStringLiteral("全部删除")));
    gotoButton_->setDefault(true);
    // One row per anchor in anchors_ order, so row i stands for anchors_[i], which go-to and
    // delete rely on; a row ends with the anchor's document point, e.g. " (X:12,Y:40)".
    for (const Anchor& anchor : anchors_) {
        const QPoint at = documentPoint(*editor_->document(), anchor.position);
        anchorList_->addItem(namePrefix_ + anchor.name + QLatin1Char(' ') + tagPrefix_ + anchor.tag +
                             QStringLiteral(" (X:%1,Y:%2)").arg(at.x()).arg(at.y()));
    }
    resize(520, 460);
    // Run by hand because no selection change has happened yet; with nothing selected only Clear
    // can be enabled.
    refreshListButtons();
}

void LinkDialog::refreshListButtons() {
    // The selection signal is connected in every mode; outside list mode the buttons keep what
    // their start method set.
    if (mode_ != LinkMode::List) {
        return;
    }
    const bool selected = !anchorList_->selectedItems().isEmpty();
    gotoButton_->setEnabled(selected);
    deleteButton_->setEnabled(selected && writable());
    clearButton_->setEnabled(anchorList_->count() > 0 && writable());
}

void LinkDialog::startAnchor() {
    setWindowIcon(setup_.anchorIcon);
    setWindowTitle(text("AT", "BJLink->C", QStringLiteral("锚点")));
    gotoButton_->hide();
    clearButton_->hide();
    const QTextCursor caret = editor_->textCursor();
    // A negative index means no anchor at the caret, and the box then offers a new anchor.
    caretAnchor_ = anchorIndexAt(anchors_, caret.position());
    if (caretAnchor_ >= 0) {
        const Anchor& anchor = anchors_.at(caretAnchor_);
        statusLabel_->setText(text("Mess", "EP", QStringLiteral("已有锚点")) + QStringLiteral(" #") +
                              QString::number(caretAnchor_));
        nameEdit_->setText(anchor.name);
        tagEdit_->setText(anchor.tag);
        okButton_->setText(text("CAP", "Ok", QStringLiteral("确定")));
    } else {
        statusLabel_->setText(text("Mess", "EPNo", QStringLiteral("新锚点")) + QLatin1Char('!'));
        // A new anchor proposes the selected text as its name and a tag newAnchorTag makes from
        // today's date and the anchors already there.
        nameEdit_->setText(caret.selectedText());
        tagEdit_->setText(newAnchorTag(anchors_, QDate::currentDate()));
        okButton_->setText(text("CAP", "Add", QStringLiteral("添加")));
    }
    okButton_->setDefault(true);
    okButton_->setEnabled(writable());
    // Delete has an anchor to remove only when the caret is on one.
    deleteButton_->setEnabled(caretAnchor_ >= 0 && writable());
    setMinimumWidth(420);
}

void LinkDialog::startHyperlink() {
    setWindowIcon(setup_.hyperlinkIcon);
    setWindowTitle(setup_.hyperlinkTitle);
    anchorPanel_->hide();
    hyperlinkPanel_->show();
    deleteButton_->hide();
    gotoButton_->hide();
    clearButton_->hide();
    okButton_->setText(text("CAP", "Ok", QStringLiteral("确定")));
    okButton_->setDefault(true);
    kindLabel_->setText(text("CAP", "LinkLX", QStringLiteral("链接类型")));
    targetLabel_->setText(text("CAP", "LinkTxt", QStringLiteral("链接目标")));
    kindBox_->addItem(text("CAP", "LinkLX1", QStringLiteral("网址或文件")));
    kindBox_->addItem(text("CAP", "LinkLX2", QStringLiteral("本笔记中的锚点")));

    // The kind follows the link already at the selection start: a target longer than four
    // characters that starts with the anchor prefix is an anchor link; anything else, empty
    // included, is an address.
    const QString current = linkTargetAt(*editor_->document(), editor_->textCursor().selectionStart());
    const int kind =
        current.size() > 4 && current.startsWith(anchorTargetPrefix()) ? AnchorKind : AddressKind;
    kindBox_->setCurrentIndex(kind);
    fillTargets(kind);
    if (kind == AddressKind && !current.isEmpty()) {
        targetBox_->setEditText(current);
    } else if (kind == AnchorKind) {
        targetBox_->setCurrentIndex(anchorIndexOfTarget(anchors_, current));
    }
    targetBox_->setFocus();
}

void LinkDialog::fillTargets(int kind) {
    targetBox_->clear();
    if (kind == AddressKind) {
        targetBox_->setEditable(true);
        targetBox_->setEditText(QStringLiteral("http://"));
        return;
    }
    targetBox_->setEditable(false);
    for (const Anchor& anchor : anchors_) {
        targetBox_->addItem(namePrefix_ + anchor.name + QLatin1Char('(') + anchor.tag + QLatin1Char(')'));
    }
    // No anchor starts chosen; OK without choosing one makes no link.
    targetBox_->setCurrentIndex(-1);
}

// Runs only on the user's choice, since activated is not emitted for changes made in code, and it
// wipes whatever was typed or chosen for the other kind.
void LinkDialog::chooseKind(int kind) {
    fillTargets(kind);
    targetBox_->setFocus();
}

void LinkDialog::confirm() {
    // In a read-only or closed editor OK changes nothing and closes the box as Close would.
    if (!writable()) {
        reject();
        return;
    }
    if (mode_ == LinkMode::Anchor) {
        const QString name = cleanAnchorName(nameEdit_->text());
        // A name that cleanAnchorName empties stores no anchor, but the box still closes.
        if (!name.isEmpty()) {
            setAnchorAt(editor_->textCursor(), name, tagEdit_->text());
        }
        accept();
        return;
    }
    if (mode_ != LinkMode::Hyperlink) {
        return;
    }
    QString target;
    if (kindBox_->currentIndex() == AnchorKind) {
        const int chosen = targetBox_->currentIndex();
        // The entry index maps into anchors_, and the target is the anchor prefix plus that
        // anchor's tag.
        if (chosen >= 0 && chosen < anchors_.size()) {
            target = anchorTargetPrefix() + anchors_.at(chosen).tag;
        }
    } else {
        target = cleanTarget(targetBox_->currentText());
    }
    // An empty target (no anchor chosen, or a blank address) leaves the selection unchanged.
    if (!target.isEmpty()) {
        // The link style and the target make one step for Undo.
        QTextCursor selection = editor_->textCursor();
        selection.beginEditBlock();
        applyTextStyle(selection, editor_->styles(), StyleSheet::kJump);
        setSelectionTag(selection, editor_->styles(), target);
        selection.endEditBlock();
        editor_->setFocus();
    }
    accept();
}

// In list mode the box stays open for more deletes; in anchor mode it closes after removing the
// caret's anchor.
void LinkDialog::deleteChosen() {
    if (!writable()) {
        return;
    }
    if (mode_ == LinkMode::List) {
        deleteListEntries(false);
        return;
    }
    if (mode_ == LinkMode::Anchor && caretAnchor_ >= 0) {
        removeAnchor(*editor_->document(), anchors_.at(caretAnchor_).position);
        accept();
    }
}

void LinkDialog::deleteAllAnchors() {
    if (writable()) {
        deleteListEntries(true);
    }
}

void LinkDialog::deleteListEntries(bool all) {
    // From the last entry to the first, so that the places of the anchors still to be removed stay valid.
    QTextCursor edit(editor_->document());
    // The block makes all the removals one Undo step.
    edit.beginEditBlock();
    for (int row = anchorList_->count() - 1; row >= 0; --row) {
        if (!all && !anchorList_->item(row)->isSelected()) {
            continue;
        }
        removeAnchor(*editor_->document(), anchors_.at(row).position);
        // takeItem only detaches the row, so it is deleted here; removing from the end keeps the
        // lower rows matched to anchors_.
        delete anchorList_->takeItem(row);
    }
    edit.endEditBlock();
    // The anchors after a removed one have moved; the entries left are the anchors left, in order.
    anchors_ = anchorsOf(*editor_->document());
    // With the rows or the selection gone, Go to and Delete turn off, and Clear turns off once the
    // list is empty.
    refreshListButtons();
}

// Uses the current row only, even when several rows are selected; an out-of-range row or a closed
// editor does nothing.
void LinkDialog::goToChosenAnchor() {
    const int row = anchorList_->currentRow();
    if (row < 0 || row >= anchors_.size() || !editor_) {
        return;
    }
    showAnchor(*editor_, anchors_.at(row));
    accept();
}

void showLinkDialog(NoteEditorWindow& window, LinkMode mode, const LinkBoxSetup& setup) {
    // The box goes with its window, which may close while the box waits.
    QPointer<LinkDialog> box = new LinkDialog(window, mode, setup);
    box->exec();
    // If the window took the box with it during exec, the QPointer is null and this delete does
    // nothing.
    delete box;
}

} // namespace zk
