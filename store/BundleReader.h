#pragma once

#include "base/Result.h"
#include "store/Scrambler.h"
#include "store/ZipArchive.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace zk {

// An export bundle opened for import. open() checks everything that can be checked before a password: the
// archive, its comment and every entry name. The note lines are read and checked by open() for a bundle
// without a typed password and by unlock() for one with, so a bundle whose lines are readable is complete
// enough to import.
class BundleReader {
public:
    // Limits far above anything an export writes; beyond them the bundle is refused rather than read.
    static constexpr qint64 kMaxIndexBytes = 64LL * 1024 * 1024;
    static constexpr int kMaxLineCharacters = 64 * 1024;

    static Result<BundleReader> open(const QString& path, const Scrambler& scrambler);

    QString path() const { return archive_.path(); }
    // True until unlock() has accepted the typed password of a guarded bundle.
    bool needsPassword() const { return locked_; }
    // Checks the typed password. A wrong or empty one gives an error and leaves the bundle locked.
    Status unlock(const QString& typedPassword);

    // The note lines (line 1 onward of "[st].txt"), in tree order at their exported levels.
    const QStringList& noteLines() const { return lines_; }
    bool hasNoteFile(const QString& noteId) const;
    // The stored note file of `noteId`; an error when it is missing, cannot be read whole, or is larger than
    // a note file may be.
    Result<QByteArray> noteFile(const QString& noteId) const;
    // The note file's own password when the bundle carries it.
    std::optional<QString> notePassword(const QString& noteId) const;

private:
    explicit BundleReader(ZipArchive archive) : archive_(std::move(archive)) {}
    Status readIndex(const QString& expectedFirstLine);
    Result<QStringList> readLines(const QString& entry) const;
    Status fail(const QString& message) const { return Status::fail(message, path()); }

    ZipArchive archive_;
    bool derived_ = false;
    QByteArray salt_;
    bool locked_ = false;
    QString plainPassword_; // a bundle of the original format keeps the typed password itself in line 0
    QStringList lines_;
    QHash<QString, QString> notePasswords_;
};

} // namespace zk
