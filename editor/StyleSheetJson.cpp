/*
 * Converts a note body's style sheet to and from JSON. styleSheetToJson writes the two sheet
 * colours and the text, paragraph and list style arrays, and styleSheetFromJson reads them back
 * through per-kind readers that pass a fallback and bounds for every field. Each array keeps style
 * order, so a style's position is its number, and listOf tops a short or absent array up from the
 * standard sheet so the fixed numbers stay usable. Damage is never fatal: styles past kMaxStyles
 * are dropped, and each repair is added as a sentence to the caller's problems list.
 */
#include "editor/StyleSheetJson.h"

#include "editor/JsonFields.h"

#include <QJsonArray>

namespace zk {

namespace {

using namespace json;

// A style sheet far beyond what formatting commands ever append is damage, not a body.
constexpr int kMaxStyles = 10000;
// Bound for the indents, spacings and border or background offsets read back, in both directions
// where negatives are allowed; an offset of 20000 in a body comes back as 10000.
constexpr int kMaxExtent = 10000;

// Writes the lowercase name alignmentOf reads back. Left shares the fallthrough return, so a value
// outside the four enumerators is also written as "left".
QString alignmentName(ParagraphAlignment alignment) {
    switch (alignment) {
    case ParagraphAlignment::Center:
        return QStringLiteral("center");
    case ParagraphAlignment::Right:
        return QStringLiteral("right");
    case ParagraphAlignment::Justify:
        return QStringLiteral("justify");
    case ParagraphAlignment::Left:
        break;
    }
    return QStringLiteral("left");
}

// Any name but the three spelled here, including an absent or empty field, reads as Left, so an
// unknown alignment degrades instead of failing.
ParagraphAlignment alignmentOf(const QString& name) {
    if (name == QLatin1String("center")) {
        return ParagraphAlignment::Center;
    }
    if (name == QLatin1String("right")) {
        return ParagraphAlignment::Right;
    }
    if (name == QLatin1String("justify")) {
        return ParagraphAlignment::Justify;
    }
    return ParagraphAlignment::Left;
}

// The names must stay in step with borderOf; None and any out-of-range value both come out as
// "none".
QString borderName(BorderKind kind) {
    switch (kind) {
    case BorderKind::Single:
        return QStringLiteral("single");
    case BorderKind::ThickOutside:
        return QStringLiteral("thick-outside");
    case BorderKind::None:
        break;
    }
    return QStringLiteral("none");
}

// An unknown or missing kind reads as None, which turns the border off.
BorderKind borderOf(const QString& name) {
    if (name == QLatin1String("single")) {
        return BorderKind::Single;
    }
    if (name == QLatin1String("thick-outside")) {
        return BorderKind::ThickOutside;
    }
    return BorderKind::None;
}

// The order left, right, top, bottom is the one sidesOf reads back by position.
QJsonArray sidesToJson(const Sides& sides) {
    return {sides.left, sides.right, sides.top, sides.bottom};
}

Sides sidesOf(const QJsonValue& value) {
    const QJsonArray array = value.toArray();
    const auto at = [&](int i) {
        // Only an array of exactly four entries counts; any other length, or a value that is not
        // an array, gives all four sides 0. Each entry is clamped to 0..kMaxExtent and a
        // non-number reads as 0: [5, -3, 20000, "x"] becomes 5, 0, 10000, 0.
        return array.size() == 4 ? std::clamp(array.at(i).toInt(), 0, kMaxExtent) : 0;
    };
    return {at(0), at(1), at(2), at(3)};
}

QJsonObject textToJson(const TextStyle& s) {
    return QJsonObject{
        {QStringLiteral("name"), s.name},
        {QStringLiteral("font"), s.fontFamily},
        {QStringLiteral("size"), s.pointSize},
        {QStringLiteral("bold"), s.bold},
        {QStringLiteral("italic"), s.italic},
        {QStringLiteral("underline"), s.underline},
        {QStringLiteral("overline"), s.overline},
        {QStringLiteral("strikeOut"), s.strikeOut},
        {QStringLiteral("color"), colorValue(s.color)},
        {QStringLiteral("background"), colorValue(s.background)},
        {QStringLiteral("verticalShift"), s.verticalShift},
        {QStringLiteral("hyperlink"), s.hyperlink},
        {QStringLiteral("hoverColor"), colorValue(s.hoverColor)},
        {QStringLiteral("hoverBackground"), colorValue(s.hoverBackground)},
        {QStringLiteral("next"), s.nextStyle},
        {QStringLiteral("protected"), s.protectedStyle},
        {QStringLiteral("standard"), s.standard},
    };
}

TextStyle textOfJson(const QJsonObject& o) {
    // Starts from a default TextStyle, so the fields read with the style's own value as fallback
    // (font, size, colour) keep that default when the key is missing.
    TextStyle s;
    s.name = textOf(o, QStringLiteral("name"));
    s.fontFamily = textOf(o, QStringLiteral("font"), s.fontFamily);
    s.pointSize = intOf(o, QStringLiteral("size"), s.pointSize, 1, 1638);
    s.bold = boolOf(o, QStringLiteral("bold"));
    s.italic = boolOf(o, QStringLiteral("italic"));
    s.underline = boolOf(o, QStringLiteral("underline"));
    s.overline = boolOf(o, QStringLiteral("overline"));
    s.strikeOut = boolOf(o, QStringLiteral("strikeOut"));
    s.color = colorOf(o, QStringLiteral("color"), s.color);
    s.background = colorOf(o, QStringLiteral("background"));
    s.verticalShift = intOf(o, QStringLiteral("verticalShift"), 0, -100, 100);
    s.hyperlink = boolOf(o, QStringLiteral("hyperlink"));
    s.hoverColor = colorOf(o, QStringLiteral("hoverColor"));
    s.hoverBackground = colorOf(o, QStringLiteral("hoverBackground"));
    s.nextStyle = intOf(o, QStringLiteral("next"), -1, -1, kMaxStyles);
    s.protectedStyle = boolOf(o, QStringLiteral("protected"));
    // True is passed as the fallback, so a style written without a "standard" key is read as
    // standard.
    s.standard = boolOf(o, QStringLiteral("standard"), true);
    return s;
}

QJsonObject paragraphToJson(const ParagraphStyle& s) {
    // The border is a nested object: "sides" holds the four on/off flags and "offsets" the four
    // distances, both in left, right, top, bottom order, the order paragraphOfJson reads them in.
    const QJsonObject border{
        {QStringLiteral("kind"), borderName(s.border.kind)},
        {QStringLiteral("color"), colorValue(s.border.color)},
        {QStringLiteral("sides"), QJsonArray{s.border.left, s.border.right, s.border.top, s.border.bottom}},
        {QStringLiteral("offsets"), sidesToJson(s.border.offsets)},
    };
    return QJsonObject{
        {QStringLiteral("name"), s.name},
        {QStringLiteral("alignment"), alignmentName(s.alignment)},
        {QStringLiteral("leftIndent"), s.leftIndent},
        {QStringLiteral("rightIndent"), s.rightIndent},
        {QStringLiteral("firstIndent"), s.firstIndent},
        {QStringLiteral("spaceBefore"), s.spaceBefore},
        {QStringLiteral("spaceAfter"), s.spaceAfter},
        {QStringLiteral("lineSpacing"), s.lineSpacing},
        {QStringLiteral("next"), s.nextStyle},
        {QStringLiteral("border"), border},
        {QStringLiteral("background"), colorValue(s.background)},
        {QStringLiteral("backgroundOffsets"), sidesToJson(s.backgroundOffsets)},
        {QStringLiteral("standard"), s.standard},
    };
}

ParagraphStyle paragraphOfJson(const QJsonObject& o) {
    ParagraphStyle s;
    s.name = textOf(o, QStringLiteral("name"));
    s.alignment = alignmentOf(textOf(o, QStringLiteral("alignment")));
    s.leftIndent = intOf(o, QStringLiteral("leftIndent"), 0, -kMaxExtent, kMaxExtent);
    s.rightIndent = intOf(o, QStringLiteral("rightIndent"), 0, -kMaxExtent, kMaxExtent);
    s.firstIndent = intOf(o, QStringLiteral("firstIndent"), 0, -kMaxExtent, kMaxExtent);
    s.spaceBefore = intOf(o, QStringLiteral("spaceBefore"), 0, 0, kMaxExtent);
    s.spaceAfter = intOf(o, QStringLiteral("spaceAfter"), 0, 0, kMaxExtent);
    s.lineSpacing = intOf(o, QStringLiteral("lineSpacing"), s.lineSpacing, 10, 1000);
    s.nextStyle = intOf(o, QStringLiteral("next"), -1, -1, kMaxStyles);
    // A missing or non-object border reads as an empty object, so every border field below takes
    // its fallback and the kind becomes None.
    const QJsonObject border = o.value(QStringLiteral("border")).toObject();
    s.border.kind = borderOf(textOf(border, QStringLiteral("kind")));
    s.border.color = colorOf(border, QStringLiteral("color"), s.border.color);
    const QJsonArray sides = border.value(QStringLiteral("sides")).toArray();
    // The flags are taken only from an array of exactly four; otherwise the ParagraphStyle's own
    // flags stay. Inside it a non-boolean entry reads as true, so [false, 1, true, null] turns the
    // left side off and the other three on.
    if (sides.size() == 4) {
        s.border.left = sides.at(0).toBool(true);
        s.border.right = sides.at(1).toBool(true);
        s.border.top = sides.at(2).toBool(true);
        s.border.bottom = sides.at(3).toBool(true);
    }
    s.border.offsets = sidesOf(border.value(QStringLiteral("offsets")));
    s.background = colorOf(o, QStringLiteral("background"));
    s.backgroundOffsets = sidesOf(o.value(QStringLiteral("backgroundOffsets")));
    s.standard = boolOf(o, QStringLiteral("standard"), true);
    return s;
}

QJsonObject listToJson(const ListStyle& s) {
    QJsonObject o{
        {QStringLiteral("name"), s.name},
        {QStringLiteral("leftIndent"), s.leftIndent},
        {QStringLiteral("firstIndent"), s.firstIndent},
        {QStringLiteral("markerFont"), s.markerFont},
        {QStringLiteral("markerSize"), s.markerSize},
        {QStringLiteral("standard"), s.standard},
    };
    // Written only when set: bodies without numbered lists stay readable by readers of format 1.
    if (s.numbered) {
        o.insert(QStringLiteral("numbered"), true);
    }
    return o;
}

ListStyle listOfJson(const QJsonObject& o) {
    ListStyle s;
    s.name = textOf(o, QStringLiteral("name"));
    // Uses boolOf's own fallback for an absent key, which is what listToJson leaves behind for a
    // bullet list.
    s.numbered = boolOf(o, QStringLiteral("numbered"));
    s.leftIndent = intOf(o, QStringLiteral("leftIndent"), s.leftIndent, 0, kMaxExtent);
    s.firstIndent = intOf(o, QStringLiteral("firstIndent"), s.firstIndent, -kMaxExtent, kMaxExtent);
    s.markerFont = textOf(o, QStringLiteral("markerFont"), s.markerFont);
    s.markerSize = intOf(o, QStringLiteral("markerSize"), s.markerSize, 1, 1000);
    s.standard = boolOf(o, QStringLiteral("standard"), true);
    return s;
}

// Converts each style in order, so a style's array index equals its style number in the sheet.
template <class Style, class Convert> QJsonArray arrayOf(const QList<Style>& styles, Convert convert) {
    QJsonArray array;
    for (const Style& style : styles) {
        array.append(convert(style));
    }
    return array;
}

// Reads a style list; the fixed styles a body lacks come from `fixed` so every fixed number stays valid.
template <class Style, class Convert>
QList<Style> listOf(const QJsonValue& value, const QList<Style>& fixed, Convert convert, const QString& what,
                    QStringList& problems) {
    if (!value.isArray()) {
        return fixed; // a body without a sheet of its own uses the standard one
    }
    const QJsonArray array = value.toArray();
    QList<Style> styles;
    // At most kMaxStyles entries are read. An entry that is not an object converts as an empty
    // object, giving a style of fallback values rather than a gap that would shift every later
    // number.
    for (qsizetype i = 0; i < array.size() && i < kMaxStyles; ++i) {
        styles.append(convert(array.at(i).toObject()));
    }
    if (array.size() > kMaxStyles) {
        problems.append(QStringLiteral("The note body lists more than %1 %2 styles; the rest were dropped.")
                            .arg(kMaxStyles)
                            .arg(what));
    }
    // Only the missing positions are copied from the standard sheet; styles the body supplies are
    // kept even at fixed positions. If the standard list has 11 styles and the body 8, positions 8
    // to 10 come from the standard sheet and one problem is added; a body with 13 keeps all 13.
    if (styles.size() < fixed.size()) {
        problems.append(
            QStringLiteral("The note body's %1 styles were incomplete; the standard ones were put in.")
                .arg(what));
        for (qsizetype i = styles.size(); i < fixed.size(); ++i) {
            styles.append(fixed.at(i));
        }
    }
    return styles;
}

} // namespace

// The "list" key holds the lists member; styleSheetFromJson reads the same three keys.
QJsonObject styleSheetToJson(const StyleSheet& sheet) {
    return QJsonObject{
        {QStringLiteral("hoverColor"), colorValue(sheet.hoverColor)},
        {QStringLiteral("checkpointColor"), colorValue(sheet.checkpointColor)},
        {QStringLiteral("text"), arrayOf(sheet.text, textToJson)},
        {QStringLiteral("paragraph"), arrayOf(sheet.paragraph, paragraphToJson)},
        {QStringLiteral("list"), arrayOf(sheet.lists, listToJson)},
    };
}

StyleSheet styleSheetFromJson(const QJsonObject& object, QStringList& problems) {
    // The standard sheet supplies the colour fallbacks and the fixed styles listOf tops up from;
    // each of the three lists is repaired on its own and may add its own problem line.
    const StyleSheet standard = StyleSheet::standardSheet();
    StyleSheet sheet;
    sheet.hoverColor = colorOf(object, QStringLiteral("hoverColor"), standard.hoverColor);
    sheet.checkpointColor = colorOf(object, QStringLiteral("checkpointColor"), standard.checkpointColor);
    sheet.text = listOf(object.value(QStringLiteral("text")), standard.text, textOfJson,
                        QStringLiteral("text"), problems);
    sheet.paragraph = listOf(object.value(QStringLiteral("paragraph")), standard.paragraph, paragraphOfJson,
                             QStringLiteral("paragraph"), problems);
    sheet.lists = listOf(object.value(QStringLiteral("list")), standard.lists, listOfJson,
                         QStringLiteral("list"), problems);
    return sheet;
}

} // namespace zk
