/*
 * Uses libsodium for the sync cryptography. Three keys, each derived from the library's data key
 * for its own purpose, sit in SecretBytes: one encrypts blobs, one gives keyed-hash names, and one
 * seals the server password. seal and open frame a blob as a magic, a version byte and a
 * secretstream header, followed by XChaCha20-Poly1305 messages of at most 1 MiB, each bound to a
 * context as additional data. The credential pair uses secretbox with a random nonce, carried as
 * Base64.
 */
#include "sync/SyncCrypto.h"

#include <sodium.h>

namespace zk::sync {

namespace {

// The blob prefix is the four magic bytes followed by one version byte, which gives kPrefix.
constexpr char kMagic[] = "ZKSB";
constexpr char kVersion = 1;
constexpr qsizetype kChunk = 1024 * 1024;
constexpr qsizetype kPrefix = 5;

// QByteArray::toHex gives lowercase hex, two characters per byte.
QString hex(const unsigned char* bytes, std::size_t size) {
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(size)).toHex());
}

} // namespace

Result<std::shared_ptr<const SyncKeys>> SyncKeys::fromDataKey(const DataKey& key) {
    // The constructor is private, so make_shared cannot reach it and the object is built with new.
    std::shared_ptr<SyncKeys> keys(new SyncKeys());
    keys->files_ = std::make_unique<SecretBytes>(DataKey::kSize);
    keys->names_ = std::make_unique<SecretBytes>(DataKey::kSize);
    keys->credentials_ = std::make_unique<SecretBytes>(DataKey::kSize);
    // ok() is false when no protected memory could be had.
    if (!keys->files_->ok() || !keys->names_->ok() || !keys->credentials_->ok()) {
        return Result<std::shared_ptr<const SyncKeys>>::fail(
            QStringLiteral("No protected memory is left for the sync keys."));
    }
    // Each purpose gives its own key, and the same data key always gives the same three keys, so
    // machines sharing a data key get equal names and key ids.
    key.derive(DataKey::Purpose::SyncFiles, keys->files_->data());
    key.derive(DataKey::Purpose::SyncNames, keys->names_->data());
    key.derive(DataKey::Purpose::SyncCredentials, keys->credentials_->data());
    return std::shared_ptr<const SyncKeys>(keys);
}

QString SyncKeys::nameOf(const QByteArray& plain) const {
    // crypto_generichash is keyed BLAKE2b. Its default 32-byte output becomes a 64-character hex
    // name.
    unsigned char out[crypto_generichash_BYTES];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(plain.constData()),
                       static_cast<unsigned long long>(plain.size()), names_->data(), names_->size());
    return hex(out, sizeof out);
}

QString SyncKeys::keyId() const {
    // A fixed text hashed under the names key, so two machines get equal key ids exactly when
    // their names keys are equal.
    return nameOf(QByteArrayLiteral("zelkor sync key id"));
}

QByteArray SyncKeys::seal(const QByteArray& plain, const QByteArray& context) const {
    crypto_secretstream_xchacha20poly1305_state state;
    unsigned char header[crypto_secretstream_xchacha20poly1305_HEADERBYTES];
    // init_push makes a new random header on each call, so sealing the same bytes twice gives
    // different blobs.
    crypto_secretstream_xchacha20poly1305_init_push(&state, header, files_->data());
    QByteArray out(kMagic, 4);
    out.append(kVersion);
    out.append(reinterpret_cast<const char*>(header), sizeof header);
    // At least one chunk, so an empty input still gets a final-tagged message. Example: 2.5 MiB
    // gives three chunks, the last holding 0.5 MiB, and the output is 5 + 24 + 2.5 MiB + 3 × 17
    // bytes.
    const qsizetype chunks = std::max<qsizetype>(1, (plain.size() + kChunk - 1) / kChunk);
    out.reserve(out.size() + plain.size() + chunks * crypto_secretstream_xchacha20poly1305_ABYTES);
    for (qsizetype i = 0; i < chunks; ++i) {
        const qsizetype start = i * kChunk;
        // For an empty input the single message has length 0.
        const qsizetype length = std::min(kChunk, plain.size() - start);
        // Only the last message carries the final tag; open uses it to tell a whole blob from one
        // cut at a message boundary.
        const unsigned char tag =
            i + 1 == chunks ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : (unsigned char)0;
        const qsizetype at = out.size();
        out.resize(at + length + crypto_secretstream_xchacha20poly1305_ABYTES);
        crypto_secretstream_xchacha20poly1305_push(
            &state, reinterpret_cast<unsigned char*>(out.data() + at), nullptr,
            reinterpret_cast<const unsigned char*>(plain.constData() + start),
            static_cast<unsigned long long>(length),
            reinterpret_cast<const unsigned char*>(context.constData()),
            static_cast<unsigned long long>(context.size()), tag);
    }
    return out;
}

