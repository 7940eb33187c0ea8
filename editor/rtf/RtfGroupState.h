#pragma once

#include <QByteArray>
#include <QString>
#include <Qt>
#include <optional>

namespace zk {

// Where the characters of an RTF group go.
enum class RtfDestination {
    Text,
    Skip,
    FontTable,
    ColorTable,
    Picture,
    FieldInstruction,
    Object,
    ListText,          // \listtext, \pntext: a list item's marker, shown only when its list is not understood
    ListTable,         // \listtable
    LevelText,         // \leveltext of a list level
    ListOverrideTable, // \listoverridetable
    OldList,           // \pn: a paragraph's list in the form older writers use
    Bookmark,          // \bkmkstart: the name of a place
    AnchorTag,         // our own \zkanchortag: the tag of the check-point whose bookmark follows
};

struct RtfCharacterState {
    int font = -1;       // -1: the document's default font
    int halfPoints = 24; // RTF's default size, 12 points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool hidden = false;
    int color = 0; // colour table index; 0 is the automatic colour
    int background = 0;
    int shift = 0; // 1 superscript, -1 subscript

    // The kind of characters that follow (\loch, \hich, \dbch) and whether they run right to left (\rtlch).
    enum class Run { Low, High, Double };
    Run run = Run::Low;
    bool rightToLeft = false;
    // The associated properties (\ab, \ai, \aul, \af, \afs) that govern high-ANSI and double-byte runs,
    // where given: writers mark Chinese text bold with them. Those given under \rtlch belong to right-to-left
    // text and are not kept.
    std::optional<bool> associatedBold;
    std::optional<bool> associatedItalic;
    std::optional<bool> associatedUnderline;
    int associatedFont = -1;
    int associatedHalfPoints = 0;

    // The properties the characters that follow are shown with: the associated ones where they govern.
    RtfCharacterState shown() const {
        if (run == Run::Low) {
            return *this;
        }
        RtfCharacterState s = *this;
        s.bold = associatedBold.value_or(bold);
        s.italic = associatedItalic.value_or(italic);
        s.underline = associatedUnderline.value_or(underline);
        s.font = associatedFont >= 0 ? associatedFont : font;
        s.halfPoints = associatedHalfPoints > 0 ? associatedHalfPoints : halfPoints;
        return s;
    }
};

// Lengths in twips, as the file gives them.
struct RtfParagraphState {
    Qt::Alignment alignment = Qt::AlignLeft;
    int left = 0;
    int right = 0;
    int first = 0;
    int before = 0;
    int after = 0;
    int line = 0; // \sl: 0 single, > 0 at least, < 0 exactly; a multiple of 240 with lineMultiple
    bool lineMultiple = false;
    bool pageBreakBefore = false;
    bool bottomBorder = false; // on an empty paragraph: a horizontal line
    int borderWidth = 15;
    int borderColor = 0;
    int listOverride = 0;   // \lsN: 0 outside a list
    int listLevel = 0;      // \ilvlN
    bool oldBullet = false; // \pnlvlblt
    bool inTable = false;   // \intbl: paragraph marks inside a cell do not end the row's paragraph
};

// Everything a group restores when it ends.
struct RtfGroupState {
    RtfDestination destination = RtfDestination::Text;
    RtfCharacterState chars;
    RtfParagraphState paragraph;
    int unicodeSkip = 1; // \ucN: stand-in characters after each \uN
    int field = -1;      // the field this group belongs to
    QString link;        // the hyperlink target of a field result
};

struct RtfFont {
    QString name;
    int charset = -1;
    bool complete = false; // the name's closing semicolon was read
};

struct RtfField {
    QString instruction;
};

struct RtfPicture {
    QByteArray format; // "png", "jpg", "unsupported", or empty when the kind was never named
    QByteArray hex;
    QByteArray bytes;  // from \bin
    int goalWidth = 0; // twips
    int goalHeight = 0;
    int scaleX = 100; // percent
    int scaleY = 100;
};

} // namespace zk
