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

enum LinkKind { AddressKind = 0, AnchorKind = 1 };

template <class Widget> Widget* named(Widget* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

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
    namePrefix_ = text("Mess", "CPname", QStringLiteral("锚点名称")) + QLatin1Char(':');
    tagPrefix_ = text("Mess", "CPtag", QStringLiteral("锚点标记")) + QLatin1Char(':');
    CPname_->setText(namePrefix_);
    CPtag_->setText(tagPrefix_);
    ButtonClose_->setText(text("CAP", "Close", QStringLiteral("关闭")));
    ButtonDel_->setText(text("CAP", "Del", QStringLiteral("删除")));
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
    connect(ButtonOK_, &QPushButton::clicked, this, &LinkDialog::ButtonOKClick);
    connect(ButtonDel_, &QPushButton::clicked, this, &LinkDialog::ButtonDelClick);
    connect(ButtonClose_, &QPushButton::clicked, this, &QDialog::reject);
    connect(CPgoto_, &QPushButton::clicked, this, &LinkDialog::CPgotoClick);
    connect(ButtonCl_, &QPushButton::clicked, this, &LinkDialog::ButtonClClick);
    connect(ListBox1_, &QListWidget::itemSelectionChanged, this, &LinkDialog::refreshListButtons);
    connect(ListBox1_, &QListWidget::itemDoubleClicked, this, &LinkDialog::CPgotoClick);
    connect(ComboBoxLX_, &QComboBox::activated, this, &LinkDialog::ComboBoxLXChange);
}

QString LinkDialog::text(const char* section, const char* key, const QString& designed) const {
    const QString found =
        setup_.language ? setup_.language->text(QLatin1String(section), QLatin1String(key)) : QString();
    return found.isEmpty() ? designed : found;
}

void LinkDialog::buildControls() {
    lblStatus_ = named(new QLabel(this), "lblStatus");
    CPname_ = named(new QLabel(this), "CPname");
    txtName_ = named(new QLineEdit(this), "txtName");
    CPtag_ = named(new QLabel(this), "CPtag");
    txtTag_ = named(new QLineEdit(this), "txtTag");
    txtTag_->setEnabled(false);
    PanelAnchor_ = new QWidget(this);
    auto* anchorLayout = new QFormLayout(PanelAnchor_);
    anchorLayout->setContentsMargins(0, 0, 0, 0);
    anchorLayout->addRow(lblStatus_);
    anchorLayout->addRow(CPname_, txtName_);
    anchorLayout->addRow(CPtag_, txtTag_);

    PanelGoto_ = named(new QWidget(this), "PanelGoto");
    ListBox1_ = named(new QListWidget(PanelGoto_), "ListBox1");
    ListBox1_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* gotoLayout = new QVBoxLayout(PanelGoto_);
    gotoLayout->setContentsMargins(0, 0, 0, 0);
    gotoLayout->addWidget(ListBox1_);
    PanelGoto_->hide();

    PanelDuoTaiLink_ = named(new QWidget(this), "PanelDuoTaiLink");
    LabelLX_ = named(new QLabel(PanelDuoTaiLink_), "LabelLX");
    LabelLinkTxt_ = named(new QLabel(PanelDuoTaiLink_), "LabelLinkTxt");
    ComboBoxLX_ = named(new QComboBox(PanelDuoTaiLink_), "ComboBoxLX");
    ComboBoxLink_ = named(new QComboBox(PanelDuoTaiLink_), "ComboBoxLink");
    ComboBoxLink_->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxLink_->setMinimumWidth(320);
    auto* linkLayout = new QFormLayout(PanelDuoTaiLink_);
    linkLayout->setContentsMargins(0, 0, 0, 0);
    linkLayout->addRow(LabelLX_, ComboBoxLX_);
    linkLayout->addRow(LabelLinkTxt_, ComboBoxLink_);
    PanelDuoTaiLink_->hide();

    ButtonOK_ = named(new QPushButton(this), "ButtonOK");
    CPgoto_ = named(new QPushButton(this), "CPgoto");
    ButtonDel_ = named(new QPushButton(this), "ButtonDel");
    ButtonCl_ = named(new QPushButton(this), "ButtonCl");
    ButtonClose_ = named(new QPushButton(this), "ButtonClose");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {ButtonOK_, CPgoto_, ButtonDel_, ButtonCl_, ButtonClose_}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PanelAnchor_);
    layout->addWidget(PanelGoto_);
    layout->addWidget(PanelDuoTaiLink_);
    layout->addLayout(buttons);
}

bool LinkDialog::writable() const {
    return editor_ && !editor_->isReadOnly();
}

void LinkDialog::startList() {
    setWindowIcon(setup_.listIcon);
    setWindowTitle(text("AT", "BJLinkList->C", QStringLiteral("锚点列表")));
    PanelAnchor_->hide();
    PanelGoto_->show();
    ButtonOK_->hide();
    CPgoto_->setText(text("Mess", "CPgoto", QStringLiteral("转到")));
    ButtonCl_->setText(text("CAP", "Clear", QStringLiteral("全部删除")));
    CPgoto_->setDefault(true);
    for (const Anchor& anchor : anchors_) {
        const QPoint at = documentPoint(*editor_->document(), anchor.position);
        ListBox1_->addItem(namePrefix_ + anchor.name + QLatin1Char(' ') + tagPrefix_ + anchor.tag +
                           QStringLiteral(" (X:%1,Y:%2)").arg(at.x()).arg(at.y()));
    }
    resize(520, 460);
    refreshListButtons();
}

