/*
 * Counts a selection's printable ASCII and beyond-ASCII characters by code point and builds the
 * status text from the two counts.
 */
#include "editor/window/SelectionCounts.h"

#include <QLocale>
#include <QStringView>

namespace zk {

SelectionCounts countSelection(const QString& text) {
    SelectionCounts counts;
    // Counting by code point makes a surrogate pair one wide character.
    for (const char32_t c : QStringView(text).toUcs4()) {
        // Space (0x20) and DEL (0x7F) fall outside this range.
        if (c >= 0x21 && c <= 0x7E) {
            ++counts.narrow;
        } else if (c >= 0xA0 && c != QChar::ObjectReplacementCharacter && c != QChar::ParagraphSeparator &&
                   c != QChar::LineSeparator && c != QChar::Nbsp) {
            ++counts.wide;
        }
    }
    return counts;
}

QString selectionCountText(const QString& text, const QString& wideLabel, const QString& narrowLabel) {
    if (text.isEmpty()) {
        return {};
    }
    const SelectionCounts counts = countSelection(text);
    // A fixed US English locale groups with commas whatever the system locale is: 12345 shows as
    // "12,345".
    const QLocale grouped(QLocale::English, QLocale::UnitedStates);
    return wideLabel + grouped.toString(counts.wide) + QStringLiteral("  ") + narrowLabel +
           grouped.toString(counts.narrow);
}

} // namespace zk
