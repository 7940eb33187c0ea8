/*
 * The modeless find and replace box of one editor window. Its buttons read the two editable
 * history boxes and the check boxes, record the typed texts in histories kept under the boxes'
 * object names, and run the FindReplace search or replacement on a copy of the editor's caret.
 * They then set the caret back and bring the editor's MDI window to the front. The window and the
 * editor are held through QPointer, so editor work is skipped once they are gone. The box deletes
 * itself when closed and, as the window's child, is deleted along with the window.
 */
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

// Combo boxes have no setText, so they only get the object name that the language file looks them
// up by.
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
    : QDialog(&window, Qt::Dialog | Qt::WindowStaysOnTopHint), setup_(setup), window_(&window),
      editor_(window.editor()) {
    setObjectName(QStringLiteral("TFfindbox"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(setup.title);
    setWindowIcon(setup.icon);
    QFont font(QStringLiteral("SimSun"));
    font.setPixelSize(13);
    setFont(font);
    // The histories are read before the boxes are built, because each box is filled from its list.
    if (setup.histories) {
        findHistory_ = setup.histories->read(kFindSection);
        replaceHistory_ = setup.histories->read(kReplaceSection);
    }

    // Designed texts; the language file replaces them by object name.
    findLabel_ = named(new QLabel(this), "LFindStr", QStringLiteral("查找:"));
    replaceLabel_ = named(new QLabel(this), "LRep", QStringLiteral("替换为:"));
    findBox_ = historyBox(this, "ComboBoxFind", findHistory_);
    replaceBox_ = historyBox(this, "ComboBoxRep", replaceHistory_);
    findNextButton_ = named(new QPushButton(this), "ButtonFindN", QStringLiteral("查找下一个"));
    replaceButton_ = named(new QPushButton(this), "FButtonRep", QStringLiteral("替换"));
    replaceAllButton_ = named(new QPushButton(this), "FButtonRepAll", QStringLiteral("全部替换"));
    closeButton_ = named(new QPushButton(this), "FButtonClose", QStringLiteral("关闭"));
    wholeWordBox_ = named(new QCheckBox(this), "CheckBoxQZ", QStringLiteral("全字匹配"));
    matchCaseBox_ = named(new QCheckBox(this), "CheckBoxDaXiao", QStringLiteral("区分大小写"));
    upwardBox_ = named(new QCheckBox(this), "CheckBoxUp", QStringLiteral("向上"));
    downwardBox_ = named(new QCheckBox(this), "CheckBoxDow", QStringLiteral("向下"));
    downwardBox_->setChecked(true);
    // Enter in the boxes presses Find Next; the other buttons do not become the default when they
    // have focus.
    findNextButton_->setDefault(true);
    replaceButton_->setAutoDefault(false);
    replaceAllButton_->setAutoDefault(false);
    closeButton_->setAutoDefault(false);

    auto* boxes = new QGridLayout;
    boxes->addWidget(findLabel_, 0, 0);
    boxes->addWidget(findBox_, 0, 1);
    boxes->addWidget(replaceLabel_, 1, 0);
    boxes->addWidget(replaceBox_, 1, 1);
    auto* checks = new QGridLayout;
    checks->addWidget(wholeWordBox_, 0, 0);
    checks->addWidget(upwardBox_, 0, 1);
    checks->addWidget(matchCaseBox_, 1, 0);
    checks->addWidget(downwardBox_, 1, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(boxes);
    left->addLayout(checks);
    left->addStretch();
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {findNextButton_, replaceButton_, replaceAllButton_, closeButton_}) {
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(buttons);
    setSizeGripEnabled(false);
    // A fixed-size constraint makes the box take its layout's size and keep it, so there is
    // nothing to resize.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    if (setup.language) {
        // This runs after every widget exists and has its object name, so the language file can
        // reach them all.
        applyLanguage(this, setup.language->path());
    }
    connect(findNextButton_, &QPushButton::clicked, this, &FindReplaceDialog::findNextTyped);
    connect(replaceButton_, &QPushButton::clicked, this, &FindReplaceDialog::replaceSelection);
    connect(replaceAllButton_, &QPushButton::clicked, this, &FindReplaceDialog::replaceAllTyped);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::close);
    // clicked is sent only for the user's own click, so each handler setting the other box does
    // not call back into itself.
    connect(upwardBox_, &QCheckBox::clicked, this, &FindReplaceDialog::chooseUpward);
    connect(downwardBox_, &QCheckBox::clicked, this, &FindReplaceDialog::chooseDownward);
}

FindOptions FindReplaceDialog::options() const {
    // There is no separate upward flag: the direction is read from the downward box alone.
    return {downwardBox_->isChecked(), wholeWordBox_->isChecked(), matchCaseBox_->isChecked()};
}

void FindReplaceDialog::findNextTyped() {
    const FindOptions chosen = options();
    const QString text = findBox_->currentText();
    addToHistory(text, findBox_, findHistory_);
    findNext(text, chosen);
    activateTarget();
}

void FindReplaceDialog::replaceSelection() {
    const QString replacement = replaceBox_->currentText();
    // The text is inserted through a cursor on the same document and replaces the selection;
    // without a selection nothing changes, but the text still joins the history.
    if (editor_ && !editor_->isReadOnly() && editor_->textCursor().hasSelection()) {
        editor_->textCursor().insertText(replacement);
    }
    addToHistory(replacement, replaceBox_, replaceHistory_);
    activateTarget();
}

void FindReplaceDialog::replaceAllTyped() {
    const FindOptions chosen = options();
    const QString text = findBox_->currentText();
    const QString replacement = replaceBox_->currentText();
    addToHistory(text, findBox_, findHistory_);
    addToHistory(replacement, replaceBox_, replaceHistory_);
    replaceAll(text, replacement, chosen);
    activateTarget();
}

void FindReplaceDialog::chooseUpward() {
    downwardBox_->setChecked(!upwardBox_->isChecked());
}

void FindReplaceDialog::chooseDownward() {
    upwardBox_->setChecked(!downwardBox_->isChecked());
}

QString FindReplaceDialog::notFoundText(const QString& text) const {
    const QString notFound = setup_.language
                                 ? setup_.language->text(QStringLiteral("Mess"), QStringLiteral("FindNot"))
                                 : QString();
    // For "abc" this gives the not-found text, a blank line and "abc" in quotes; with no language
    // the message starts with the blank line.
    return notFound + QStringLiteral("\n\n\"") + text + QLatin1Char('"');
}

void FindReplaceDialog::findNext(const QString& text, const FindOptions& options) {
    if (!editor_) {
        return;
    }
    QTextCursor caret = editor_->textCursor();
    const bool found = zk::findNext(caret, text, options);
    // The caret is set back whether or not the text was found, since the search may have moved it.
    editor_->setTextCursor(caret);
    if (!found && setup_.dialogs) {
        setup_.dialogs->showInfo(notFoundText(text));
    }
}

void FindReplaceDialog::replaceAll(const QString& text, const QString& replacement,
                                   const FindOptions& options) {
    if (!editor_) {
        return;
    }
    QTextCursor caret = editor_->textCursor();
    int count = 0;
    // A read-only editor only has its caret moved to the start and reports a count of 0.
    if (editor_->isReadOnly()) {
        caret.movePosition(QTextCursor::Start);
    } else if (readyToReplaceAll(caret, text, options)) {
        count = zk::replaceAll(caret, text, replacement, options);
    } else {
        return;
    }
    editor_->setTextCursor(caret);
    if (setup_.dialogs) {
        // For example, three replacements of "abc" show "(3) ", the not-found text, a blank line
        // and "abc" in quotes.
        setup_.dialogs->showInfo(QLatin1Char('(') + QString::number(count) + QStringLiteral(") ") +
                                 notFoundText(text));
    }
}

bool FindReplaceDialog::readyToReplaceAll(const QTextCursor& caret, const QString& text,
                                          const FindOptions& options) {
    if (!setup_.beforeReplaceAll || !window_) {
        return true;
    }
    // A replace-all that finds nothing changes nothing, so it leaves no version either.
    QTextCursor probe = caret;
    // The probe is a copy, so the check does not move the caret; when nothing is found the
    // callback is skipped and the replacement goes ahead with a count of 0.
    return !zk::findNext(probe, text, options) || setup_.beforeReplaceAll(*window_);
}

void FindReplaceDialog::addToHistory(const QString& text, QComboBox* box, QStringList& history) {
    // The history takes the text trimmed; the box keeps what was typed for the next search.
    const QString typed = box->currentText();
    const qsizetype before = history.size();
    if (!setup_.histories) {
        return;
    }
    // A history that cannot be stored costs only the suggestion next time; the search goes on.
    (void)setup_.histories->add(box->objectName(), history, text);
    // A changed size means the list gained or lost entries. Its first entry is then put at the top
    // of the box, and the box is set back to show the typed text with no item chosen.
    if (history.size() != before) {
        box->insertItem(0, history.first());
        box->setCurrentIndex(-1);
        box->setEditText(typed);
    }
}

void FindReplaceDialog::activateTarget() {
    if (!window_) {
        return;
    }
    // Walks up from the editor window to the first MDI sub-window around it and activates it only
    // when another one is active; a window outside any MDI area is left alone.
    for (QWidget* widget = window_; widget; widget = widget->parentWidget()) {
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
    // show returns at once, so the caller gets the box while it stays open.
    box->findBox()->setEditText(initialText);
    box->show();
    return box;
}

} // namespace zk
