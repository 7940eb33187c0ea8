#pragma once

#include "ui/LanguageKeys.h"

#include <QSet>
#include <QString>
#include <vector>

namespace zk::test {

// The language-file entries the sources under `sourceDir` look up with a literal key, read from the source
// text: `text(<section>, <key>)` where the section is one of `sections` (or a `section` variable set to one
// in the same file), and the calls of the look-up helpers, which read one section each and take the key as
// their first literal argument. Keys built at run time are not seen here; ui/LanguageKeys lists those.
std::vector<LanguageKey> lookedUpKeys(const QString& sourceDir, const QSet<QString>& sections);

} // namespace zk::test
