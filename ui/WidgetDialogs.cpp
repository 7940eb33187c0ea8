/*
 * Shows the three Dialogs questions as modal Qt boxes parented to the stored widget. Each box is
 * titled from the application display name through dialogTitle. It is widened by makeRoomForTitle
 * just before exec, and OK/Cancel texts are read from the language file on every call. askText
 * sends both a cancel and an accepted answer through normaliseAskedText, so callers see the same
 * results as from the scripted version.
 */
#include "ui/WidgetDialogs.h"

#include "common/LanguageText.h"
#include "ui/AskedText.h"
#include "ui/TitleRoom.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace zk {

namespace {

using namespace Qt::StringLiterals;

struct ButtonTexts {
    QString ok;
    QString cancel;
};

// Looked up afresh for every box, like every other language text.
ButtonTexts buttonTexts(const QString& languagePath) {
    // A fresh LanguageText per box means a change of language file shows on the next box without
    // any reload.
    const LanguageText language(languagePath);
    return {language.text(u"CAP"_s, u"Ok"_s), language.text(u"CAP"_s, u"Cancel"_s)};
}

QString boxTitle() {
    return dialogTitle(QGuiApplication::applicationDisplayName());
}

} // namespace

WidgetDialogs::WidgetDialogs(QString languagePath, QWidget* parent)
    : languagePath_(std::move(languagePath)), parent_(parent) {}

void WidgetDialogs::showInfo(const QString& text) {
    // The trailing blanks widen short messages so the box never looks cramped around its button.
    QMessageBox box(QMessageBox::Information, boxTitle(), text + QString(9, u' '), QMessageBox::Ok, parent_);
    const ButtonTexts labels = buttonTexts(languagePath_);
    if (!labels.ok.isEmpty()) {
        box.button(QMessageBox::Ok)->setText(labels.ok);
    }
    makeRoomForTitle(box);
    box.exec();
}

bool WidgetDialogs::askYesNo(const QString& text) {
    // Yes and No keep the toolkit's labels; only OK and Cancel are relabelled. Pressing Enter
    // answers Yes.
    QMessageBox box(QMessageBox::Question, boxTitle(), text, QMessageBox::Yes | QMessageBox::No, parent_);
    box.setDefaultButton(QMessageBox::Yes);
    makeRoomForTitle(box);
    return box.exec() == QMessageBox::Yes;
}

QString WidgetDialogs::askText(char kind, const QString& prompt, const QString& defaultText) {
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(boxTitle());
    dialog.setInputMode(QInputDialog::TextInput);
    // The colon and fourteen spaces widen the label and, with it, the dialog.
    dialog.setLabelText(prompt + u':' + QString(14, u' '));
    dialog.setTextValue(defaultText);
    if (kind == 'm') {
        dialog.setTextEchoMode(QLineEdit::Password);
    }
    if (kind == 'n') {
        // For kind 'n' the validator accepts only ASCII digits, including no digits at all. It is
        // parented to the edit, so it is deleted with it. findChild returns the first line edit
        // found.
        if (auto* edit = dialog.findChild<QLineEdit*>()) {
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), edit));
        }
    }
    const ButtonTexts labels = buttonTexts(languagePath_);
    if (!labels.ok.isEmpty()) {
        dialog.setOkButtonText(labels.ok);
    }
    if (!labels.cancel.isEmpty()) {
        dialog.setCancelButtonText(labels.cancel);
    }
    makeRoomForTitle(dialog);
    if (dialog.exec() != QDialog::Accepted) {
        // Any result other than Accepted counts as a cancel and becomes "[]".
        return normaliseAskedText(std::nullopt, defaultText);
    }
    return normaliseAskedText(dialog.textValue(), defaultText);
}

} // namespace zk
