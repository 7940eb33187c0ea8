#pragma once

#include "base/Result.h"
#include "common/IniDocument.h"
#include "common/SettingsFile.h"

#include <QHash>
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

// The texts typed into the search box and the find and replace boxes. The settings file keeps them between
// runs only while the library has no password: it lies beside the library in clear, and what was searched
// for tells what the notes hold. Sealing them with the library's key instead would tie a file outside the
// library to a key that changes with the library. With a password they last until the program ends, shared
// by every box of the same name as the file would share them.
class TypedHistories {
public:
    explicit TypedHistories(SettingsFile settings);

    // The settings sections that hold typed texts: "ComboBoxSS", "ComboBoxFind" and "ComboBoxRep".
    static QStringList sections();
    // Removes them from `settings`; a file without them is not written.
    static Status erase(const SettingsFile& settings);

    bool keptInFile() const { return keptInFile_; }
    // Turning it off moves what the file holds into this run's memory and erases it from the file.
    Status keepInFile(bool kept);

    // The texts of a box, newest first.
    QStringList read(const QString& section) const;
    // addToHistory into the file while it keeps them, else into this run's memory by the same rules.
    Status add(const QString& section, QStringList& box, const QString& text);

private:
    SettingsFile settings_;
    bool keptInFile_ = true;
    QHash<QString, QStringList> session_;
};

} // namespace zk
