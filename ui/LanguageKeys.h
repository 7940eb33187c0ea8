#pragma once

#include <QString>
#include <vector>

namespace zk {

struct LanguageKey {
    QString section;
    QString key;
};

// The entries the suite asks of a language file by a name it holds only at run time: the component entries
// of the walked forms (captions, and the hints of actions and of the separator text slots, by object name)
// and the texts chosen by number. Look-ups with a literal key are not listed: the language test collects them
// from the sources. Every shipped language file holds a non-empty value for each.
const std::vector<LanguageKey>& requiredLanguageKeys();

} // namespace zk
