/*
 * Stores a BodyTextCache on disk as one sealed file and reads it back. The file starts with a
 * header of magic bytes, a version byte and a random nonce, followed by a secretbox. Inside the
 * box is a QDataStream holding an entry count and, for each entry, the note id, the stamp, the
 * plain text length and that text compressed with zstd. Both load and save first derive a
 * search-cache key from the slot's data key, so a file only opens while the same data key is
 * present. Plain payload bytes are wiped once they are used.
 */
#include "panels/search/BodyTextCacheFile.h"

#include "platform/DurableFile.h"

#include <QDataStream>
#include <QFile>
#include <memory>
#include <sodium.h>
#include <zstd.h>

namespace zk {

namespace {

// Only the first kMagicLength bytes are written or compared; the array's terminating zero is not
// part of the file.
constexpr char kMagic[] = "ZKSC";
constexpr qsizetype kMagicLength = 4;
// 3: each text is UTF-8 compressed on its own with zstd, so a load inflates every text straight into the
// memory it is searched in.
constexpr char kVersion = 3;
// zstd's fastest levels already shrink text about threefold; a higher level would slow every save.
constexpr int kCompressionLevel = 1;
// The magic, one version byte and the nonce; the box after the header is the payload plus
// crypto_secretbox_MACBYTES of tag.
constexpr qsizetype kHeaderLength = kMagicLength + 1 + qsizetype(crypto_secretbox_NONCEBYTES);
// The cache holds at most its capacity of text; a file far beyond it is not ours.
constexpr qint64 kMaxFileSize = qint64(1) << 30;

// The derived key, or nothing when the library has no data key at hand.
std::unique_ptr<SecretBytes> cacheKey(DataKeySlot* keys) {
    // A null slot, a failed lookup or a slot without a key all give null, which load and save both
    // take as "do nothing".
    if (keys == nullptr) {
        return nullptr;
    }
    const Result<std::shared_ptr<const DataKey>> key = keys->key(false);
    if (!key || key.value() == nullptr) {
        return nullptr;
    }
    // The derived key lives in SecretBytes of DataKey::kSize; when that buffer cannot be set up,
    // no key is handed out.
    auto derived = std::make_unique<SecretBytes>(DataKey::kSize);
    if (!derived->ok()) {
        return nullptr;
    }
    // The file is sealed with this SearchCache derivation, not with the data key itself.
    key.value()->derive(DataKey::Purpose::SearchCache, derived->data());
    return derived;
}

// The plain payload lives in memory only, and is wiped before it is freed.
void wipe(QByteArray& bytes) {
    if (!bytes.isEmpty()) {
        sodium_memzero(bytes.data(), std::size_t(bytes.size()));
    }
}

} // namespace

BodyTextCacheFile::BodyTextCacheFile(QString path, std::shared_ptr<DataKeySlot> keys)
    : path_(std::move(path)), keys_(std::move(keys)) {}

int BodyTextCacheFile::load(BodyTextCache& cache) const {
    const std::unique_ptr<SecretBytes> key = cacheKey(keys_.get());
    QFile file(path_);
    // No key, no file or an oversized file all load nothing; the size test comes before readAll,
    // so an oversized file is never read into memory.
    if (key == nullptr || !file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize) {
        return 0;
    }
    QByteArray stored = file.readAll();
    // Even an empty payload carries a tag, so anything shorter than header plus tag is refused. A
    // wrong magic or version byte skips the whole file unparsed.
    if (stored.size() < kHeaderLength + qsizetype(crypto_secretbox_MACBYTES) ||
        !stored.startsWith(QByteArray(kMagic)) || stored.at(kMagicLength) != kVersion) {
        return 0;
    }
    // The box opens in place: its plain text lands where the cipher text was, and no second copy is made.
    const auto* nonce = reinterpret_cast<const unsigned char*>(stored.constData()) + kMagicLength + 1;
    const qsizetype boxLength = stored.size() - kHeaderLength;
    auto* box = reinterpret_cast<unsigned char*>(stored.data()) + kHeaderLength;
    // Fails on any changed byte or on a file sealed with another key; nothing is loaded then.
    if (crypto_secretbox_open_easy(box, box, std::size_t(boxLength), nonce, key->data()) != 0) {
        return 0;
    }
    // fromRawData points into `stored` without copying, so `stored` must outlive `payload` and the
    // stream that reads it.
    QByteArray payload = QByteArray::fromRawData(reinterpret_cast<const char*>(box),
                                                 boxLength - qsizetype(crypto_secretbox_MACBYTES));
    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 count = 0;
    in >> count;
    const std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> inflater(ZSTD_createDCtx(), &ZSTD_freeDCtx);
    int loaded = 0;
    // Stops at the first stream error, or at once when no zstd context could be made; entries
    // inserted before that stay in the cache.
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok && inflater; ++i) {
        QString noteId;
        BodyTextCache::Stamp stamp;
        quint32 textSize = 0;
        QByteArray packed;
        in >> noteId >> stamp.size >> stamp.modified >> textSize >> packed;
        // A truncated stream ends the loop. An announced length above kMaxFileSize is refused
        // before a buffer of that length is allocated.
        if (in.status() != QDataStream::Ok || textSize > kMaxFileSize) {
            break;
        }
        QByteArray text(qsizetype(textSize), Qt::Uninitialized);
        const std::size_t inflated =
            ZSTD_decompressDCtx(inflater.get(), text.data(), std::size_t(text.size()), packed.constData(),
                                std::size_t(packed.size()));
        wipe(packed);
        // An entry that does not inflate to exactly its announced length is skipped, and the
        // entries after it are still read.
        if (ZSTD_isError(inflated) || inflated != textSize) {
            continue;
        }
        cache.insert(noteId, stamp, text);
        ++loaded;
    }
    // Wipes the opened plain bytes in place before `stored` is freed; the inflated texts now live
    // in the cache.
    sodium_memzero(box, std::size_t(boxLength));
    return loaded;
}

