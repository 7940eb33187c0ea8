#pragma once

#include "editor/StyleSheet.h"

#include <QTextCharFormat>
#include <functional>

class QTextBlockFormat;
class QTextCursor;

namespace zk {

// Formatting never sets properties on text directly: each change maps every style in the selection to the
// style that differs from it only in the requested way, found in the sheet or appended to it once.
using TextChange = std::function<void(TextStyle&)>;
using ParagraphChange = std::function<void(ParagraphStyle&)>;

// The text style number `format` shows. Text that carries no number (pasted rich text) gets the style that
// looks like it, appended to the sheet when none does.
int textStyleNumber(const QTextCharFormat& format, StyleSheet& sheet);
int paragraphStyleNumber(const QTextBlockFormat& format, StyleSheet& sheet);

// Converts the text style of every run in the cursor's selection. Links keep their target.
void convertTextStyles(QTextCursor cursor, StyleSheet& sheet, const TextChange& change);
// `format` converted as convertTextStyles converts a run: for the text typed next when nothing is selected.
QTextCharFormat convertedFormat(const QTextCharFormat& format, StyleSheet& sheet, const TextChange& change);
// Gives every run in the selection the fixed style `number` outright. A link target stays with the text as
// its tag, but only a hyperlink style makes the text a link.
void applyTextStyle(QTextCursor cursor, StyleSheet& sheet, int number);
// Converts the paragraph style of every paragraph the cursor touches.
void convertParagraphStyles(QTextCursor cursor, StyleSheet& sheet, const ParagraphChange& change);

// `old` restyled to style `number`: the look of the style, its number, and the item's tag.
QTextCharFormat restyledFormat(const QTextCharFormat& old, const StyleSheet& sheet, int number);

} // namespace zk
