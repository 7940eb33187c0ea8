/*
 * Writes and reads sealed-page files. seal cuts a byte array into pages and encrypts each one
 * under a nonce built from the file's salt and the page's number. SealedPageReader checks a file's
 * header once in open, then serves read by decrypting the pages a byte range covers. read holds
 * the mutex while page seeks the one QFile and updates the cache, where each entry carries a read
 * counter so the least recently used entry is wiped and evicted first. open must succeed before
 * read: until then plainSize_ is zero, and every nonempty read is refused.
 */
#include "panels/search/SealedPages.h"

#include <QMutexLocker>
#include <cstring>
#include <sodium.h>

namespace zk {

namespace {

constexpr char kMagic[] = "ZKSP";
constexpr qsizetype kMagicLength = 4;
constexpr char kVersion = 1;
// Magic, version byte, salt and the 8-byte plain length: 4 + 1 + 16 + 8 = 29 bytes before the
// first page.
constexpr qsizetype kHeaderLength = kMagicLength + 1 + sealedpages::kSaltSize + 8;
constexpr qsizetype kTag = qsizetype(crypto_secretbox_MACBYTES);

// The salt fills the nonce's first 16 bytes and the page number its last 8, lowest byte first.
// Pages of one file and pages of files with other salts therefore never share a nonce.
void nonceOf(const QByteArray& salt, qint64 page, unsigned char* nonce) {
    std::memcpy(nonce, salt.constData(), std::size_t(sealedpages::kSaltSize));
    for (int i = 0; i < 8; ++i) {
        nonce[sealedpages::kSaltSize + i] = static_cast<unsigned char>(quint64(page) >> (8 * i));
    }
}

// A page still shared with a reader is left to it; the cache's own copy is wiped before it is freed.
void wipe(QByteArray& bytes) {
    // A detached array owns its buffer alone. While a caller still holds a copy returned by page,
    // zeroing it here would change that caller's bytes.
    if (!bytes.isEmpty() && bytes.isDetached()) {
        sodium_memzero(bytes.data(), std::size_t(bytes.size()));
    }
}

} // namespace

namespace sealedpages {

QByteArray seal(const QByteArray& plain, const unsigned char* key, QByteArray* salt) {
    // Every file gets a new random salt, so sealing another file under the same key never repeats
    // a nonce.
    QByteArray freshSalt(kSaltSize, Qt::Uninitialized);
    randombytes_buf(freshSalt.data(), std::size_t(kSaltSize));
    // Rounds up: 20000 plain bytes make 3 pages (8192, 8192 and 3616). An empty input makes none,
    // leaving a file that is only the header.
    const qint64 pages = (plain.size() + kPageSize - 1) / kPageSize;
    // Each page adds one tag: for 20000 plain bytes the file is 29 + 3 × 16 + 20000 = 20077 bytes.
    QByteArray file(kHeaderLength + pages * kTag + plain.size(), Qt::Uninitialized);
    std::memcpy(file.data(), kMagic, kMagicLength);
    file[kMagicLength] = kVersion;
    std::memcpy(file.data() + kMagicLength + 1, freshSalt.constData(), std::size_t(kSaltSize));
    for (int i = 0; i < 8; ++i) {
        file[kMagicLength + 1 + kSaltSize + i] = static_cast<char>(quint64(plain.size()) >> (8 * i));
    }
    unsigned char nonce[crypto_secretbox_NONCEBYTES];
    for (qint64 page = 0; page < pages; ++page) {
        const qint64 start = page * kPageSize;
        const qint64 length = std::min(kPageSize, plain.size() - start);
        nonceOf(freshSalt, page, nonce);
        // Page n starts after the header plus n full sealed pages, and secretbox_easy puts the tag
        // before the cipher bytes. Only the last page may be shorter, so every offset can be
        // computed from the page number.
        crypto_secretbox_easy(reinterpret_cast<unsigned char*>(file.data()) + kHeaderLength +
                                  page * (kPageSize + kTag),
                              reinterpret_cast<const unsigned char*>(plain.constData()) + start,
                              std::size_t(length), nonce, key);
    }
    *salt = freshSalt;
    return file;
}

} // namespace sealedpages

// cachePages is clamped to at least one, so a full cache always holds an entry for page to evict.
SealedPageReader::SealedPageReader(QString path, const unsigned char* key, int cachePages)
    : path_(std::move(path)), key_(DataKey::kSize), cachePages_(std::max(1, cachePages)), file_(path_) {
    // When no locked memory could be had, the key is not copied and open reports the failure.
    if (key_.ok()) {
        std::memcpy(key_.data(), key, DataKey::kSize);
    }
}

Status SealedPageReader::open(const QByteArray& salt) {
    if (!key_.ok()) {
        return Status::fail(QStringLiteral("No locked memory is left for the search index key."), path_);
    }
    if (!file_.open(QIODevice::ReadOnly)) {
        return Status::fail(QStringLiteral("The search index file cannot be opened."), path_);
    }
    const QByteArray header = file_.read(kHeaderLength);
    // Rejects a short read, a wrong magic or version, and a salt other than the one recorded for
    // this file, which catches a file swapped in from another index.
    if (header.size() != kHeaderLength || !header.startsWith(kMagic) || header.at(kMagicLength) != kVersion ||
        header.mid(kMagicLength + 1, sealedpages::kSaltSize) != salt) {
        return Status::fail(QStringLiteral("The search index file is damaged or belongs to another index."),
                            path_);
    }
    quint64 size = 0;
    for (int i = 0; i < 8; ++i) {
        size |= quint64(static_cast<unsigned char>(header.at(kMagicLength + 1 + sealedpages::kSaltSize + i)))
                << (8 * i);
    }
    const qint64 pages =
        qint64((size + quint64(sealedpages::kPageSize) - 1) / quint64(sealedpages::kPageSize));
    // The file must be exactly the header, plus one tag per page, plus the plain bytes. The first
    // test rejects a recorded length larger than the whole file before that length is used in the
    // sum.
    if (size > quint64(file_.size()) || file_.size() != kHeaderLength + pages * kTag + qint64(size)) {
        return Status::fail(QStringLiteral("The search index file is cut short or too long."), path_);
    }
    plainSize_ = qint64(size);
    salt_ = salt;
    return {};
}

Result<QByteArray> SealedPageReader::page(qint64 number) {
    // reads_ is the cache's clock: it rises on every call, and a page's used field holds the call
    // that last touched it.
    ++reads_;
    if (const auto found = pages_.find(number); found != pages_.end()) {
        found->used = reads_;
        return found->plain;
    }
    const qint64 start = number * sealedpages::kPageSize;
    // The last page holds the remainder: with 20000 plain bytes, page 2 has 20000 − 16384 = 3616
    // bytes.
    const qint64 length = std::min(sealedpages::kPageSize, plainSize_ - start);
    if (!file_.seek(kHeaderLength + number * (sealedpages::kPageSize + kTag))) {
        return Result<QByteArray>::fail(QStringLiteral("The search index file cannot be read."), path_);
    }
    QByteArray sealed = file_.read(length + kTag);
    if (sealed.size() != length + kTag) {
        return Result<QByteArray>::fail(QStringLiteral("The search index file is cut short."), path_);
    }
    QByteArray plain(length, Qt::Uninitialized);
    unsigned char nonce[crypto_secretbox_NONCEBYTES];
    nonceOf(salt_, number, nonce);
    // Fails when the tag does not match: changed bytes, or a page opened under the wrong number,
    // salt or key.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   reinterpret_cast<const unsigned char*>(sealed.constData()),
                                   std::size_t(sealed.size()), nonce, key_.data()) != 0) {
        return Result<QByteArray>::fail(QStringLiteral("A page of the search index file is damaged."), path_);
    }
    // When the cache is full, a linear scan finds the smallest used value, the page read longest
    // ago, and wipes and drops it before the new page goes in.
    if (pages_.size() >= cachePages_) {
        auto oldest = pages_.begin();
        for (auto it = pages_.begin(); it != pages_.end(); ++it) {
            if (it->used < oldest->used) {
                oldest = it;
            }
        }
        wipe(oldest->plain);
        pages_.erase(oldest);
    }
    pages_.insert(number, CachedPage{plain, reads_});
    return plain;
}

Result<QByteArray> SealedPageReader::read(qint64 offset, qint64 length) {
    // Checked before the lock is taken. A zero length inside the file returns an empty array
    // without decrypting anything.
    if (offset < 0 || length < 0 || offset + length > plainSize_) {
        return Result<QByteArray>::fail(QStringLiteral("The search index file points beyond its end."),
                                        path_);
    }
    // page seeks and reads the shared QFile and changes the cache, so the whole loop runs under
    // the mutex.
    const QMutexLocker lock(&mutex_);
    QByteArray out;
    out.reserve(length);
    qint64 at = offset;
    while (at < offset + length) {
        const qint64 number = at / sealedpages::kPageSize;
        const Result<QByteArray> plain = page(number);
        if (!plain) {
            return plain.error();
        }
        // A range may cross pages: offset 8000 with length 500 takes 192 bytes from the end of
        // page 0, then 308 from the start of page 1.
        const qint64 within = at - number * sealedpages::kPageSize;
        const qint64 take = std::min(plain->size() - within, offset + length - at);
        out.append(plain->constData() + within, take);
        at += take;
    }
    return out;
}

} // namespace zk
