/*
 * Restyles text and paragraphs by style number instead of setting properties on them.
 * `textStyleNumber` and `paragraphStyleNumber` read the number a format carries, or find or append
 * a matching style when it carries none or one the sheet lacks; `restyledFormat` builds the format
 * for a number. The selection conversions gather their runs or paragraphs first, then rewrite them
 * inside one edit block, so each conversion is one undo step.
 */
#include "editor/window/StyleConversion.h"

#include "editor/TextFormats.h"

#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <utility>

namespace zk {

namespace {

// One piece of the selection, from `start` up to but not including `end`, with the format it had
// when collected.
struct Run {
    int start;
    int end;
    QTextCharFormat format;
};

// The runs of the selection, cut at its ends. Collected first because restyling splits and merges fragments.
QList<Run> selectedRuns(const QTextCursor& cursor) {
    QList<Run> runs;
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    // The loop ends at the first block that starts at or past the selection's end.
    for (QTextBlock block = cursor.document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Each fragment is clipped to the selection: a fragment at 10 to 20 under a selection
            // from 15 to 30 gives the run 15 to 20; fragments outside give nothing.
            const int from = qMax(start, fragment.position());
            const int to = qMin(end, fragment.position() + fragment.length());
            if (from < to) {
                runs.append({from, to, fragment.charFormat()});
            }
        }
    }
    return runs;
}

void restyleRuns(QTextCursor cursor, StyleSheet& sheet,
                 const std::function<int(const QTextCharFormat&)>& pick) {
    const QList<Run> runs = selectedRuns(cursor);
    cursor.beginEditBlock();
    for (const Run& run : runs) {
        // The positions collected stay valid while runs are restyled, since setting a character
        // format changes no text.
        const int number = pick(run.format);
        QTextCursor part(cursor.document());
        part.setPosition(run.start);
        part.setPosition(run.end, QTextCursor::KeepAnchor);
        part.setCharFormat(restyledFormat(run.format, sheet, number));
    }
    cursor.endEditBlock();
}

int convertedNumber(const QTextCharFormat& format, StyleSheet& sheet, const TextChange& change) {
    const int old = textStyleNumber(format, sheet);
    TextStyle style = sheet.text.at(old);
    // A protected style is never converted; its text keeps the number it had.
    if (style.protectedStyle) {
        return old;
    }
    change(style);
    return sheet.findOrAddText(style, old);
}

} // namespace

int textStyleNumber(const QTextCharFormat& format, StyleSheet& sheet) {
    // A stored number is trusted only while the sheet still has that style; otherwise the style is
    // derived from the format's look, starting from the normal style.
    if (format.hasProperty(BodyProperty::TextStyle)) {
        const int number = format.intProperty(BodyProperty::TextStyle);
        if (sheet.hasTextStyle(number)) {
            return number;
        }
    }
    return sheet.findOrAddText(textStyleOf(format, sheet.text.value(StyleSheet::kNormal)),
                               StyleSheet::kNormal);
}

int paragraphStyleNumber(const QTextBlockFormat& format, StyleSheet& sheet) {
    if (format.hasProperty(BodyProperty::ParagraphStyle)) {
        const int number = format.intProperty(BodyProperty::ParagraphStyle);
        if (sheet.hasParagraphStyle(number)) {
            return number;
        }
    }
    // Paragraphs without a usable number are matched starting from paragraph style 0.
    return sheet.findOrAddParagraph(paragraphStyleOf(format, sheet.paragraph.value(0)), 0);
}

QTextCharFormat restyledFormat(const QTextCharFormat& old, const StyleSheet& sheet, int number) {
    const TextStyle& style = sheet.text.at(number);
    if (old.objectType() != QTextFormat::NoObject) {
        // Pictures and check-points keep what makes them objects and take only the look.
        QTextCharFormat format = old;
        applyTextLook(format, style);
        format.setProperty(BodyProperty::TextStyle, number);
        return format;
    }
    // The format is built afresh from the style, so properties of the old one are dropped except
    // the tag; text restyled to a non-hyperlink style loses its link but keeps its tag.
    QTextCharFormat format = charFormatOf(sheet, number);
    const QString tag = old.stringProperty(BodyProperty::Tag);
    if (!tag.isEmpty()) {
        format.setProperty(BodyProperty::Tag, tag);
        if (style.hyperlink) {
            format.setAnchor(true);
            format.setAnchorHref(tag);
        }
    }
    return format;
}

QTextCharFormat convertedFormat(const QTextCharFormat& format, StyleSheet& sheet, const TextChange& change) {
    return restyledFormat(format, sheet, convertedNumber(format, sheet, change));
}

void convertTextStyles(QTextCursor cursor, StyleSheet& sheet, const TextChange& change) {
    restyleRuns(cursor, sheet,
                [&](const QTextCharFormat& format) -> int { return convertedNumber(format, sheet, change); });
}

void applyTextStyle(QTextCursor cursor, StyleSheet& sheet, int number) {
    // An unknown number leaves the text as it was.
    if (!sheet.hasTextStyle(number)) {
        return;
    }
    restyleRuns(cursor, sheet, [&](const QTextCharFormat&) -> int { return number; });
}

void convertParagraphStyles(QTextCursor cursor, StyleSheet& sheet, const ParagraphChange& change) {
    QTextDocument* document = cursor.document();
    // The last block is found before the loop so that a selection ending at a paragraph's first
    // position still converts that paragraph.
    const QTextBlock last = document->findBlock(cursor.selectionEnd());
    cursor.beginEditBlock();
    for (QTextBlock block = document->findBlock(cursor.selectionStart()); block.isValid();
         block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        const int old = paragraphStyleNumber(format, sheet);
        ParagraphStyle style = sheet.paragraph.at(old);
        change(style);
        const int number = sheet.findOrAddParagraph(style, old);
        // A paragraph is rewritten only when its number changes or it carried none, so unchanged
        // paragraphs add no edit.
        if (number != old || !format.hasProperty(BodyProperty::ParagraphStyle)) {
            applyParagraphLook(format, sheet.paragraph.at(number));
            format.setProperty(BodyProperty::ParagraphStyle, number);
            QTextCursor paragraph(block);
            paragraph.setBlockFormat(format);
        }
        if (block == last) {
            break;
        }
    }
    cursor.endEditBlock();
}

} // namespace zk
