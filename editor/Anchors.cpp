/*
 * Finds, creates and removes check-points and resolves link targets to them. A check-point is one
 * object-replacement character whose format carries kCheckpointObject, an anchor name and a tag.
 * anchorsOf rescans the whole document on every call, so indexes and positions taken from an
 * earlier list go stale after any edit; setAnchorAt rescans before it changes anything. Link text
 * keeps its target in the Tag property, and also as href when its style is a hyperlink style.
 * setSelectionTag writes both and leaves check-points alone, while linkTargetAt reads them back.
 */
#include "editor/Anchors.h"

#include "editor/TextFormats.h"

#include <QAbstractTextDocumentLayout>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <tuple>

namespace zk {

namespace {

bool isCheckpoint(const QTextCharFormat& format) {
    return format.objectType() == kCheckpointObject;
}

// A cursor over the single character at `position`. At the document's end the selection falls
// short of position + 1, which removeAnchor checks.
QTextCursor characterAt(QTextDocument& document, int position) {
    QTextCursor cursor(&document);
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    return cursor;
}

} // namespace

QString anchorTargetPrefix() {
    return QStringLiteral("@01$");
}

QList<Anchor> anchorsOf(const QTextDocument& document) {
    QList<Anchor> anchors;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!isCheckpoint(format)) {
                continue;
            }
            // Adjacent characters with equal formats share one fragment, so check-points with the
            // same name and tag side by side arrive together; each character is its own anchor.
            for (int i = 0; i < fragment.length(); ++i) {
                anchors.append({format.anchorNames().value(0), format.stringProperty(BodyProperty::ObjectTag),
                                fragment.position() + i});
            }
        }
    }
    return anchors;
}

// An anchor exactly at the caret wins over one just before it. Example: anchors at 10 and 11 give
// the index of 11 for caret 11, and also for caret 12 through the `before` case.
int anchorIndexAt(const QList<Anchor>& anchors, int caretPosition) {
    int before = -1;
    for (qsizetype i = 0; i < anchors.size(); ++i) {
        if (anchors.at(i).position == caretPosition) {
            return int(i);
        }
        if (anchors.at(i).position == caretPosition - 1) {
            before = int(i);
        }
    }
    return before;
}

QString newAnchorTag(const QList<Anchor>& anchors, const QDate& today) {
    QSet<QString> used;
    for (const Anchor& anchor : anchors) {
        used.insert(anchor.tag);
    }
    const QString day = today.toString(QStringLiteral("yyMMdd"));
    // The loop ends because only finitely many tags are in use. Example: with day string D and
    // tags D1 and D2 taken, it returns D3.
    for (int number = 1;; ++number) {
        const QString tag = day + QString::number(number);
        if (!used.contains(tag)) {
            return tag;
        }
    }
}

QString cleanAnchorName(const QString& typed) {
    QString name = typed;
    name.remove(QLatin1Char('\r'));
    name.remove(QLatin1Char('\n'));
    return name.trimmed();
}

void setAnchorAt(QTextCursor caret, const QString& name, const QString& tag) {
    QTextDocument& document = *caret.document();
    const QList<Anchor> anchors = anchorsOf(document);
    const int index = anchorIndexAt(anchors, caret.position());
    QTextCharFormat format;
    format.setAnchorNames({name});
    format.setProperty(BodyProperty::ObjectTag, tag);
    // An existing check-point keeps its look and place; the merge only replaces its name and tag.
    if (index >= 0) {
        characterAt(document, anchors.at(index).position).mergeCharFormat(format);
        return;
    }
    // The check-point looks like the text at its place, but is no part of a link there.
    QTextCursor at(&document);
    at.setPosition(caret.selectionStart());
    // The format at the selection start is that of the character before it, so the new check-point
    // matches the text it follows.
    QTextCharFormat checkpoint = at.charFormat();
    checkpoint.clearProperty(BodyProperty::Tag);
    checkpoint.clearProperty(QTextFormat::AnchorHref);
    checkpoint.merge(format);
    checkpoint.setObjectType(kCheckpointObject);
    checkpoint.setProperty(BodyProperty::Checkpoint, true);
    checkpoint.setAnchor(true);
    // `at` has no selection, so nothing is replaced. The character goes in before the caret's
    // selection, and every position from there on shifts by one.
    at.insertText(QString(QChar::ObjectReplacementCharacter), checkpoint);
}

