#pragma once

#include "editor/StyleSheet.h"

#include <QDate>
#include <QList>
#include <QPoint>
#include <QString>

class QTextCursor;
class QTextDocument;

namespace zk {

// Named anchors of a note body (its check-points) and the link targets that point at them. A link target is
// the tag of the link's text: "@01$" followed by an anchor's tag jumps inside the note, any other text is an
// address for the desktop to open.

// The prefix of a link target that names an anchor of the same note.
QString anchorTargetPrefix();

struct Anchor {
    QString name;
    QString tag;
    int position = 0; // of its check-point character in the document
};

// The anchors of `document` in document order.
QList<Anchor> anchorsOf(const QTextDocument& document);

// The index of the anchor that belongs to the caret's place (its check-point right before or right after the
// caret), or -1.
int anchorIndexAt(const QList<Anchor>& anchors, int caretPosition);

// Today's date as "yymmdd" followed by the smallest number from 1 up that no anchor's tag uses yet.
QString newAnchorTag(const QList<Anchor>& anchors, const QDate& today);

// An anchor name as typed: line breaks removed, blanks trimmed at both ends.
QString cleanAnchorName(const QString& typed);

// Gives the anchor at the caret's place `name` and `tag`, or sets a new one where the selection starts.
void setAnchorAt(QTextCursor caret, const QString& name, const QString& tag);
// Removes the anchor whose check-point is at `position`; nothing when there is none.
void removeAnchor(QTextDocument& document, int position);

// Where a position is drawn in the laid-out document, in pixels from its top left corner.
QPoint documentPoint(const QTextDocument& document, int position);

// The index of the anchor a link target jumps to: -1 for a target that names none (an address, or an anchor
// that is gone).
int anchorIndexOfTarget(const QList<Anchor>& anchors, const QString& target);

// The target of the link text at `position` (the tag of the character after it); empty when it has none.
QString linkTargetAt(const QTextDocument& document, int position);

// Gives the selected text the tag `target` as one undo step; pictures take it as their own tag, check-points
// keep theirs. Text in a hyperlink style of `sheet` becomes a link to the target. An empty target removes the
// tags.
void setSelectionTag(QTextCursor selection, const StyleSheet& sheet, const QString& target);

} // namespace zk
