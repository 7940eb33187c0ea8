#include "editor/FindReplace.h"

#include <QTextCursor>
#include <QTextDocument>

namespace zk {

namespace {

QTextDocument::FindFlags flagsOf(const FindOptions& options) {
    QTextDocument::FindFlags flags;
    if (!options.down) {
        flags |= QTextDocument::FindBackward;
    }
    if (options.wholeWord) {
        flags |= QTextDocument::FindWholeWords;
    }
    if (options.matchCase) {
        flags |= QTextDocument::FindCaseSensitively;
    }
    return flags;
}

void toStart(QTextCursor& caret) {
    caret.movePosition(QTextCursor::Start);
}

} // namespace

bool findNext(QTextCursor& caret, const QString& text, const FindOptions& options) {
    const QTextCursor found =
        text.isEmpty() ? QTextCursor() : caret.document()->find(text, caret, flagsOf(options));
    if (found.isNull()) {
        toStart(caret);
        return false;
    }
    caret = found;
    return true;
}

int replaceAll(QTextCursor& caret, const QString& text, const QString& replacement,
               const FindOptions& options) {
    int count = 0;
    if (!text.isEmpty()) {
        QTextDocument* document = caret.document();
        const QTextDocument::FindFlags flags = flagsOf(options);
        // Downwards the search goes on after each insertion and cannot meet it again. Upwards it goes on
        // before the insertion, but an occurrence may begin there and run into it: such a match is skipped,
        // so only text that was there before counts.
        int limit = options.down ? 0 : caret.selectionStart();
        QTextCursor from = caret;
        caret.beginEditBlock();
        for (;;) {
            const QTextCursor found = document->find(text, from, flags);
            if (found.isNull()) {
                break;
            }
            if (!options.down && found.selectionEnd() > limit) {
                from = QTextCursor(document);
                from.setPosition(found.selectionStart());
                if (found.selectionStart() == 0) {
                    break;
                }
                continue;
            }
            QTextCursor replace = found;
            const int start = replace.selectionStart();
            replace.insertText(replacement);
            ++count;
            limit = start;
            from = QTextCursor(document);
            from.setPosition(options.down ? replace.position() : start);
        }
        caret.endEditBlock();
    }
    toStart(caret);
    return count;
}

} // namespace zk
