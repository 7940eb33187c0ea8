#include "editor/window/LinkFollow.h"

#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "editor/Anchors.h"
#include "editor/window/TxtEdit.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QScrollBar>
#include <QTextCursor>

namespace zk {

void showAnchor(TxtEdit& editor, const Anchor& anchor) {
    QTextCursor caret(editor.document());
    caret.setPosition(anchor.position);
    editor.setTextCursor(caret);
    // Set after the caret, which scrolls only as far as needed to show itself.
    const int top = documentPoint(*editor.document(), anchor.position).y();
    editor.verticalScrollBar()->setValue(top);
}

LinkFollow::LinkFollow(Dialogs& dialogs, Platform& platform, const LanguageText* language, QObject* parent)
    : QObject(parent), dialogs_(dialogs), platform_(platform), language_(language) {}

void LinkFollow::watch(TxtEdit& editor) {
    connect(&editor, &TxtEdit::TxtEditJump, this, &LinkFollow::linkClicked, Qt::UniqueConnection);
}

void LinkFollow::linkClicked(const QString& target) {
    if (auto* editor = qobject_cast<TxtEdit*>(sender())) {
        TxtEditJump(*editor, target);
    }
}

void LinkFollow::TxtEditJump(TxtEdit& editor, const QString& target) {
    if (target.startsWith(anchorTargetPrefix())) {
        const QList<Anchor> anchors = anchorsOf(*editor.document());
        const int index = anchorIndexOfTarget(anchors, target);
        if (index >= 0) {
            showAnchor(editor, anchors.at(index));
        }
        return;
    }
    const QString question =
        language_ ? language_->LangText(QStringLiteral("Mess"), QStringLiteral("LinkOpen")) : QString();
    if (!dialogs_.AskYesNo(question + QStringLiteral(":\n\n") + target)) {
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int result = platform_.OpenWithShell(target, QString());
    QApplication::restoreOverrideCursor();
    switch (result) {
    case ShellFileNotFound:
        dialogs_.ShowInfo(QStringLiteral("\"%1\" was not found: there is no such file, and it is no web or "
                                         "mail address.")
                              .arg(target));
        break;
    case ShellNoAssociation:
        dialogs_.ShowInfo(QStringLiteral("No program on this system opens \"%1\".").arg(target));
        break;
    case ShellStartFailed:
        dialogs_.ShowInfo(QStringLiteral("The program that opens \"%1\" could not be started.").arg(target));
        break;
    default:
        break;
    }
}

} // namespace zk