void LinkDialog::refreshListButtons() {
    if (mode_ != LinkMode::List) {
        return;
    }
    const bool selected = !ListBox1_->selectedItems().isEmpty();
    CPgoto_->setEnabled(selected);
    ButtonDel_->setEnabled(selected && writable());
    ButtonCl_->setEnabled(ListBox1_->count() > 0 && writable());
}

void LinkDialog::startAnchor() {
    setWindowIcon(setup_.anchorIcon);
    setWindowTitle(text("AT", "BJLink->C", QStringLiteral("锚点")));
    CPgoto_->hide();
    ButtonCl_->hide();
    const QTextCursor caret = editor_->textCursor();
    caretAnchor_ = anchorIndexAt(anchors_, caret.position());
    if (caretAnchor_ >= 0) {
        const Anchor& anchor = anchors_.at(caretAnchor_);
        lblStatus_->setText(text("Mess", "EP", QStringLiteral("已有锚点")) + QStringLiteral(" #") +
                            QString::number(caretAnchor_));
        txtName_->setText(anchor.name);
        txtTag_->setText(anchor.tag);
        ButtonOK_->setText(text("CAP", "Ok", QStringLiteral("确定")));
    } else {
        lblStatus_->setText(text("Mess", "EPNo", QStringLiteral("新锚点")) + QLatin1Char('!'));
        txtName_->setText(caret.selectedText());
        txtTag_->setText(newAnchorTag(anchors_, QDate::currentDate()));
        ButtonOK_->setText(text("CAP", "Add", QStringLiteral("添加")));
    }
    ButtonOK_->setDefault(true);
    ButtonOK_->setEnabled(writable());
    ButtonDel_->setEnabled(caretAnchor_ >= 0 && writable());
    setMinimumWidth(420);
}

void LinkDialog::startHyperlink() {
    setWindowIcon(setup_.hyperlinkIcon);
    setWindowTitle(setup_.hyperlinkTitle);
    PanelAnchor_->hide();
    PanelDuoTaiLink_->show();
    ButtonDel_->hide();
    CPgoto_->hide();
    ButtonCl_->hide();
    ButtonOK_->setText(text("CAP", "Ok", QStringLiteral("确定")));
    ButtonOK_->setDefault(true);
    LabelLX_->setText(text("CAP", "LinkLX", QStringLiteral("链接类型")));
    LabelLinkTxt_->setText(text("CAP", "LinkTxt", QStringLiteral("链接目标")));
    ComboBoxLX_->addItem(text("CAP", "LinkLX1", QStringLiteral("网址或文件")));
    ComboBoxLX_->addItem(text("CAP", "LinkLX2", QStringLiteral("本笔记中的锚点")));

    const QString current = linkTargetAt(*editor_->document(), editor_->textCursor().selectionStart());
    const int kind =
        current.size() > 4 && current.startsWith(anchorTargetPrefix()) ? AnchorKind : AddressKind;
    ComboBoxLX_->setCurrentIndex(kind);
    fillTargets(kind);
    if (kind == AddressKind && !current.isEmpty()) {
        ComboBoxLink_->setEditText(current);
    } else if (kind == AnchorKind) {
        ComboBoxLink_->setCurrentIndex(anchorIndexOfTarget(anchors_, current));
    }
    ComboBoxLink_->setFocus();
}

void LinkDialog::fillTargets(int kind) {
    ComboBoxLink_->clear();
    if (kind == AddressKind) {
        ComboBoxLink_->setEditable(true);
        ComboBoxLink_->setEditText(QStringLiteral("http://"));
        return;
    }
    ComboBoxLink_->setEditable(false);
    for (const Anchor& anchor : anchors_) {
        ComboBoxLink_->addItem(namePrefix_ + anchor.name + QLatin1Char('(') + anchor.tag + QLatin1Char(')'));
    }
    ComboBoxLink_->setCurrentIndex(-1);
}

void LinkDialog::ComboBoxLXChange(int kind) {
    fillTargets(kind);
    ComboBoxLink_->setFocus();
}

void LinkDialog::ButtonOKClick() {
    if (!writable()) {
        reject();
        return;
    }
    if (mode_ == LinkMode::Anchor) {
        const QString name = cleanAnchorName(txtName_->text());
        if (!name.isEmpty()) {
            setAnchorAt(editor_->textCursor(), name, txtTag_->text());
        }
        accept();
        return;
    }
    if (mode_ != LinkMode::Hyperlink) {
        return;
    }
    QString target;
    if (ComboBoxLX_->currentIndex() == AnchorKind) {
        const int chosen = ComboBoxLink_->currentIndex();
        if (chosen >= 0 && chosen < anchors_.size()) {
            target = anchorTargetPrefix() + anchors_.at(chosen).tag;
        }
    } else {
        target = cleanTarget(ComboBoxLink_->currentText());
    }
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

void LinkDialog::ButtonDelClick() {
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

void LinkDialog::ButtonClClick() {
    if (writable()) {
        deleteListEntries(true);
    }
}

void LinkDialog::deleteListEntries(bool all) {
    // From the last entry to the first, so that the places of the anchors still to be removed stay valid.
    QTextCursor edit(editor_->document());
    edit.beginEditBlock();
    for (int row = ListBox1_->count() - 1; row >= 0; --row) {
        if (!all && !ListBox1_->item(row)->isSelected()) {
            continue;
        }
        removeAnchor(*editor_->document(), anchors_.at(row).position);
        delete ListBox1_->takeItem(row);
    }
    edit.endEditBlock();
    // The anchors after a removed one have moved; the entries left are the anchors left, in order.
    anchors_ = anchorsOf(*editor_->document());
    refreshListButtons();
}

void LinkDialog::CPgotoClick() {
    const int row = ListBox1_->currentRow();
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
    delete box;
}

} // namespace zk
