#pragma once

#include <QColor>

namespace zk {

// The contrast that text needs against what is behind it to read well (the usual 4.5:1 for body text).
inline constexpr double kReadableContrast = 4.5;
// The contrast a coloured surface (a highlight) needs against what is around it to be seen (3:1).
inline constexpr double kVisibleContrast = 3.0;

// The relative luminance of a colour: 0 for black, 1 for white, as contrast ratios are computed from it.
double relativeLuminance(const QColor& colour);
// The contrast ratio of two colours, from 1 (the same) to 21 (black and white).
double contrastRatio(const QColor& first, const QColor& second);

// The colour to draw text of `stored` colour with on `behind`: the stored colour itself when it reads there;
// `plainText` for black and near-black text on a dark ground, as that is text the writer left uncoloured;
// otherwise the stored hue made lighter (on a dark ground) or darker (on a light one) just enough to reach
// `contrast`.
QColor readableColour(const QColor& stored, const QColor& behind, const QColor& plainText,
                      double contrast = kReadableContrast);

} // namespace zk
