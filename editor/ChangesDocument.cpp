/*
 * Turns a list of text changes into one formatted document, run by run in list order, each run
 * styled by its kind.
 */
#include "editor/ChangesDocument.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace zk {

namespace {

QTextCharFormat formatOf(TextChange::Kind kind) {
    QTextCharFormat format;
    switch (kind) {
    case TextChange::Kind::Removed:
        format.setFontStrikeOut(true);
        format.setForeground(QColor(0xa3, 0x1a, 0x1a));
        format.setBackground(QColor(0xfb, 0xdd, 0xdd));
        break;
    case TextChange::Kind::Added:
        format.setFontUnderline(true);
        format.setForeground(QColor(0x16, 0x6b, 0x2c));
        format.setBackground(QColor(0xd8, 0xf3, 0xdc));
        break;
    case TextChange::Kind::Same:
        break;
    }
    return format;
}

} // namespace

void showChanges(QTextDocument& document, const QList<TextChange>& changes) {
    document.clear();
    QTextCursor cursor(&document);
    for (const TextChange& change : changes) {
        QString text = change.text;
        // Pictures cannot be carried over as plain text, so each object replacement character
        // becomes a visible bracketed sign instead.
        text.replace(QChar::ObjectReplacementCharacter, QStringLiteral("[▣]"));
        cursor.insertText(text, formatOf(change.kind));
    }
    // The filled document is a display, not an edit, so it starts out unmodified.
    document.setModified(false);
}

} // namespace zk