Status BodyTextCacheFile::save(const BodyTextCache& cache) const {
    const std::unique_ptr<SecretBytes> key = cacheKey(keys_.get());
    // Without a key, the save reports success and leaves the existing file untouched.
    if (key == nullptr) {
        return {};
    }
    const QList<BodyTextCache::Item> items = cache.items();
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        // load reads at most this many entries back.
        out << quint32(items.size());
        const std::unique_ptr<ZSTD_CCtx, decltype(&ZSTD_freeCCtx)> deflater(ZSTD_createCCtx(),
                                                                            &ZSTD_freeCCtx);
        if (!deflater) {
            return Status::fail(QStringLiteral("No memory is left to compress the search cache."), path_);
        }
        for (const BodyTextCache::Item& item : items) {
            // ZSTD_compressBound is the most output a text of this size can need, so a single call
            // always fits; the buffer is then cut to the size actually written.
            QByteArray packed(qsizetype(ZSTD_compressBound(std::size_t(item.text.size()))),
                              Qt::Uninitialized);
            const std::size_t size =
                ZSTD_compressCCtx(deflater.get(), packed.data(), std::size_t(packed.size()),
                                  item.text.constData(), std::size_t(item.text.size()), kCompressionLevel);
            if (ZSTD_isError(size)) {
                return Status::fail(QStringLiteral("The search cache could not be compressed."), path_);
            }
            packed.truncate(qsizetype(size));
            // The field order must match load's reads: id, size, modified, plain length,
            // compressed bytes.
            out << item.noteId << item.stamp.size << item.stamp.modified << quint32(item.text.size())
                << packed;
            wipe(packed);
        }
    }
    // crypto_secretbox_easy writes the tag ahead of the cipher text, so the box needs the payload
    // size plus MACBYTES.
    QByteArray stored(kHeaderLength + qsizetype(crypto_secretbox_MACBYTES) + payload.size(),
                      Qt::Uninitialized);
    std::copy(kMagic, kMagic + kMagicLength, stored.data());
    stored[kMagicLength] = kVersion;
    auto* nonce = reinterpret_cast<unsigned char*>(stored.data()) + kMagicLength + 1;
    // Each save draws a fresh random nonce and keeps it in the header, where load reads it back.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(reinterpret_cast<unsigned char*>(stored.data()) + kHeaderLength,
                          reinterpret_cast<const unsigned char*>(payload.constData()),
                          std::size_t(payload.size()), nonce, key->data());
    wipe(payload);
    // The result of DurableFile's write is the save's status.
    return DurableFile::write(path_, stored);
}

} // namespace zk
