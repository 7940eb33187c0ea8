#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTextListFormat>
#include <optional>

namespace zk {

// Twips between list levels and the hanging indent of a list's marker, as word processors lay lists out by
// default. The writer adds them to a list paragraph's own indents and the reader takes them off again, so a
// paragraph's indents survive the trip.
namespace RtfListLayout {
constexpr int kLevelIndent = 720;
constexpr int kMarkerHang = 360;
constexpr int kDeepestLevel = 8; // \ilvl counts levels 0 to 8
} // namespace RtfListLayout

// \levelnfc numbers of the numbering kinds we write and read.
namespace RtfNumbering {
constexpr int kDecimal = 0;
constexpr int kUpperRoman = 1;
constexpr int kLowerRoman = 2;
constexpr int kUpperLetter = 3;
constexpr int kLowerLetter = 4;
constexpr int kDecimalZero = 22;
constexpr int kBullet = 23;
} // namespace RtfNumbering

// The lists an RTF file defines in \listtable and \listoverridetable, gathered word by word as the reader
// meets them, and the kind of list a paragraph's \lsN \ilvlN names.
class RtfListTable {
public:
    // A control word inside \listtable.
    void tableWord(const QByteArray& word, bool hasParam, int param);
    // Characters of the current level's \leveltext.
    void levelText(const QString& text);
    // A control word inside \listoverridetable.
    void overrideWord(const QByteArray& word, bool hasParam, int param);

    // How items of override `ls` at `level` are marked: a bullet, or numbers in decimal, letters or roman
    // numerals. Nothing when the file defines no such list or numbers that level in another way (those
    // numbers are kept as the item's text, which a note can show).
    std::optional<QTextListFormat::Style> listStyle(int ls, int level) const;

    // The bullet style a marker character stands for (a disc for any character not known here).
    static QTextListFormat::Style styleOfBullet(const QString& marker);

private:
    struct Level {
        int numbering = RtfNumbering::kDecimal;
        QString text;
    };
    struct List {
        int id = 0;
        QList<Level> levels;
    };
    struct Override {
        int listId = 0;
        int ls = 0;
    };

    QList<List> lists_;
    QList<Override> overrides_;
};

} // namespace zk
