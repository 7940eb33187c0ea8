/*
 * Translates between the style sheet's styles and Qt's text formats. charFormatOf and
 * blockFormatOf build a format from a style number through applyTextLook or applyParagraphLook and
 * store that number as a BodyProperty beside the drawn properties. textStyleOf and
 * paragraphStyleOf go the other way, laying what a format actually shows over a base style. The
 * list helpers pick bullet or number shapes by nesting level.
 */
#include "editor/TextFormats.h"

#include <QBrush>
#include <QFont>
#include <algorithm>
#include <array>

namespace zk {

namespace {

// Shift given to sub- or superscript text read back when the base style has no shift of that sign.
constexpr int kDefaultShift = 50;

Qt::Alignment qtAlignment(ParagraphAlignment alignment) {
    switch (alignment) {
    case ParagraphAlignment::Center:
        return Qt::AlignHCenter;
    case ParagraphAlignment::Right:
        return Qt::AlignRight;
    case ParagraphAlignment::Justify:
        return Qt::AlignJustify;
    case ParagraphAlignment::Left:
        break;
    }
    return Qt::AlignLeft;
}

// Only horizontal bits count; the first of centre, justify and right that is set wins, and
// anything else, including no bits at all, is Left.
ParagraphAlignment alignmentOf(Qt::Alignment alignment) {
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignHCenter) {
        return ParagraphAlignment::Center;
    }
    if (horizontal & Qt::AlignJustify) {
        return ParagraphAlignment::Justify;
    }
    if (horizontal & Qt::AlignRight) {
        return ParagraphAlignment::Right;
    }
    return ParagraphAlignment::Left;
}

// An absent property or a brush without fill reads as an invalid QColor, which the callers treat
// as no colour.
QColor brushColor(const QTextFormat& format, int property) {
    if (!format.hasProperty(property)) {
        return {};
    }
    const QBrush brush = format.brushProperty(property);
    // Pasted text may carry colours in other colour models; styles compare them as RGB.
    return brush.style() == Qt::NoBrush ? QColor() : brush.color().toRgb();
}

} // namespace

