#pragma once

#include <QString>
#include <vector>

namespace zk {

struct LanguageKey {
    QString section;
    QString key;
};

// Every entry the suite asks of a language file: the named texts, the component entries of the walked forms
// (captions, and the hints of actions and of the separator text slots) and the companions' sections. Every
// shipped language file holds a non-empty value for each; new lookups are added here with their texts.
const std::vector<LanguageKey>& requiredLanguageKeys();

} // namespace zk