void removeAnchor(QTextDocument& document, int position) {
    QTextCursor cursor = characterAt(document, position);
    // Nothing happens unless the one character really is there and is a check-point, so a stale or
    // wrong position removes no text.
    if (cursor.selectionEnd() == position + 1 && isCheckpoint(cursor.charFormat())) {
        cursor.removeSelectedText();
    }
}

QPoint documentPoint(const QTextDocument& document, int position) {
    const QTextBlock block = document.findBlock(position);
    if (!block.isValid()) {
        return {};
    }
    const QRectF box = document.documentLayout()->blockBoundingRect(block);
    const int offset = position - block.position();
    const QTextLine line = block.layout()->lineForTextPosition(offset);
    // Before the block is laid out there is no line, and the block's top-left corner stands in.
    if (!line.isValid()) {
        return box.topLeft().toPoint();
    }
    // cursorToX and line.y() are relative to the block, so the block's box offsets them into
    // document coordinates.
    return QPointF(box.x() + line.cursorToX(offset), box.y() + line.y()).toPoint();
}

int anchorIndexOfTarget(const QList<Anchor>& anchors, const QString& target) {
    if (!target.startsWith(anchorTargetPrefix())) {
        return -1;
    }
    // Example: "@01$X" leaves the tag "X", which must match an anchor's tag exactly. The first
    // match wins.
    const QString tag = target.mid(anchorTargetPrefix().size());
    for (qsizetype i = 0; i < anchors.size(); ++i) {
        if (anchors.at(i).tag == tag) {
            return int(i);
        }
    }
    return -1;
}

QString linkTargetAt(const QTextDocument& document, int position) {
    const QTextBlock block = document.findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        // contains() covers the fragment's own characters, so this is the character starting at
        // `position`.
        if (fragment.contains(position)) {
            const QTextCharFormat format = fragment.charFormat();
            const QString tag = format.stringProperty(BodyProperty::Tag);
            // The Tag property wins; the href is used only for text carrying no Tag.
            return tag.isEmpty() ? format.anchorHref() : tag;
        }
    }
    return {};
}

void setSelectionTag(QTextCursor selection, const StyleSheet& sheet, const QString& target) {
    QTextDocument& document = *selection.document();
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    // Formats are changed after the walk: changing them merges fragments under a running iterator.
    QList<std::tuple<int, int, QTextCharFormat>> runs;
    // Only blocks overlapping [start, end) are visited, and each fragment is clipped to the
    // selection.
    for (QTextBlock block = document.findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int from = qMax(start, fragment.position());
            const int to = qMin(end, fragment.position() + fragment.length());
            if (from < to) {
                runs.append({from, to, fragment.charFormat()});
            }
        }
    }
    // All rewrites go into one edit block, so a single undo reverts the whole tagging.
    selection.beginEditBlock();
    for (auto [from, to, format] : runs) {
        // Skipped check-points keep their own tag, anchor name and format.
        if (isCheckpoint(format)) {
            continue;
        }
        if (format.isImageFormat()) {
            if (target.isEmpty()) {
                format.clearProperty(BodyProperty::ObjectTag);
            } else {
                // Pictures hold the target in ObjectTag, the same property check-points use for
                // their tag.
                format.setProperty(BodyProperty::ObjectTag, target);
            }
        } else {
            const int style = format.intProperty(BodyProperty::TextStyle);
            const bool hyperlink = sheet.hasTextStyle(style) && sheet.text.at(style).hyperlink;
            format.clearProperty(BodyProperty::Tag);
            format.clearProperty(QTextFormat::AnchorHref);
            // With the href gone, the anchor flag survives only on text that also carries anchor
            // names.
            format.setAnchor(!format.anchorNames().isEmpty());
            if (!target.isEmpty()) {
                format.setProperty(BodyProperty::Tag, target);
                // Text in other styles keeps the target only as Tag, so linkTargetAt still finds
                // it while the text is not drawn as a link.
                if (hyperlink) {
                    format.setAnchor(true);
                    format.setAnchorHref(target);
                }
            }
        }
        QTextCursor part(&document);
        part.setPosition(from);
        part.setPosition(to, QTextCursor::KeepAnchor);
        // setCharFormat replaces the whole format of the run with the edited copy taken during the
        // walk.
        part.setCharFormat(format);
    }
    selection.endEditBlock();
}

} // namespace zk
