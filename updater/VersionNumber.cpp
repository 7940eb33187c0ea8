/*
 * Turns a version text into a comparable integer by dropping dots and v/V and reading the
 * remaining decimal digits.
 */
#include "updater/VersionNumber.h"

namespace zk {

namespace {

// Eighteen digits always fit into qint64.
constexpr qsizetype maxDigits = 18;

} // namespace

std::optional<qint64> versionNumber(const QString& text) {
    QString digits;
    for (const QChar c : text) {
        if (c == QLatin1Char('.') || c == QLatin1Char('v') || c == QLatin1Char('V'))
            continue;
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        digits.append(c);
    }
    // Gives no number when no digits remain (for example "v.") or when there are more than 18.
    if (digits.isEmpty() || digits.size() > maxDigits)
        return std::nullopt;
    return digits.toLongLong();
}

} // namespace zk
