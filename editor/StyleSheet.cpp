/*
 * Builds the fixed styles every note starts with and lets formatting commands reuse or extend the
 * sheet. The order of the appends is the numbering: text styles 0-10 and paragraph styles 0-7.
 * StyleSheet's constants and the nextStyle links depend on that order. findOrAdd serves all three
 * lists and appends a style only when no existing one formats alike.
 */
#include "editor/StyleSheet.h"

namespace zk {

namespace {

const QColor kBlue(0, 0, 255);
const QColor kNavy(0, 0, 128);
const QColor kMaroon(128, 0, 0);
const QColor kWhite(255, 255, 255);
// The system colours the two window paragraph styles were designed with (active caption, button face).
const QColor kCaption(153, 180, 209);
const QColor kButtonFace(240, 240, 240);

TextStyle textStyle(const QString& name, const QString& font, int size = 10) {
    TextStyle style;
    style.name = name;
    style.fontFamily = font;
    style.pointSize = size;
    return style;
}

QList<TextStyle> fixedTextStyles() {
    const QString arial = QStringLiteral("Arial");
    QList<TextStyle> styles;
    // Index 0, kNormal. Moving any append below renumbers every style after it.
    styles.append(textStyle(QStringLiteral("Normal"), arial));

    TextStyle heading = textStyle(QStringLiteral("Heading"), arial, 20);
    heading.bold = true;
    heading.color = kBlue;
    // A line end typed in a heading continues in Normal (0).
    heading.nextStyle = 0;
    styles.append(heading);

    TextStyle subheading = textStyle(QStringLiteral("Subheading"), arial, 14);
    subheading.bold = true;
    subheading.color = kNavy;
    subheading.nextStyle = 0;
    styles.append(subheading);

    TextStyle courier = textStyle(QStringLiteral("Courier"), QStringLiteral("Courier New"));
    courier.italic = true;
    courier.color = kMaroon;
    styles.append(courier);

    // Index 4, kJump.
    TextStyle jump = textStyle(QStringLiteral("Jump"), arial);
    jump.underline = true;
    jump.color = kNavy;
    jump.hyperlink = true;
    jump.hoverColor = QColor(255, 0, 0);
    styles.append(jump);

    // The trailing blank is part of the name as the sheet has always carried it.
    TextStyle jumpColored = textStyle(QStringLiteral("Jump Colored "), QStringLiteral("Times New Roman"), 12);
    jumpColored.underline = true;
    jumpColored.color = kWhite;
    jumpColored.background = kBlue;
    jumpColored.hyperlink = true;
    jumpColored.hoverColor = QColor(255, 255, 206);
    jumpColored.hoverBackground = kNavy;
    styles.append(jumpColored);

    TextStyle symbols = textStyle(QStringLiteral("Symbols"), QStringLiteral("Symbol"));
    symbols.bold = true;
    symbols.color = QColor(128, 64, 0);
    symbols.protectedStyle = true;
    styles.append(symbols);

    // Indices 7 and 8 are kSubscript and kSuperscript. A shift of 50 lowers or raises the text by
    // half the font height.
    TextStyle subscript = textStyle(QStringLiteral("Subscript"), arial, 9);
    subscript.verticalShift = -50;
    styles.append(subscript);

    TextStyle superscript = textStyle(QStringLiteral("Superscript"), arial, 9);
    superscript.verticalShift = 50;
    styles.append(superscript);

    TextStyle vector = textStyle(QStringLiteral("Vector"), arial, 12);
    vector.bold = true;
    vector.overline = true;
    styles.append(vector);

    TextStyle keywords = textStyle(QStringLiteral("Keywords"), arial);
    keywords.italic = true;
    keywords.color = kMaroon;
    styles.append(keywords);
    // Eleven styles, the count kFixedTextStyles states.
    return styles;
}

ParagraphStyle paragraphStyle(const QString& name, ParagraphAlignment alignment) {
    ParagraphStyle style;
    style.name = name;
    style.alignment = alignment;
    return style;
}

// The shared base of the two window styles: centred, indented 10 on each side, spaced 10 above and
// below, with a thick outside border.
ParagraphStyle windowStyle(const QString& name, int next) {
    ParagraphStyle style = paragraphStyle(name, ParagraphAlignment::Center);
    style.leftIndent = style.rightIndent = 10;
    style.spaceBefore = style.spaceAfter = 10;
    style.nextStyle = next;
    style.border.kind = BorderKind::ThickOutside;
    return style;
}

QList<ParagraphStyle> fixedParagraphStyles() {
    QList<ParagraphStyle> styles;
    styles.append(paragraphStyle(QStringLiteral("Left"), ParagraphAlignment::Left));

    ParagraphStyle indent = paragraphStyle(QStringLiteral("Left Indent"), ParagraphAlignment::Left);
    indent.leftIndent = 50;
    styles.append(indent);

    styles.append(paragraphStyle(QStringLiteral("Centered"), ParagraphAlignment::Center));
    styles.append(paragraphStyle(QStringLiteral("Right"), ParagraphAlignment::Right));

    ParagraphStyle justify = paragraphStyle(QStringLiteral("Justify"), ParagraphAlignment::Justify);
    justify.firstIndent = 30;
    styles.append(justify);

    ParagraphStyle framed = paragraphStyle(QStringLiteral("Framed"), ParagraphAlignment::Center);
    framed.leftIndent = framed.rightIndent = 20;
    framed.spaceBefore = framed.spaceAfter = 5;
    framed.nextStyle = 0;
    framed.border.kind = BorderKind::Single;
    framed.border.offsets = {2, 2, 2, 2};
    styles.append(framed);

    // Index 6. A line end typed here continues in 7, Window Workspace. The offsets are in Sides
    // order (left, right, top, bottom), so the 10 widens the bottom, where this style draws no
    // border line.
    ParagraphStyle caption = windowStyle(QStringLiteral("Window Caption"), 7);
    caption.border.bottom = false;
    caption.border.offsets = {5, 5, 5, 10};
    caption.background = kCaption;
    caption.backgroundOffsets = {2, 2, 2, 8};
    styles.append(caption);

    // Index 7, with no top line to match the caption's missing bottom line. Its next style is 0,
    // Left.
    ParagraphStyle workspace = windowStyle(QStringLiteral("Window Workspace"), 0);
    workspace.border.top = false;
    workspace.border.offsets = {5, 5, 10, 5};
    workspace.background = kButtonFace;
    workspace.backgroundOffsets = {2, 2, 8, 2};
    styles.append(workspace);
    // Eight styles, the count kFixedParagraphStyles states.
    return styles;
}

template <class Style> int findOrAdd(QList<Style>& styles, Style style, int first) {
    // Trying `first` before the scan lets a caller keep its current number when several styles
    // format alike; otherwise the lowest match wins. Example: style 3 matches and first is 0, so 3
    // is returned. If styles 3 and 5 match and first is 5, 5 is returned.
    if (first >= 0 && first < styles.size() && styles.at(first).sameFormat(style)) {
        return first;
    }
    for (int i = 0; i < styles.size(); ++i) {
        if (styles.at(i).sameFormat(style)) {
            return i;
        }
    }
    // The appended style keeps the name it was given. Its number is the old size, so the first
    // style added to the 11 fixed text styles gets 11.
    style.standard = false;
    styles.append(style);
    return static_cast<int>(styles.size() - 1);
}

} // namespace

bool TextStyle::sameFormat(const TextStyle& other) const {
    // Giving both copies the same name and standard mark leaves the defaulted == comparing only
    // formatting. Two styles that differ in name alone count as the same.
    TextStyle a = *this;
    TextStyle b = other;
    a.name = b.name;
    a.standard = b.standard;
    return a == b;
}

bool ParagraphStyle::sameFormat(const ParagraphStyle& other) const {
    ParagraphStyle a = *this;
    ParagraphStyle b = other;
    a.name = b.name;
    a.standard = b.standard;
    return a == b;
}

bool ListStyle::sameFormat(const ListStyle& other) const {
    ListStyle a = *this;
    ListStyle b = other;
    a.name = b.name;
    a.standard = b.standard;
    return a == b;
}

StyleSheet StyleSheet::standardSheet() {
    StyleSheet sheet;
    sheet.text = fixedTextStyles();
    sheet.paragraph = fixedParagraphStyles();
    ListStyle bullets;
    bullets.name = QStringLiteral("Bullets");
    // One list style with the struct's defaults: bullets indented 24 per level.
    sheet.lists.append(bullets);
    return sheet;
}

int StyleSheet::findOrAddText(const TextStyle& style, int first) {
    return findOrAdd(text, style, first);
}

int StyleSheet::findOrAddParagraph(const ParagraphStyle& style, int first) {
    return findOrAdd(paragraph, style, first);
}

int StyleSheet::findOrAddList(const ListStyle& style, int first) {
    return findOrAdd(lists, style, first);
}

} // namespace zk
