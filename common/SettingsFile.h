#pragma once

#include "base/Result.h"
#include "common/IniDocument.h"

#include <QString>

namespace zk {

// The settings file of the note program, and the read-only language file beside it. Every call opens the
// file, does one thing and writes it back at once, so another program editing the file between calls is never
// overwritten with stale values.
class SettingsFile {
public:
    // The value that addresses the language file instead of the settings file in `settingsAccess`.
    static QString languageMarker() { return QStringLiteral("L"); }

    SettingsFile(QString settingsPath, QString languagePath = {});

    QString settingsPath() const { return settingsPath_; }
    QString languagePath() const { return languagePath_; }

    // One operation in the classic shape: mode "r" reads (trimmed, empty when missing), "w" writes `value`,
    // "d" deletes the key, "e" erases the section; any other mode does nothing. Only "r" returns text. With
    // `value` exactly "L" the language file is read instead; the language file is never written, so the other
    // modes do nothing for it. A failure leaves the empty text and is kept in lastError().
    QString settingsAccess(const QString& mode, const QString& section, const QString& key,
                           const QString& value = {}) const;
    // The outcome of the last call on this object (ok when it succeeded).
    Status lastError() const { return lastError_; }

    // The same operations with their outcome. A missing file reads as empty; a write creates the file and
    // its folder when missing. A write into a file that cannot be read or decoded, or into one that is too
    // large to handle, fails naming the file and leaves the file as it was.
    Result<QString> read(const QString& section, const QString& key) const;
    Status write(const QString& section, const QString& key, const QString& value) const;
    Status remove(const QString& section, const QString& key) const;
    Status eraseSection(const QString& section) const;
    // Changes the file in one load-edit-save cycle; `edit` returns false to leave the file untouched.
    template <class Edit> Status update(Edit&& edit) const;

    // The whole settings file, for readers that take many values at once. A missing file gives an empty
    // document.
    Result<IniDocument> load() const;

private:
    Status remember(Status status) const;
    Status saveEdited(IniDocument& doc, bool changed) const;

    QString settingsPath_;
    QString languagePath_;
    mutable Status lastError_;
};

template <class Edit> Status SettingsFile::update(Edit&& edit) const {
    Result<IniDocument> doc = load();
    if (!doc)
        return remember(doc.status());
    const bool changed = edit(doc.value());
    return saveEdited(doc.value(), changed);
}

} // namespace zk
