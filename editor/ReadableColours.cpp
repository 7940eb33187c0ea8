#include "editor/ReadableColours.h"

#include <QtMath>

namespace zk {

namespace {

// Below this luminance, and with less colour than kNearBlackChroma, a stored colour counts as black: the
// greys editors give "automatic" text. Navy or a deep red is as dark, but is a colour the writer chose.
constexpr double kNearBlack = 0.03;
constexpr double kNearBlackChroma = 0.15;
constexpr int kLightnessSteps = 12;

double channel(double value) {
    return value <= 0.04045 ? value / 12.92 : qPow((value + 0.055) / 1.055, 2.4);
}

bool isNearBlack(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    const double chroma =
        qMax(rgb.redF(), qMax(rgb.greenF(), rgb.blueF())) - qMin(rgb.redF(), qMin(rgb.greenF(), rgb.blueF()));
    return relativeLuminance(rgb) < kNearBlack && chroma < kNearBlackChroma;
}

QColor withLightness(const QColor& colour, double lightness) {
    const QColor hsl = colour.toHsl();
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), float(lightness)).toRgb();
}

} // namespace

double relativeLuminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

double contrastRatio(const QColor& first, const QColor& second) {
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    return (qMax(a, b) + 0.05) / (qMin(a, b) + 0.05);
}

QColor readableColour(const QColor& stored, const QColor& behind, const QColor& plainText, double contrast) {
    if (contrastRatio(stored, behind) >= contrast) {
        return stored;
    }
    const bool darkGround = contrastRatio(Qt::white, behind) >= contrastRatio(Qt::black, behind);
    if (darkGround && isNearBlack(stored) && contrastRatio(plainText, behind) >= contrast) {
        return plainText;
    }
    // The least change of lightness that reads, so a red word stays red; white or black always ends the
    // search.
    double from = stored.toHsl().lightnessF();
    double to = darkGround ? 1.0 : 0.0;
    for (int step = 0; step < kLightnessSteps; ++step) {
        const double middle = (from + to) / 2;
        if (contrastRatio(withLightness(stored, middle), behind) >= contrast) {
            to = middle;
        } else {
            from = middle;
        }
    }
    return withLightness(stored, to);
}

} // namespace zk
