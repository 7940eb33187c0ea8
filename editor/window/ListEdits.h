#pragma once

class QTextBlock;
class QTextCursor;

namespace zk {

class StyleSheet;

// Whether `block` is an item of a numbered list (`numbered`) or of a bulleted one.
bool isListItemOf(const QTextBlock& block, bool numbered);

// Makes the paragraphs of the cursor's selection items of a numbered or bulleted list, each keeping the level
// it had in a list; when every one of them already is an item of that kind, they become plain paragraphs
// instead. The list style comes from `sheet`, which gains the numbered one when it lacks it. One undo step.
void toggleList(QTextCursor cursor, StyleSheet& sheet, bool numbered);

// Moves the list items of the cursor's selection one level deeper (`step` 1) or shallower (-1); an outermost
// item outdented becomes a plain paragraph. Items stay within the levels a body holds. False when the
// selection holds no list item, so that the caller may do what the key does elsewhere. One undo step.
bool shiftListLevel(QTextCursor cursor, const StyleSheet& sheet, int step);

} // namespace zk
