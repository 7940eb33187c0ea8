#pragma once

#include "base/Result.h"
#include "store/DataKey.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QString>
#include <memory>

namespace zk {

// A file of sealed pages: the plain bytes cut into pages of kPageSize, each sealed on its own (secretbox)
// with a nonce made of the file's random salt and the page's number, so a reader decrypts only the pages it
// needs, a changed, moved or swapped page fails to open, and nothing of the plain bytes can be read without
// the key.
//
// | bytes | content |
// |---|---|
// | 4 | magic `ZKSP` |
// | 1 | version 1 |
// | 16 | salt |
// | 8 | length of the plain bytes, unsigned little-endian |
// | rest | the sealed pages in order (8 KiB of plain bytes each), each its 16-byte tag and its bytes |
namespace sealedpages {

// Small pages: a search opens one for each stored text it checks, scattered over the file.
constexpr qsizetype kPageSize = 8 * 1024;
constexpr qsizetype kSaltSize = 16;

// The file bytes for `plain`, sealed under `key` (DataKey::kSize bytes) with a fresh salt; `salt` receives
// it.
QByteArray seal(const QByteArray& plain, const unsigned char* key, QByteArray* salt);

} // namespace sealedpages

// Reads a sealed-page file through a bounded cache of opened pages. Safe to use from several threads.
class SealedPageReader {
public:
    // `key` is copied into locked memory; `cachePages` bounds the pages kept open.
    SealedPageReader(QString path, const unsigned char* key, int cachePages);

    // Opens the file and checks its header against `salt` (as recorded when it was written). Errors name the
    // file: missing, not such a file, another salt.
    Status open(const QByteArray& salt);
    qint64 plainSize() const { return plainSize_; }
    const QString& path() const { return path_; }

    // `length` plain bytes from `offset`. Errors name the file: beyond its end, or a page that does not open.
    Result<QByteArray> read(qint64 offset, qint64 length);

private:
    Result<QByteArray> page(qint64 number);

    QString path_;
    SecretBytes key_;
    int cachePages_;
    QFile file_;
    qint64 plainSize_ = 0;
    QByteArray salt_;
    struct CachedPage {
        QByteArray plain;
        quint64 used = 0; // the read count when it was last used
    };

    QMutex mutex_;
    quint64 reads_ = 0;
    QHash<qint64, CachedPage> pages_;
};

} // namespace zk
