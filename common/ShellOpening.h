#pragma once

#include <QString>

namespace zk {

class LanguageText;

// The address a release sets under [Web] of the language file for `key` ("Help": the help page, "Home": the
// maker's home page); empty while none is set.
QString webAddress(const LanguageText& language, const QString& key);

// What to tell the user when a page has no address.
QString noAddressMessage(const LanguageText& language);

// What to tell the user about a file or address that OpenWithShell gave `result` for, with the target on a
// line of its own; empty when something was started.
QString shellFailureMessage(int result, const QString& target, const LanguageText& language);

} // namespace zk
