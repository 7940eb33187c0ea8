#include "editor/window/FindReplaceDialog.h"

#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "common/SettingsHistory.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"
#include "ui/ApplyLanguage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>
#include <type_traits>

namespace zk {

namespace {

const QString kFindSection = QStringLiteral("ComboBoxFind");
const QString kReplaceSection = QStringLiteral("ComboBoxRep");

template <class Widget> Widget* named(Widget* widget, const char* name, const QString& text = {}) {
    widget->setObjectName(QLatin1String(name));
    if constexpr (!std::is_same_v<Widget, QComboBox>) {
        widget->setText(text);
    }
    return widget;
}

QComboBox* historyBox(QWidget* parent, const char* name, const QStringList& history) {
    auto* box = named(new QComboBox(parent), name);
    box->setEditable(true);
    box->setMaxVisibleItems(30);
    // The box lists the history; typing Enter searches instead of adding the text a second time.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(history);
    box->setMinimumWidth(260);
    return box;
}

} // namespace

FindReplaceDialog::FindReplaceDialog(NoteEditorWindow& window, const FindBoxSetup& setup)
    : QDialog(&window, Qt::Dialog | Qt::WindowStaysOnTopHint), setup_(setup), TargetWindow_(&window),
      TargetEditor_(window.editor()) {
    setObjectName(QStringLiteral("TFfindbox"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(setup.title);
    setWindowIcon(setup.icon);
    QFont font(QStringLiteral("SimSun"));
    font.setPixelSize(13);
    setFont(font);
    if (setup.settings) {
        findHistory_ = readHistory(*setup.settings, kFindSection);
        replaceHistory_ = readHistory(*setup.settings, kReplaceSection);
    }

    // Designed texts; the language file replaces them by object name.
    LFindStr_ = named(new QLabel(this), "LFindStr", QStringLiteral("查找:"));
    LRep_ = named(new QLabel(this), "LRep", QStringLiteral("替换为:"));
    ComboBoxFind_ = historyBox(this, "ComboBoxFind", findHistory_);
    ComboBoxRep_ = historyBox(this, "ComboBoxRep", replaceHistory_);
    ButtonFindN_ = named(new QPushButton(this), "ButtonFindN", QStringLiteral("查找下一个"));
    FButtonRep_ = named(new QPushButton(this), "FButtonRep", QStringLiteral("替换"));
    FButtonRepAll_ = named(new QPushButton(this), "FButtonRepAll", QStringLiteral("全部替换"));
    FButtonClose_ = named(new QPushButton(this), "FButtonClose", QStringLiteral("关闭"));
    CheckBoxQZ_ = named(new QCheckBox(this), "CheckBoxQZ", QStringLiteral("全字匹配"));
    CheckBoxDaXiao_ = named(new QCheckBox(this), "CheckBoxDaXiao", QStringLiteral("区分大小写"));
    CheckBoxUp_ = named(new QCheckBox(this), "CheckBoxUp", QStringLiteral("向上"));
    CheckBoxDow_ = named(new QCheckBox(this), "CheckBoxDow", QStringLiteral("向下"));
    CheckBoxDow_->setChecked(true);
    ButtonFindN_->setDefault(true);
    FButtonRep_->setAutoDefault(false);
    FButtonRepAll_->setAutoDefault(false);
    FButtonClose_->setAutoDefault(false);

    auto* boxes = new QGridLayout;
    boxes->addWidget(LFindStr_, 0, 0);
    boxes->addWidget(ComboBoxFind_, 0, 1);
    boxes->addWidget(LRep_, 1, 0);
    boxes->addWidget(ComboBoxRep_, 1, 1);
    auto* checks = new QGridLayout;
    checks->addWidget(CheckBoxQZ_, 0, 0);
    checks->addWidget(CheckBoxUp_, 0, 1);
    checks->addWidget(CheckBoxDaXiao_, 1, 0);
    checks->addWidget(CheckBoxDow_, 1, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(boxes);
    left->addLayout(checks);
    left->addStretch();
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {ButtonFindN_, FButtonRep_, FButtonRepAll_, FButtonClose_}) {
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(buttons);
    setSizeGripEnabled(false);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    if (setup.language) {
        applyLanguage(this, setup.language->path());
    }
    connect(ButtonFindN_, &QPushButton::clicked, this, &FindReplaceDialog::ButtonFindNClick);
    connect(FButtonRep_, &QPushButton::clicked, this, &FindReplaceDialog::FButtonRepClick);
    connect(FButtonRepAll_, &QPushButton::clicked, this, &FindReplaceDialog::FButtonRepAllClick);
    connect(FButtonClose_, &QPushButton::clicked, this, &QDialog::close);
    connect(CheckBoxUp_, &QCheckBox::clicked, this, &FindReplaceDialog::CheckBoxUpClick);
    connect(CheckBoxDow_, &QCheckBox::clicked, this, &FindReplaceDialog::CheckBoxDowClick);
}

FindOptions FindReplaceDialog::options() const {
    return {CheckBoxDow_->isChecked(), CheckBoxQZ_->isChecked(), CheckBoxDaXiao_->isChecked()};
}

void FindReplaceDialog::ButtonFindNClick() {
    const FindOptions chosen = options();
    const QString text = ComboBoxFind_->currentText();
    addToHistory(text, ComboBoxFind_, findHistory_);
    findNext(text, chosen);
    activateTarget();
}

void FindReplaceDialog::FButtonRepClick() {
    const QString replacement = ComboBoxRep_->currentText();
    if (TargetEditor_ && !TargetEditor_->isReadOnly() && TargetEditor_->textCursor().hasSelection()) {
        TargetEditor_->textCursor().insertText(replacement);
    }
    addToHistory(replacement, ComboBoxRep_, replaceHistory_);
    activateTarget();
}

void FindReplaceDialog::FButtonRepAllClick() {
    const FindOptions chosen = options();
    const QString text = ComboBoxFind_->currentText();
    const QString replacement = ComboBoxRep_->currentText();
    addToHistory(text, ComboBoxFind_, findHistory_);
    addToHistory(replacement, ComboBoxRep_, replaceHistory_);
    replaceAll(text, replacement, chosen);
    activateTarget();
}

void FindReplaceDialog::CheckBoxUpClick() {
    CheckBoxDow_->setChecked(!CheckBoxUp_->isChecked());
}

void FindReplaceDialog::CheckBoxDowClick() {
    CheckBoxUp_->setChecked(!CheckBoxDow_->isChecked());
}

QString FindReplaceDialog::notFoundText(const QString& text) const {
    const QString notFound = setup_.language
                                 ? setup_.language->text(QStringLiteral("Mess"), QStringLiteral("FindNot"))
                                 : QString();
    return notFound + QStringLiteral("\n\n\"") + text + QLatin1Char('"');
}

void FindReplaceDialog::findNext(const QString& text, const FindOptions& options) {
    if (!TargetEditor_) {
        return;
    }
    QTextCursor caret = TargetEditor_->textCursor();
    const bool found = zk::findNext(caret, text, options);
    TargetEditor_->setTextCursor(caret);
    if (!found && setup_.dialogs) {
        setup_.dialogs->showInfo(notFoundText(text));
    }
}

void FindReplaceDialog::replaceAll(const QString& text, const QString& replacement,
                                   const FindOptions& options) {
    if (!TargetEditor_) {
        return;
    }
    QTextCursor caret = TargetEditor_->textCursor();
    int count = 0;
    if (TargetEditor_->isReadOnly()) {
        caret.movePosition(QTextCursor::Start);
    } else {
        count = zk::replaceAll(caret, text, replacement, options);
    }
    TargetEditor_->setTextCursor(caret);
    if (setup_.dialogs) {
        setup_.dialogs->showInfo(QLatin1Char('(') + QString::number(count) + QStringLiteral(") ") +
                                 notFoundText(text));
    }
}

void FindReplaceDialog::addToHistory(const QString& text, QComboBox* box, QStringList& history) {
    // The history takes the text trimmed; the box keeps what was typed for the next search.
    const QString typed = box->currentText();
    const qsizetype before = history.size();
    if (!setup_.settings) {
        return;
    }
    // A history that cannot be stored costs only the suggestion next time; the search goes on.
    (void)zk::addToHistory(*setup_.settings, box->objectName(), history, text);
    if (history.size() != before) {
        box->insertItem(0, history.first());
        box->setCurrentIndex(-1);
        box->setEditText(typed);
    }
}

void FindReplaceDialog::activateTarget() {
    if (!TargetWindow_) {
        return;
    }
    for (QWidget* widget = TargetWindow_; widget; widget = widget->parentWidget()) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(widget)) {
            if (QMdiArea* area = frame->mdiArea(); area && area->activeSubWindow() != frame) {
                area->setActiveSubWindow(frame);
            }
            return;
        }
    }
}

FindReplaceDialog* openFindDialog(NoteEditorWindow& window, const FindBoxSetup& setup,
                                  const QString& initialText) {
    auto* box = new FindReplaceDialog(window, setup);
    box->findBox()->setEditText(initialText);
    box->show();
    return box;
}

} // namespace zk
