#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zk {

class AppPaths;

// The word list of the program folder, Language/ZelkorSystem/WDList/WDls.sek: lines addressed by number from
// 0, stored as one text scrambled with the file key. Lines 10, 11, 23, 24 and 29 are scrambler keys, line 70
// is the text appended to the application title. The file is read afresh at every look-up, so a word list
// replaced while the program runs is seen at once.
class WordList {
public:
    static constexpr int kDefaultKeyLine = 10;
    static constexpr int kTitleLine = 70;

    // The key the build scrambles the word list with; the settings entry below overrides it.
    static QByteArray defaultFileKey();
    // Settings file section and key that may hold another file key (six characters).
    static QString fileKeySection() { return QStringLiteral("SET"); }
    static QString fileKeyName() { return QStringLiteral("WDKey"); }

    WordList(QString path, QByteArray fileKey = defaultFileKey());
    // The word list of a program folder, with the file key from its settings file (the default when unset).
    static WordList forProgram(const AppPaths& paths);

    QString path() const { return path_; }
    QByteArray fileKey() const { return fileKey_; }

    // Every line. A missing, unreadable or undecodable file gives an error naming the file.
    Result<QStringList> lines() const;
    // Line `number`; a line beyond the end of the list is an error naming the file and the line.
    Result<QString> line(int number) const;

    // The stored form of `lines` under `fileKey`, as the build and a re-keying tool write it.
    static QByteArray encode(const QStringList& lines, const QByteArray& fileKey);
    // Writes `lines` to `path` atomically.
    static Status write(const QString& path, const QStringList& lines, const QByteArray& fileKey);

private:
    QString path_;
    QByteArray fileKey_;
};

} // namespace zk
