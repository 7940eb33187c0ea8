#pragma once

#include <QString>
#include <optional>

namespace zk {

// The number of a version text: every "." and every "v" or "V" deleted, the rest read as a decimal integer
// ("V0.22" → 22, "V1.0" → 10). Empty when the rest is not made of digits only (or too long to hold), so a
// damaged version text is reported instead of being read as some other version.
std::optional<qint64> versionNumber(const QString& text);

} // namespace zk
