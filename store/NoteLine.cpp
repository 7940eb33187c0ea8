/*
 * Converts between a NodeRecord and one fixed-column store line, and supplies the character-based
 * column helpers the store uses. noteLine pads or cuts each field to its width and appends the
 * caption from column 80. parseNoteLine reads the same columns back, checking the caption and the
 * level before it writes anything. A surrogate pair takes one column in every helper.
 */
#include "store/NoteLine.h"

namespace zk {

namespace {

// Zero-padded to two digits, so 7 gives "07"; 100 or more keeps all its digits, which is why
// noteLine bounds the level first.
QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Pads on the right or cuts to width characters: "AB" at width 4 with '0' gives "AB00", and
// "ABCDEF" gives "ABCD".
QString fixedWidth(const QString& text, int width, QChar pad) {
    const int length = characterCount(text);
    if (length == width) {
        return text;
    }
    if (length > width) {
        return columnText(text, 1, width);
    }
    return text + QString(width - length, pad);
}

} // namespace

// A number column that is not two plain digits counts as 0.
int NodeRecord::numberValue() const {
    const int value = twoDigitValue(number);
    return value < 0 ? 0 : value;
}

int characterCount(const QString& text) {
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A low surrogate is skipped only when it closes a pair, so a lone one still takes a
        // column.
        if (!(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate())) {
            ++count;
        }
    }
    return count;
}

QString columnText(const QString& text, int first, int count) {
    // Walk characters, not code units, so that a character outside the basic plane never shifts the columns.
    qsizetype begin = -1;
    qsizetype pos = 0;
    int column = 1;
    while (pos < text.size()) {
        // If the text ends before column first, or first is below 1, begin stays -1 and the result
        // is empty.
        if (column == first) {
            begin = pos;
        }
        // For "abcdef" with first 2 and count 3, the walk breaks at column 5 (pos 4), giving
        // "bcd".
        if (count >= 0 && column == first + count) {
            break;
        }
        const bool pair =
            text.at(pos).isHighSurrogate() && pos + 1 < text.size() && text.at(pos + 1).isLowSurrogate();
        pos += pair ? 2 : 1;
        ++column;
    }
    if (begin < 0) {
        return {};
    }
    return text.mid(begin, pos - begin);
}

QString replaceColumns(const QString& text, int first, int count, const QString& replacement) {
    // With first 1 the head is empty, and a tail past the end is empty, so replacing beyond the
    // text appends.
    return columnText(text, 1, first - 1) + replacement + columnText(text, first + count);
}

int twoDigitValue(const QString& column) {
    // isDigit also accepts digits of other scripts; the '9' bound keeps only ASCII digits, so the
    // sum below stays within 0..99.
    if (column.size() != 2 || !column.at(0).isDigit() || !column.at(1).isDigit() ||
        column.at(0).unicode() > '9' || column.at(1).unicode() > '9') {
        return -1;
    }
    return (column.at(0).unicode() - '0') * 10 + (column.at(1).unicode() - '0');
}

QString oneLineCaption(const QString& text) {
    QString cleaned = text;
    cleaned.remove(QLatin1Char('\r'));
    cleaned.remove(QLatin1Char('\n'));
    return cleaned.trimmed();
}

QString noteLine(const NodeRecord& record, int level) {
    QString caption = record.caption;
    caption.remove(QLatin1Char('\r'));
    caption.remove(QLatin1Char('\n'));
    return fixedWidth(record.id, 18, QLatin1Char('0')) + twoDigits(qBound(0, level, kMaxLevel)) +
           fixedWidth(record.number, 2, QLatin1Char('0')) +
           fixedWidth(record.reserved1, 8, QLatin1Char('0')) +
           fixedWidth(record.reserved2, 7, QLatin1Char('0')) +
           fixedWidth(record.reserved3, 14, QLatin1Char('0')) +
           fixedWidth(record.reserved4, 8, QLatin1Char('0')) +
           fixedWidth(record.notebookId, 18, QLatin1Char('0')) +
           fixedWidth(record.type, 2, QLatin1Char('0')) + caption;
}

NoteLineStatus parseNoteLine(const QString& line, NodeRecord& record, int& level) {
    // A store written with CR LF line ends leaves a carriage return on every line; it is no part of the
    // caption.
    const QString caption = columnText(line, kMinNoteLineLength).remove(QLatin1Char('\r'));
    // A line of 79 characters or fewer, or one whose caption was only carriage returns, is
    // TooShort.
    if (caption.isEmpty()) {
        return NoteLineStatus::TooShort;
    }
    const int parsedLevel = twoDigitValue(columnText(line, 19, 2));
    if (parsedLevel < 0) {
        return NoteLineStatus::BadLevel;
    }
    record.id = columnText(line, 1, 18);
    record.number = columnText(line, 21, 2);
    record.reserved1 = columnText(line, 23, 8);
    record.reserved2 = columnText(line, 31, 7);
    record.reserved3 = columnText(line, 38, 14);
    record.reserved4 = columnText(line, 52, 8);
    record.notebookId = columnText(line, 60, 18);
    record.type = columnText(line, 78, 2);
    record.caption = caption;
    level = parsedLevel;
    return NoteLineStatus::Ok;
}

} // namespace zk
