#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace zk {

// An INI text held in memory. Section and key names compare case-insensitively, ";" starts a comment line,
// values are trimmed on reading. Editing keeps every other line (comments, unknown lines, order) as it was,
// so a program that rewrites one key never disturbs what another program or the user put in the file.
// Text is UTF-8; input that is not valid UTF-8 is read as GB18030 (legacy files).
class IniDocument {
public:
    IniDocument() = default;
    static IniDocument fromText(const QByteArray& utf8);
    // A missing file gives an empty document; an unreadable one gives an error naming the file.
    static Result<IniDocument> load(const QString& path);

    QByteArray toText() const;
    // Writes atomically (temporary file + rename). A missing folder is an error, never created here.
    Status save(const QString& path) const;

    QString value(const QString& section, const QString& key, const QString& fallback = {}) const;
    bool hasKey(const QString& section, const QString& key) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    void removeKey(const QString& section, const QString& key);
    void removeSection(const QString& section);

    QStringList sections() const;                       // in file order
    QStringList keys(const QString& section) const;     // in file order; a line without "=" gives an empty name
    bool hasSection(const QString& section) const;

private:
    struct Line {
        QString raw;     // the line as read, without its line end
        QString section; // the section the line belongs to
        QString key;     // empty for headers, comments and blank lines
        bool isHeader = false;
        bool isEntry = false;
    };
    std::vector<Line> lines_;
};

} // namespace zk
