/*
 * Reads typed fields from a JSON object and falls back to a given default whenever the field is
 * absent or of the wrong type, and writes colours back as JSON.
 */
#include "editor/JsonFields.h"

#include <algorithm>
#include <cmath>

namespace zk::json {

int intOf(const QJsonObject& object, const QString& key, int fallback, int low, int high) {
    const QJsonValue value = object.value(key);
    // Infinite or NaN numbers count as mistyped and give the fallback.
    if (!value.isDouble() || !std::isfinite(value.toDouble())) {
        return fallback;
    }
    // Clamping comes before rounding, so the conversion to int cannot overflow; for example 7.5 in
    // 0..5 gives 5, and 2.5 in 0..10 gives 3.
    const double clamped = std::clamp(value.toDouble(), static_cast<double>(low), static_cast<double>(high));
    return static_cast<int>(std::lround(clamped));
}

bool boolOf(const QJsonObject& object, const QString& key, bool fallback) {
    const QJsonValue value = object.value(key);
    return value.isBool() ? value.toBool() : fallback;
}

QString textOf(const QJsonObject& object, const QString& key, const QString& fallback) {
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : fallback;
}

QColor colorOf(const QJsonObject& object, const QString& key, const QColor& fallback) {
    const QJsonValue value = object.value(key);
    // An explicit null means no colour whatever the fallback; an absent key reads as an empty
    // string and gets the fallback.
    if (value.isNull()) {
        return {};
    }
    const QString text = value.toString();
    if (text.size() != 7 || !text.startsWith(QLatin1Char('#'))) {
        return fallback;
    }
    const QColor color = QColor::fromString(text);
    return color.isValid() ? color : fallback;
}

QJsonValue colorValue(const QColor& color) {
    // Invalid colours are written as null, which colorOf reads back as no colour.
    return color.isValid() ? QJsonValue(color.name(QColor::HexRgb)) : QJsonValue(QJsonValue::Null);
}

} // namespace zk::json
