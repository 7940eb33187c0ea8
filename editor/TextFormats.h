#pragma once

#include "editor/StyleSheet.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextFormat>
#include <QTextListFormat>

namespace zk {

// Properties a body's items carry inside a QTextDocument, beside the formats Qt draws.
namespace BodyProperty {
enum : int {
    TextStyle = QTextFormat::UserProperty + 1, // int: text style number of a run
    Tag,                                       // QString: the item's tag
    ParagraphStyle,                            // int: paragraph style number of a block
    ListStyle,                                 // int: list style number of a list
    LineWidth,                                 // int: pen width of a horizontal line block
    LineColor,                                 // QColor: colour of a horizontal line block
    // QString: the tag of a picture or check-point. Kept apart from Tag because text typed right after an
    // object takes over the object's format, and must not take over its tag.
    ObjectTag,
    // bool: set on check-points, so that text typed after one is not read as a second check-point.
    Checkpoint,
    // bool: set on the empty blocks Qt keeps before a table that starts the document, between two tables and
    // after a table that ends it (and web pages after any table); such a block, still empty beside a table,
    // is no paragraph of the body.
    TableSpacer,
};
}

// A check-point is a zero-width object character whose format is an anchor carrying the check-point's name,
// so QTextEdit::scrollToAnchor finds it. Pictures and check-points carry the look and style number of the
// text beside them, which text typed after them takes over.
constexpr int kCheckpointObject = QTextFormat::UserObject + 1;

// How a list of style `list` draws its items at `level`: bullets change shape and numbers change kind from
// level to level, so nested items stand apart from their parents.
QTextListFormat::Style listLookOf(const ListStyle& list, int level);
bool isNumberedLook(QTextListFormat::Style style);

// Sets what Qt draws of a style on `format`, leaving its other properties alone.
void applyTextLook(QTextCharFormat& format, const TextStyle& style);
void applyParagraphLook(QTextBlockFormat& format, const ParagraphStyle& style);

// The format of text in style `number` (style 0 when the sheet has no such style), with the number set.
QTextCharFormat charFormatOf(const StyleSheet& sheet, int number);
QTextBlockFormat blockFormatOf(const StyleSheet& sheet, int number);

// `base` with every property Qt draws taken from `format`: the style the formatted text really shows.
TextStyle textStyleOf(const QTextCharFormat& format, const TextStyle& base);
ParagraphStyle paragraphStyleOf(const QTextBlockFormat& format, const ParagraphStyle& base);

} // namespace zk