void applyTextLook(QTextCharFormat& format, const TextStyle& style) {
    format.setFontFamilies(QStringList{style.fontFamily});
    format.setFontPointSize(style.pointSize);
    format.setFontWeight(style.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(style.italic);
    format.setFontUnderline(style.underline);
    format.setFontOverline(style.overline);
    format.setFontStrikeOut(style.strikeOut);
    format.setForeground(QBrush(style.color));
    // An invalid background clears the property rather than leaving it, so a format that already
    // had a fill loses it.
    if (style.background.isValid()) {
        format.setBackground(QBrush(style.background));
    } else {
        format.clearBackground();
    }
    // Only the sign of verticalShift is drawn: -30 and -100 both give plain subscript.
    if (style.verticalShift < 0) {
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    } else if (style.verticalShift > 0) {
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    } else {
        format.setVerticalAlignment(QTextCharFormat::AlignNormal);
    }
}

void applyParagraphLook(QTextBlockFormat& format, const ParagraphStyle& style) {
    format.setAlignment(qtAlignment(style.alignment));
    format.setLeftMargin(style.leftIndent);
    format.setRightMargin(style.rightIndent);
    format.setTextIndent(style.firstIndent);
    format.setTopMargin(style.spaceBefore);
    format.setBottomMargin(style.spaceAfter);
    format.setLineHeight(style.lineSpacing, QTextBlockFormat::ProportionalHeight);
    if (style.background.isValid()) {
        format.setBackground(QBrush(style.background));
    } else {
        format.clearBackground();
    }
}

// An unknown number falls back to 0; if the sheet has no style 0 either, the format carries the
// number 0 and no look.
QTextCharFormat charFormatOf(const StyleSheet& sheet, int number) {
    if (!sheet.hasTextStyle(number)) {
        number = 0;
    }
    QTextCharFormat format;
    if (sheet.hasTextStyle(number)) {
        applyTextLook(format, sheet.text.at(number));
    }
    format.setProperty(BodyProperty::TextStyle, number);
    return format;
}

QTextBlockFormat blockFormatOf(const StyleSheet& sheet, int number) {
    if (!sheet.hasParagraphStyle(number)) {
        number = 0;
    }
    QTextBlockFormat format;
    if (sheet.hasParagraphStyle(number)) {
        applyParagraphLook(format, sheet.paragraph.at(number));
    }
    format.setProperty(BodyProperty::ParagraphStyle, number);
    return format;
}

// Fields Qt does not draw, such as name and next style, come from base. The point size is rounded
// and kept at least 1, and stays base's when the format sets none; DemiBold and heavier counts as
// bold.
TextStyle textStyleOf(const QTextCharFormat& format, const TextStyle& base) {
    TextStyle style = base;
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty()) {
        style.fontFamily = families.first();
    }
    if (format.hasProperty(QTextFormat::FontPointSize)) {
        style.pointSize = qMax(1, qRound(format.fontPointSize()));
    }
    style.bold = format.fontWeight() >= QFont::DemiBold;
    style.italic = format.fontItalic();
    style.underline = format.fontUnderline();
    style.overline = format.fontOverline();
    style.strikeOut = format.fontStrikeOut();
    const QColor color = brushColor(format, QTextFormat::ForegroundBrush);
    // A format without a foreground colour reads as black.
    style.color = color.isValid() ? color : QColor(0, 0, 0);
    style.background = brushColor(format, QTextFormat::BackgroundBrush);
    // A base shift of the matching sign keeps its size: base -30 with subscript stays -30, base 0
    // with superscript becomes 50.
    switch (format.verticalAlignment()) {
    case QTextCharFormat::AlignSubScript:
        style.verticalShift = base.verticalShift < 0 ? base.verticalShift : -kDefaultShift;
        break;
    case QTextCharFormat::AlignSuperScript:
        style.verticalShift = base.verticalShift > 0 ? base.verticalShift : kDefaultShift;
        break;
    default:
        style.verticalShift = 0;
        break;
    }
    // Hyperlink is only switched on here; a format that is not a linked anchor keeps base's
    // setting.
    if (format.isAnchor() && !format.anchorHref().isEmpty()) {
        style.hyperlink = true;
    }
    return style;
}

ParagraphStyle paragraphStyleOf(const QTextBlockFormat& format, const ParagraphStyle& base) {
    ParagraphStyle style = base;
    style.alignment = alignmentOf(format.alignment());
    style.leftIndent = qRound(format.leftMargin());
    style.rightIndent = qRound(format.rightMargin());
    style.firstIndent = qRound(format.textIndent());
    style.spaceBefore = qRound(format.topMargin());
    style.spaceAfter = qRound(format.bottomMargin());
    // Fixed and other line-height types read as 100.
    style.lineSpacing =
        format.lineHeightType() == QTextBlockFormat::ProportionalHeight ? qRound(format.lineHeight()) : 100;
    style.background = brushColor(format, QTextFormat::BackgroundBrush);
    return style;
}

QTextListFormat::Style listLookOf(const ListStyle& list, int level) {
    static constexpr std::array kBullets{QTextListFormat::ListDisc, QTextListFormat::ListCircle,
                                         QTextListFormat::ListSquare};
    static constexpr std::array kNumbers{QTextListFormat::ListDecimal, QTextListFormat::ListLowerAlpha,
                                         QTextListFormat::ListLowerRoman};
    // Negative levels count as 0 and shapes repeat every three levels: level 4 gives index 1, a
    // circle or lower alpha.
    const auto at = static_cast<std::size_t>(std::max(level, 0)) % 3;
    return list.numbered ? kNumbers.at(at) : kBullets.at(at);
}

// Every style other than the three bullet shapes and undefined counts as numbered, including
// shapes listLookOf never picks, such as upper alpha.
bool isNumberedLook(QTextListFormat::Style style) {
    return style != QTextListFormat::ListDisc && style != QTextListFormat::ListCircle &&
           style != QTextListFormat::ListSquare && style != QTextListFormat::ListStyleUndefined;
}

} // namespace zk
