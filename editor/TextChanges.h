#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zk {

// A stretch of text as a comparison of two texts sees it.
struct TextChange {
    enum class Kind { Same, Added, Removed };
    Kind kind = Kind::Same;
    QString text;

    bool operator==(const TextChange&) const = default;
};

// The units two texts are compared in: a run of letters and digits of Latin and other spaced scripts is one
// word, every Chinese, Japanese or Korean character is one unit of its own (those scripts put no spaces
// between words), a run of white space is one unit and every other character (punctuation) one unit.
QStringList comparisonUnits(const QString& text);

// What changed from `before` to `after`, in order: unchanged stretches, and within each changed stretch what
// was removed before what was added, so a replacement reads as the old text followed by the new; white space
// between two changes joins them. Texts too long to compare unit by unit in good time are compared line by
// line.
QList<TextChange> compareTexts(const QString& before, const QString& after);

} // namespace zk
