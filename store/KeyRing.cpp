/*
 * Turns the password of a note file or bundle into the text kept in an archive comment, and back
 * again. Sealing with a library produces "K1" followed by unpadded URL-safe Base64 of a random
 * nonce and a libsodium secretbox made under the data key's note-password key. Sealing without a
 * library falls back to the scrambler. Opening first classifies the text with sealOf and then
 * either unscrambles it or decodes it with sealedBox and decrypts it with openBox. When a re-key
 * is under way, opening also tries the retiring key.
 */
#include "store/KeyRing.h"

#include <QByteArray>
#include <optional>
#include <sodium.h>

namespace zk {

namespace {

// The selector that hides note file and bundle passwords without a data key.
constexpr int kPasswordSelector = 24;
// A box is the 24-byte nonce followed by the secretbox output, and that output adds a 16-byte MAC
// to the password bytes, so a box is 40 bytes longer than its password.
constexpr std::size_t kBoxOverhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
// A note password is 12 characters and a number; far longer sealed text is not ours.
constexpr qsizetype kMaxSealed = 1024;

QString dataKeyTag() {
    return QStringLiteral("K1");
}

QByteArray::Base64Options base64Options() {
    return QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
}

// The nonce and box of a sealed text, or nothing when it is not well formed.
std::optional<QByteArray> sealedBox(const QString& sealed) {
    // The length check covers the whole text, tag included, and runs before any decoding work.
    if (sealed.size() > kMaxSealed) {
        return std::nullopt;
    }
    // Drops as many leading characters as the tag has (two) without looking at them, because
    // callers reach this only after sealOf has seen the tag. With the abort option, a character
    // outside the URL-safe alphabet fails the decode instead of being skipped.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(sealed.mid(dataKeyTag().size()).toLatin1(),
                                       base64Options() | QByteArray::AbortOnBase64DecodingErrors);
    // The box must hold at least one byte beyond the 40 of nonce and MAC. A box of 40 bytes or
    // fewer counts as not well formed.
    if (!decoded || decoded.decoded.size() <= qsizetype(kBoxOverhead)) {
        return std::nullopt;
    }
    return decoded.decoded;
}

// The password in `box` when `key` opened it.
std::optional<QString> openBox(const QByteArray& box, const DataKey& key) {
    // The password ends up in an ordinary string anyway; its buffer here is only wiped.
    QByteArray plain(box.size() - qsizetype(kBoxOverhead), Qt::Uninitialized);
    // The first 24 bytes of the box are the nonce. The rest is MAC plus ciphertext, which is why
    // the length passed below is the box size minus the nonce.
    const auto* in = reinterpret_cast<const unsigned char*>(box.constData());
    auto* opened = reinterpret_cast<unsigned char*>(plain.data());
    if (crypto_secretbox_open_easy(opened, in + crypto_secretbox_NONCEBYTES,
                                   std::size_t(box.size()) - crypto_secretbox_NONCEBYTES, in,
                                   key.notePasswordKey()) != 0) {
        // A non-zero result means the MAC did not verify, either because the key is wrong or
        // because the bytes were altered.
        return std::nullopt;
    }
    const QString password = QString::fromUtf8(plain);
    // The plaintext buffer is wiped once its text has been copied into the QString.
    sodium_memzero(opened, std::size_t(plain.size()));
    return password;
}

} // namespace

KeyRing::KeyRing(Scrambler scrambler) : scrambler_(std::move(scrambler)) {}

KeyRing::KeyRing(Scrambler scrambler, std::shared_ptr<DataKeySlot> library)
    : scrambler_(std::move(scrambler)), library_(std::move(library)) {}

KeyRing::Seal KeyRing::sealOf(const QString& sealed) {
    // The tag is tested first, so a "K1" text is never scanned as digits. An empty text passes the
    // loop below and counts as Scrambled.
    if (sealed.startsWith(dataKeyTag())) {
        return Seal::DataKey;
    }
    // The scrambler writes signed decimal numbers, each ended by a separator.
    for (const QChar c : sealed) {
        // For example, "12.-5.7." is Scrambled, while any letter, such as the "K" of "K2...",
        // makes the text Unknown.
        if (!c.isDigit() && c != u'-' && c != u'.') {
            return Seal::Unknown;
        }
    }
    return Seal::Scrambled;
}