Result<QByteArray> SyncKeys::open(const QByteArray& sealed, const QByteArray& context,
                                  const QString& what) const {
    // Every refusal names `what` and uses the same wording around the reason.
    const auto refused = [&what](const QString& why) {
        return Result<QByteArray>::fail(
            QStringLiteral("The file on the server %1; nothing was taken from it.").arg(why), what);
    };
    // headerEnd is the 5-byte prefix plus the 24-byte secretstream header; the first message
    // starts right after it.
    constexpr qsizetype headerEnd = kPrefix + crypto_secretstream_xchacha20poly1305_HEADERBYTES;
    if (sealed.size() < headerEnd || !sealed.startsWith(QByteArray(kMagic, 4))) {
        return refused(QStringLiteral("is not an encrypted sync file"));
    }
    // Any version byte other than 1 is refused.
    if (sealed.at(4) != kVersion) {
        return refused(QStringLiteral("was written by a newer version"));
    }
    crypto_secretstream_xchacha20poly1305_state state;
    // The stream is keyed with the files key and the header stored in the blob.
    if (crypto_secretstream_xchacha20poly1305_init_pull(
            &state, reinterpret_cast<const unsigned char*>(sealed.constData() + kPrefix), files_->data()) !=
        0) {
        return refused(QStringLiteral("has a damaged header"));
    }
    QByteArray plain;
    // The sealed size is an upper bound on the plain size, so the buffer never grows while
    // reading.
    plain.reserve(sealed.size());
    qsizetype at = headerEnd;
    constexpr qsizetype sealedChunk = kChunk + crypto_secretstream_xchacha20poly1305_ABYTES;
    bool final = false;
    while (at < sealed.size() && !final) {
        // Reads in steps of one sealed message, kChunk plus the 17-byte tag, which mirrors how
        // seal cut the plain bytes. Only the last step can be shorter.
        const qsizetype length = std::min(sealedChunk, sealed.size() - at);
        // A remainder shorter than the tag cannot hold even an empty message.
        if (length < qsizetype(crypto_secretstream_xchacha20poly1305_ABYTES)) {
            return refused(QStringLiteral("is cut short"));
        }
        const qsizetype outAt = plain.size();
        plain.resize(outAt + length - crypto_secretstream_xchacha20poly1305_ABYTES);
        unsigned long long produced = 0;
        unsigned char tag = 0;
        // The tag check fails for any changed byte, for another key, or for a context other than
        // the one sealed with. For blobs that context is the blob's name.
        if (crypto_secretstream_xchacha20poly1305_pull(
                &state, reinterpret_cast<unsigned char*>(plain.data() + outAt), &produced, &tag,
                reinterpret_cast<const unsigned char*>(sealed.constData() + at),
                static_cast<unsigned long long>(length),
                reinterpret_cast<const unsigned char*>(context.constData()),
                static_cast<unsigned long long>(context.size())) != 0) {
            return refused(
                QStringLiteral("fails its authentication (changed, damaged, or of another library)"));
        }
        // Shrinks to the bytes actually produced.
        plain.resize(outAt + qsizetype(produced));
        // Reading stops at the final tag; anything after it is caught by the check below.
        final = tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL;
        at += length;
    }
    // A blob without a final tag was cut at a message boundary. A position short of the end means
    // bytes follow the final message.
    if (!final || at != sealed.size()) {
        return refused(QStringLiteral("is cut short or has bytes after its end"));
    }
    return plain;
}

QString SyncKeys::sealCredential(const QString& password) const {
    const QByteArray plain = password.toUtf8();
    // Layout: nonce, then the secretbox output, which is the MAC followed by the ciphertext.
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), Qt::Uninitialized);
    auto* data = reinterpret_cast<unsigned char*>(out.data());
    // A fresh random nonce for each seal; it is stored in front so openCredential can read it
    // back.
    randombytes_buf(data, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(data + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), data, credentials_->data());
    // Base64 is plain ASCII, so the Latin-1 conversion loses nothing.
    return QString::fromLatin1(out.toBase64());
}

Result<QString> SyncKeys::openCredential(const QString& sealed) const {
    const QByteArray bytes = QByteArray::fromBase64(sealed.toLatin1());
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // The size is kept at zero or more so the buffer is valid even when the input is too short;
    // the check below then refuses it.
    QByteArray plain(std::max<qsizetype>(0, bytes.size() - overhead), Qt::Uninitialized);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    // The length check comes first, so open_easy is called only with at least a nonce and a MAC.
    // Empty text decodes to no bytes and is refused here.
    if (bytes.size() < overhead ||
        crypto_secretbox_open_easy(
            reinterpret_cast<unsigned char*>(plain.data()), data + crypto_secretbox_NONCEBYTES,
            static_cast<unsigned long long>(bytes.size() - crypto_secretbox_NONCEBYTES), data,
            credentials_->data()) != 0) {
        return Result<QString>::fail(QStringLiteral(
            "The kept server password does not open with this library's key (re-keyed since?)."));
    }
    return QString::fromUtf8(plain);
}

} // namespace zk::sync
