#include "panels/search/BodyTextCacheFile.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>
#include <sodium.h>

namespace zk {

namespace {

constexpr char kMagic[] = "ZKSC";
constexpr qsizetype kMagicLength = 4;
// 2: each text is UTF-8 compressed on its own, so a load never holds the whole plain cache in one buffer.
constexpr char kVersion = 2;
constexpr qsizetype kHeaderLength = kMagicLength + 1 + qsizetype(crypto_secretbox_NONCEBYTES);
// The cache holds at most its capacity of text; a file far beyond it is not ours.
constexpr qint64 kMaxFileSize = qint64(1) << 30;

// The derived key, or nothing when the library has no data key at hand.
std::unique_ptr<SecretBytes> cacheKey(DataKeySlot* keys) {
    if (keys == nullptr) {
        return nullptr;
    }
    const Result<std::shared_ptr<const DataKey>> key = keys->key(false);
    if (!key || key.value() == nullptr) {
        return nullptr;
    }
    auto derived = std::make_unique<SecretBytes>(DataKey::kSize);
    if (!derived->ok()) {
        return nullptr;
    }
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
    if (key == nullptr || !file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize) {
        return 0;
    }
    const QByteArray stored = file.readAll();
    if (stored.size() < kHeaderLength + qsizetype(crypto_secretbox_MACBYTES) ||
        !stored.startsWith(QByteArray(kMagic)) || stored.at(kMagicLength) != kVersion) {
        return 0;
    }
    const auto* nonce = reinterpret_cast<const unsigned char*>(stored.constData()) + kMagicLength + 1;
    const qsizetype boxLength = stored.size() - kHeaderLength;
    QByteArray payload(boxLength - qsizetype(crypto_secretbox_MACBYTES), Qt::Uninitialized);
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(payload.data()),
                                   reinterpret_cast<const unsigned char*>(stored.constData()) + kHeaderLength,
                                   std::size_t(boxLength), nonce, key->data()) != 0) {
        return 0;
    }
    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 count = 0;
    in >> count;
    int loaded = 0;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString noteId;
        BodyTextCache::Stamp stamp;
        QByteArray packed;
        in >> noteId >> stamp.size >> stamp.modified >> packed;
        if (in.status() != QDataStream::Ok) {
            break;
        }
        QByteArray text = qUncompress(packed);
        if (text.isNull() && !packed.isEmpty()) {
            continue;
        }
        cache.insert(noteId, stamp, QString::fromUtf8(text));
        wipe(text);
        ++loaded;
    }
    wipe(payload);
    return loaded;
}

Status BodyTextCacheFile::save(const BodyTextCache& cache) const {
    const std::unique_ptr<SecretBytes> key = cacheKey(keys_.get());
    if (key == nullptr) {
        return {};
    }
    const QList<BodyTextCache::Item> items = cache.items();
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        out << quint32(items.size());
        for (const BodyTextCache::Item& item : items) {
            QByteArray text = item.text.toUtf8();
            out << item.noteId << item.stamp.size << item.stamp.modified << qCompress(text, 1);
            wipe(text);
        }
    }
    QByteArray stored(kHeaderLength + qsizetype(crypto_secretbox_MACBYTES) + payload.size(),
                      Qt::Uninitialized);
    std::copy(kMagic, kMagic + kMagicLength, stored.data());
    stored[kMagicLength] = kVersion;
    auto* nonce = reinterpret_cast<unsigned char*>(stored.data()) + kMagicLength + 1;
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(reinterpret_cast<unsigned char*>(stored.data()) + kHeaderLength,
                          reinterpret_cast<const unsigned char*>(payload.constData()),
                          std::size_t(payload.size()), nonce, key->data());
    wipe(payload);
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly) || file.write(stored) != stored.size() || !file.commit()) {
        return Status::fail(
            QStringLiteral("The search cache could not be written: %1").arg(file.errorString()), path_);
    }
    return {};
}

} // namespace zk
