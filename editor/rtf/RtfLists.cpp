/*
 * Collects the parts of RTF's list table and list override table that decide how list markers
 * look. It answers which Qt list style a paragraph's \ls and \ilvl show. tableWord, levelText and
 * overrideWord are fed control words and text as the reader meets them, each acting on the last
 * list, level or override opened. listStyle goes from an \ls number to its override, from there by
 * list id to the list, and from the level's numbering kind to a style.
 */
#include "editor/rtf/RtfLists.h"

namespace zk {

namespace {

// A hostile file could define lists without end; real documents use a few dozen.
constexpr qsizetype kMostLists = 4096;
constexpr qsizetype kMostLevels = 9;
constexpr qsizetype kLongestLevelText = 256;

} // namespace

void RtfListTable::tableWord(const QByteArray& word, bool hasParam, int param) {
    if (word == "list") {
        // Past the cap no list is added, so the words that follow still act on the last one kept.
        if (lists_.size() < kMostLists) {
            lists_.append(List{});
        }
        return;
    }
    // Words before any \list have no list to describe and are dropped.
    if (lists_.isEmpty()) {
        return;
    }
    List& list = lists_.last();
    if (word == "listid" && hasParam) {
        list.id = param;
    } else if (word == "listlevel") {
        if (list.levels.size() < kMostLevels) {
            list.levels.append(Level{});
        }
    } else if ((word == "levelnfc" || word == "levelnfcn") && hasParam && !list.levels.isEmpty()) {
        list.levels.last().numbering = param;
    }
}

void RtfListTable::levelText(const QString& text) {
    if (lists_.isEmpty() || lists_.last().levels.isEmpty()) {
        return;
    }
    QString& held = lists_.last().levels.last().text;
    // Level text that arrives in pieces is joined up to 256 characters. With 250 held, only the
    // first 6 of a 10-character piece are kept.
    held.append(text.left(kLongestLevelText - held.size()));
}

void RtfListTable::overrideWord(const QByteArray& word, bool hasParam, int param) {
    if (word == "listoverride") {
        if (overrides_.size() < kMostLists) {
            overrides_.append(Override{});
        }
        return;
    }
    // Every override word other than \listoverride itself needs a number to mean anything.
    if (overrides_.isEmpty() || !hasParam) {
        return;
    }
    if (word == "listid") {
        overrides_.last().listId = param;
    } else if (word == "ls") {
        overrides_.last().ls = param;
    }
}

std::optional<QTextListFormat::Style> RtfListTable::listStyle(int ls, int level) const {
    // Only the first override with this \ls, and the first list with its id, are looked at.
    for (const Override& entry : overrides_) {
        if (entry.ls != ls) {
            continue;
        }
        for (const List& list : lists_) {
            if (list.id != entry.listId) {
                continue;
            }
            // A list with fewer levels than asked for shows its deepest one, as word processors do.
            if (list.levels.isEmpty()) {
                return std::nullopt;
            }
            // Example: level 5 of a list with 3 levels shows level index 2.
            const Level& shown = list.levels.at(std::min<qsizetype>(level, list.levels.size() - 1));
            switch (shown.numbering) {
            case RtfNumbering::kBullet:
                return styleOfBullet(shown.text);
            case RtfNumbering::kDecimal:
            case RtfNumbering::kDecimalZero:
                return QTextListFormat::ListDecimal;
            case RtfNumbering::kUpperRoman:
                return QTextListFormat::ListUpperRoman;
            case RtfNumbering::kLowerRoman:
                return QTextListFormat::ListLowerRoman;
            case RtfNumbering::kUpperLetter:
                return QTextListFormat::ListUpperAlpha;
            case RtfNumbering::kLowerLetter:
                return QTextListFormat::ListLowerAlpha;
            default:
                return std::nullopt;
            }
        }
        // An override whose list id matches no list gives no style.
        return std::nullopt;
    }
    return std::nullopt;
}

QTextListFormat::Style RtfListTable::styleOfBullet(const QString& marker) {
    // \leveltext starts with its length as a character and ends with ";".
    for (const QChar c : marker) {
        // Control characters and ';' are passed over, and the first other character decides: "o"
        // gives a circle and "-" a disc.
        switch (c.unicode()) {
        case u'o':
        case u'\u25E6': // white bullet
        case u'\u25CB': // white circle
            return QTextListFormat::ListCircle;
        case u'\u25AA': // small black square
        case u'\u25A0': // black square
        case u'\u00A7': // the square of Wingdings, read as a section sign
        case u'\uF0A7':
            return QTextListFormat::ListSquare;
        default:
            if (c.unicode() >= 0x20 && c != QLatin1Char(';')) {
                return QTextListFormat::ListDisc;
            }
        }
    }
    // Marker text holding only the length and ';' shows a disc.
    return QTextListFormat::ListDisc;
}

} // namespace zk
