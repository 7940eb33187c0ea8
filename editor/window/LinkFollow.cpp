/*
 * Handles a clicked link in an editor: anchor targets are matched against anchors read fresh from
 * the editor's document and shown, while any other target needs a yes to a question before it goes
 * to the platform's shell opener. A failed open is reported with a message from withTarget, which
 * puts the target under the language text or the designed one.
 */
#include "editor/window/LinkFollow.h"

#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "editor/Anchors.h"
#include "editor/window/NoteTextEdit.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QScrollBar>
#include <QTextCursor>

namespace zk {

// A new cursor at the anchor's position replaces the editor's caret, which drops any selection;
// the scroll value is the anchor's y from documentPoint.
void showAnchor(NoteTextEdit& editor, const Anchor& anchor) {
    QTextCursor caret(editor.document());
    caret.setPosition(anchor.position);
    editor.setTextCursor(caret);
    // Set after the caret, which scrolls only as far as needed to show itself.
    const int top = documentPoint(*editor.document(), anchor.position).y();
    editor.verticalScrollBar()->setValue(top);
}

LinkFollow::LinkFollow(Dialogs& dialogs, Platform& platform, const LanguageText* language, QObject* parent)
    : QObject(parent), dialogs_(dialogs), platform_(platform), language_(language) {}

void LinkFollow::watch(NoteTextEdit& editor) {
    connect(&editor, &NoteTextEdit::linkActivated, this, &LinkFollow::linkClicked, Qt::UniqueConnection);
}

// sender() names the editor whose signal fired; a call from anything other than a NoteTextEdit is
// ignored.
void LinkFollow::linkClicked(const QString& target) {
    if (auto* editor = qobject_cast<NoteTextEdit*>(sender())) {
        followLink(*editor, target);
    }
}

void LinkFollow::followLink(NoteTextEdit& editor, const QString& target) {
    // Anchor links jump without asking; a target that no current anchor matches does nothing.
    if (target.startsWith(anchorTargetPrefix())) {
        const QList<Anchor> anchors = anchorsOf(*editor.document());
        const int index = anchorIndexOfTarget(anchors, target);
        if (index >= 0) {
            showAnchor(editor, anchors.at(index));
        }
        return;
    }
    if (!dialogs_.askYesNo(withTarget("LinkOpen", QStringLiteral("要打开下面的链接吗"), target))) {
        return;
    }
    // The wait cursor covers only the shell call and is restored before any message box appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int result = platform_.openWithShell(target, QString());
    QApplication::restoreOverrideCursor();
    switch (result) {
    case ShellFileNotFound:
        dialogs_.showInfo(withTarget("LinkNotFound",
                                     QStringLiteral("找不到链接的目标：没有这个文件，它也不是网址或邮件地址"),
                                     target));
        break;
    case ShellNoAssociation:
        dialogs_.showInfo(
            withTarget("LinkNoApp", QStringLiteral("这台电脑上没有能打开这个链接的程序"), target));
        break;
    case ShellStartFailed:
        dialogs_.showInfo(withTarget("LinkNoRun", QStringLiteral("打开这个链接的程序无法启动"), target));
        break;
    // Any other result shows nothing.
    default:
        break;
    }
}

// A message of the language file's "Mess" section followed by the link's target on a line of its own; the
// designed Chinese text stands in when the file lacks the key.
QString LinkFollow::withTarget(const char* key, const QString& designed, const QString& target) const {
    const QString found = language_ ? language_->text(QStringLiteral("Mess"), QLatin1String(key)) : QString();
    return (found.isEmpty() ? designed : found) + QStringLiteral(":\n\n") + target;
}

} // namespace zk
