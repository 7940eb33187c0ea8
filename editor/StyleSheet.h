#pragma once

#include <QColor>
#include <QList>
#include <QString>

namespace zk {

// A text style of a note body. Text carries no formatting of its own: every run names one of these by number.
struct TextStyle {
    QString name;
    QString fontFamily = QStringLiteral("Arial");
    int pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool overline = false;
    bool strikeOut = false;
    QColor color = QColor(0, 0, 0);
    QColor background; // invalid: no background
    // Percent of the font height: below zero the text is lowered (subscript), above raised (superscript).
    int verticalShift = 0;
    bool hyperlink = false;
    QColor hoverColor; // invalid: the sheet's hover colour
    QColor hoverBackground;
    int nextStyle = -1; // style after a line end typed in this style; -1: the same
    // Style changes and automatic switching leave such text alone.
    bool protectedStyle = false;
    // False for styles that formatting commands appended to the sheet.
    bool standard = true;

    bool operator==(const TextStyle&) const = default;
    // Equal in every property that formats text (name and the standard mark do not count).
    bool sameFormat(const TextStyle& other) const;
};

enum class ParagraphAlignment { Left, Center, Right, Justify };

enum class BorderKind { None, Single, ThickOutside };

struct Sides {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    bool operator==(const Sides&) const = default;
};

struct ParagraphBorder {
    BorderKind kind = BorderKind::None;
    QColor color = QColor(0, 0, 0);
    bool left = true;
    bool right = true;
    bool top = true;
    bool bottom = true;
    Sides offsets;
    bool operator==(const ParagraphBorder&) const = default;
};

struct ParagraphStyle {
    QString name;
    ParagraphAlignment alignment = ParagraphAlignment::Left;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    int lineSpacing = 130; // percent
    int nextStyle = -1;
    ParagraphBorder border;
    QColor background; // invalid: none
    Sides backgroundOffsets;
    bool standard = true;

    bool operator==(const ParagraphStyle&) const = default;
    bool sameFormat(const ParagraphStyle& other) const;
};

// A list style: bullets, or numbers counted per level. Deeper levels indent by `leftIndent` each.
struct ListStyle {
    QString name;
    bool numbered = false;
    int leftIndent = 24;
    int firstIndent = 0;
    QString markerFont = QStringLiteral("Symbol");
    int markerSize = 16; // pixels
    bool standard = true;

    bool operator==(const ListStyle&) const = default;
    bool sameFormat(const ListStyle& other) const;
};

// The style sheet that travels with every note body: the fixed styles (text 0-10, paragraph 0-7, list
// "Bullets") followed by the styles formatting commands appended.
class StyleSheet {
public:
    static constexpr int kFixedTextStyles = 11;
    static constexpr int kFixedParagraphStyles = 8;

    // Text styles used by number elsewhere.
    static constexpr int kNormal = 0;
    static constexpr int kJump = 4;
    static constexpr int kSubscript = 7;
    static constexpr int kSuperscript = 8;

    // The fixed part of the sheet, as a new note starts with it.
    static StyleSheet standardSheet();

    QList<TextStyle> text;
    QList<ParagraphStyle> paragraph;
    QList<ListStyle> lists;
    QColor hoverColor = QColor(255, 0, 0);
    QColor checkpointColor = QColor(0, 255, 0);

    bool operator==(const StyleSheet&) const = default;

    bool hasTextStyle(int n) const { return n >= 0 && n < text.size(); }
    bool hasParagraphStyle(int n) const { return n >= 0 && n < paragraph.size(); }
    bool hasListStyle(int n) const { return n >= 0 && n < lists.size(); }

    // The number of a style formatted like `style`, looking at `first` before the others; when none is, the
    // style is appended, marked as not standard, and its new number returned.
    int findOrAddText(const TextStyle& style, int first = 0);
    int findOrAddParagraph(const ParagraphStyle& style, int first = 0);
    int findOrAddList(const ListStyle& style, int first = 0);
};

} // namespace zk
