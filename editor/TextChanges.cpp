/*
 * Compares two texts to show what changed. Both are split into units (words, single ideographs,
 * white-space runs, punctuation), or into lines when either side is too long, and the dtl
 * library's shortest edit script over those units is folded into Same, Removed and Added
 * stretches. append merges neighbouring pieces of one kind, and white space lying between two
 * edits is pulled into the edit.
 */
#include "editor/TextChanges.h"

#include <dtl/dtl.hpp>
#include <vector>

namespace zk {

namespace {

// Beyond this many units on a side the comparison goes by lines: its time grows with the units times the
// differences, which for two long, very different bodies would keep the window waiting.
constexpr qsizetype kMostUnits = 40000;

enum class UnitClass { Word, Space, Ideograph, Other };

// Script is tested before the letter test because Han, kana and Hangul characters are letters too;
// tested later, a run of them would join into one word. Marks count as word characters so a letter
// with a combining accent stays in one unit.
UnitClass classOf(char32_t c) {
    switch (QChar::script(c)) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Bopomofo:
        return UnitClass::Ideograph;
    default:
        break;
    }
    if (QChar::isSpace(c)) {
        return UnitClass::Space;
    }
    if (QChar::isLetterOrNumber(c) || QChar::isMark(c)) {
        return UnitClass::Word;
    }
    return UnitClass::Other;
}

// Each line keeps its newline, so joining the pieces gives back the text: "a\nb" splits into "a\n"
// and "b", and an empty text gives no lines.
std::vector<QString> linesOf(const QString& text) {
    std::vector<QString> lines;
    qsizetype start = 0;
    for (qsizetype at = text.indexOf(QLatin1Char('\n')); at >= 0;
         at = text.indexOf(QLatin1Char('\n'), start)) {
        lines.push_back(text.mid(start, at + 1 - start));
        start = at + 1;
    }
    if (start < text.size()) {
        lines.push_back(text.mid(start));
    }
    return lines;
}

std::vector<QString> unitsOf(const QString& text) {
    const QStringList units = comparisonUnits(text);
    return std::vector<QString>(units.cbegin(), units.cend());
}

// Empty text adds nothing, and text of the same kind as the last stretch is joined onto it, so no
// two neighbouring stretches share a kind.
void append(QList<TextChange>& changes, TextChange::Kind kind, const QString& text) {
    if (text.isEmpty()) {
        return;
    }
    if (!changes.isEmpty() && changes.last().kind == kind) {
        changes.last().text += text;
    } else {
        changes.append({kind, text});
    }
}

} // namespace

QStringList comparisonUnits(const QString& text) {
    QStringList units;
    QString current;
    UnitClass currentClass = UnitClass::Other;
    // Iterating code points keeps a surrogate pair together. Only word and white-space units grow:
    // "Hi, 世界" gives "Hi", ",", " ", "世", "界".
    for (const char32_t c : text.toUcs4()) {
        const UnitClass unitClass = classOf(c);
        const bool joins = !current.isEmpty() && unitClass == currentClass &&
                           (unitClass == UnitClass::Word || unitClass == UnitClass::Space);
        if (!joins && !current.isEmpty()) {
            units.append(current);
            current.clear();
        }
        current += QString::fromUcs4(&c, 1);
        currentClass = unitClass;
    }
    if (!current.isEmpty()) {
        units.append(current);
    }
    return units;
}

QList<TextChange> compareTexts(const QString& before, const QString& after) {
    std::vector<QString> from = unitsOf(before);
    std::vector<QString> to = unitsOf(after);
    if (qsizetype(from.size()) > kMostUnits || qsizetype(to.size()) > kMostUnits) {
        from = linesOf(before);
        to = linesOf(after);
    }
    dtl::Diff<QString, std::vector<QString>> diff(from, to);
    diff.compose();

    QList<TextChange> changes;
    QString removed;
    QString added;
    // White space between two changes belongs to the change: "walked to the park" replaced by "stayed at
    // home" reads as one replacement, not as three interleaved with unchanged blanks.
    QString heldSpace;
    const auto closeChange = [&]() -> void {
        append(changes, TextChange::Kind::Removed, removed);
        append(changes, TextChange::Kind::Added, added);
        append(changes, TextChange::Kind::Same, heldSpace);
        removed.clear();
        added.clear();
        heldSpace.clear();
    };
    for (const auto& [unit, info] : diff.getSes().getSequence()) {
        if (info.type == dtl::SES_COMMON) {
            // A blank common unit after an edit is held back; if another edit follows it is added
            // to both the removed and the added text, otherwise closeChange emits it as Same after
            // the edit. "walked to the park" against "stayed at home" thus gives one Removed and
            // one Added stretch.
            if ((!removed.isEmpty() || !added.isEmpty()) && unit.trimmed().isEmpty()) {
                heldSpace += unit;
                continue;
            }
            closeChange();
            append(changes, TextChange::Kind::Same, unit);
            continue;
        }
        removed += heldSpace;
        added += heldSpace;
        heldSpace.clear();
        (info.type == dtl::SES_DELETE ? removed : added) += unit;
    }
    closeChange();
    return changes;
}

} // namespace zk
