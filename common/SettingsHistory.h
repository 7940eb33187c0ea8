#pragma once

#include "base/Result.h"
#include "common/IniDocument.h"
#include "common/SettingsFile.h"

#include <QString>
#include <QStringList>

namespace zk {

// Recent texts of an editable combo box, kept in a settings section named after the box: one key per text,
// with an empty value, newest first. A text that cannot be a key name (line breaks, a leading "[" or ";")
// stays in the box for the session but is not stored; a text holding "=" comes back cut at the "=".

// How many texts of a box the settings file keeps.
constexpr int historyLimit = 30;

// The stored texts of `section`, newest first; empty when the file or section is missing.
QStringList readHistory(const SettingsFile& settings, const QString& section);
QStringList readHistory(const IniDocument& doc, const QString& section);

// Puts `text` (trimmed, lower case) at the top of `box` unless it is empty or already there in any letter
// case, then rewrites the section with the first entries of the box. `box` changes even when the write fails.
Status addToHistory(const SettingsFile& settings, const QString& section, QStringList& box,
                    const QString& text);

} // namespace zk
