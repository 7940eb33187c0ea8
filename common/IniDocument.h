#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace zk {

// An INI text held in memory. Section and key names compare case-insensitively, ";" starts a comment line,
// values are trimmed on reading. Editing keeps every other line (comments, unknown lines, order) as it was,
// so a program that rewrites one key never disturbs what another program or the user put in the file.
// Text is written as UTF-8 without BOM; input is read as UTF-16 when it starts with a UTF-16 BOM, else as
// UTF-8, and when that fails as GB18030 (legacy files in the Chinese code page).
class IniDocument {
public:
    // Files beyond this size are refused instead of being read into memory.
    static constexpr qint64 maxFileSize = 16 * 1024 * 1024;

    IniDocument() = default;
    static IniDocument fromText(const QByteArray& bytes);
    // A missing file gives an empty document; an unreadable or oversized one gives an error naming the file.
    static Result<IniDocument> load(const QString& path);

    QByteArray toText() const;
    // False when some bytes of the input could not be decoded and were replaced. Writing such a document back
    // would destroy what it could not read, so the settings writer refuses to.
    bool decodedCleanly() const { return decodedCleanly_; }
    // Replaces the file durably (see DurableFile). A missing folder is an error, never created here.
    Status save(const QString& path) const;

    QString value(const QString& section, const QString& key, const QString& fallback = {}) const;
    bool hasKey(const QString& section, const QString& key) const;
    // Replaces the first entry of the key or adds one at the end of the section (adding the section when
    // missing). Line breaks in the value become blanks. Returns false, changing nothing, for a section or key
    // that could not be read back as written (see isStorableKey).
    bool setValue(const QString& section, const QString& key, const QString& value);
    void removeKey(const QString& section, const QString& key);
    void removeSection(const QString& section);

    QStringList sections() const;                   // in file order
    QStringList keys(const QString& section) const; // in file order; a line without "=" gives an empty name
    bool hasSection(const QString& section) const;

    // Whether a name can be written as a key and read back as an entry: not blank, no line break, no leading
    // "[" or ";". A name holding "=" is storable but reads back cut at the "=".
    static bool isStorableKey(const QString& key);

private:
    struct Line {
        QString raw;     // the line as read, without its line end
        QString section; // the section the line belongs to
        QString key;     // empty for headers, comments and blank lines
        bool isHeader = false;
        bool isEntry = false;
    };
    int findEntry(const QString& section, const QString& key) const;
    int insertionPoint(const QString& section) const;

    std::vector<Line> lines_;
    bool decodedCleanly_ = true;
    QString lineEnd_ =
        QStringLiteral("\n"); // kept from the text read, so a rewrite changes only what it must
};

} // namespace zk