Result<QString> KeyRing::scramble(const QString& password) const {
    return scrambler_.scramble(ScrambleDirection::Encode, kPasswordSelector, password);
}

Result<QString> KeyRing::unscramble(const QString& sealed) const {
    // A failure keeps the scrambler's path but rewords its message so that it names the archive
    // password.
    Result<QString> password = scrambler_.scramble(ScrambleDirection::Decode, kPasswordSelector, sealed);
    if (!password) {
        return Result<QString>::fail(
            QStringLiteral("The archive password could not be recovered: %1").arg(password.error().message),
            password.error().path);
    }
    return password;
}

Result<QString> KeyRing::sealPassword(const QString& password) const {
    // A key ring without a library (the bundle case) can only scramble.
    if (library_ == nullptr) {
        return scramble(password);
    }
    // Sealing asks the slot with true and opening asks with false. The library's loader takes true
    // as leave to generate and store a key when the index holds none.
    const Result<std::shared_ptr<const DataKey>> key = library_->key(true);
    if (!key) {
        return key.error();
    }
    if (key.value() == nullptr) {
        return Result<QString>::fail(QStringLiteral("The library has no data key to seal a note with."));
    }
    const QByteArray plain = password.toUtf8();
    QByteArray sealed(qsizetype(kBoxOverhead) + plain.size(), Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    // A fresh random nonce is drawn on each call, so sealing the same password twice gives two
    // different texts.
    randombytes_buf(out, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          std::size_t(plain.size()), out, key.value()->notePasswordKey());
    // For a 12-byte password the box is 52 bytes, which becomes 70 Base64 characters without
    // padding, so the result is 72 characters with the tag.
    return dataKeyTag() + QString::fromLatin1(sealed.toBase64(base64Options()));
}

Result<QString> KeyRing::openPassword(const QString& sealed) const {
    switch (sealOf(sealed)) {
    case Seal::Scrambled:
        return unscramble(sealed);
    case Seal::Unknown:
        return Result<QString>::fail(
            QStringLiteral("The archive password is sealed in a form this program does not know."));
    case Seal::DataKey:
        break;
    }
    if (library_ == nullptr) {
        return Result<QString>::fail(QStringLiteral(
            "The archive password is sealed with a library's data key, which only that library "
            "opens."));
    }
    // The text is decoded before any key is loaded, so damaged text fails without touching the
    // library.
    const std::optional<QByteArray> box = sealedBox(sealed);
    if (!box) {
        return Result<QString>::fail(QStringLiteral("The sealed archive password is damaged."));
    }
    const Result<std::shared_ptr<const DataKey>> key = library_->key(false);
    if (!key) {
        return key.error();
    }
    // A null key with no error means the index holds no data key at all. A library in that state
    // cannot have sealed this text.
    if (key.value() == nullptr) {
        return Result<QString>::fail(
            QStringLiteral("The archive password is sealed with another library's data key: the file was "
                           "copied in from another library."));
    }
    std::optional<QString> password = openBox(*box, *key.value());
    if (!password) {
        // A note that a running re-key has not reached yet.
        if (const std::shared_ptr<const DataKey> retiring = library_->retiring(); retiring != nullptr) {
            password = openBox(*box, *retiring);
        }
    }
    if (!password) {
        return Result<QString>::fail(
            QStringLiteral("The archive password is sealed with another library's data key (the file was "
                           "copied in from another library) or its comment was changed."));
    }
    return *password;
}

bool KeyRing::sealedWithCurrentKey(const QString& sealed) const {
    if (library_ == nullptr || sealOf(sealed) != Seal::DataKey) {
        return false;
    }
    const std::optional<QByteArray> box = sealedBox(sealed);
    const Result<std::shared_ptr<const DataKey>> key = library_->key(false);
    // Only the current key is tried, never the retiring one. Damaged text, a key that fails to
    // load or a null key all give false.
    return box && key && key.value() != nullptr && openBox(*box, *key.value()).has_value();
}

} // namespace zk
