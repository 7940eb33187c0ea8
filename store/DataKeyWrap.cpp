/*
 * Turns a data key into one of two stored text forms and back. Each wrap derives a 32-byte
 * wrapping key into locked memory, seals the key bytes with a fresh nonce, and Base64-encodes the
 * result behind a tag. The wrapping key is a BLAKE2b hash of a context string and the scrambler's
 * key 24, or Argon2id of the password with a random salt. Unwrapping checks every field before
 * doing costly work and derives the same wrapping key. It then opens the box into locked memory
 * and passes the bytes to DataKey::fromBytes.
 */
#include "store/DataKeyWrap.h"

#include <QByteArray>
#include <QStringList>
#include <sodium.h>

namespace zk::DataKeyWrap {

namespace {

using KeyResult = Result<std::shared_ptr<const DataKey>>;

// Hashed ahead of the word list key bytes, so this wrapping key differs from a plain hash of those
// bytes.
constexpr char kWordListContext[] = "ZelkorNoteBook data key under the word list";
// Limits read from an index are held to what a desktop can pay, so a changed index cannot make the start-up
// take minutes or all memory.
constexpr unsigned long long kMaxOps = 16;
// 1 << 30 bytes is 1 GiB, the highest Argon2 memory limit accepted from a stored value.
constexpr std::size_t kMaxMem = std::size_t(1) << 30;

QString wordListTag() {
    return QStringLiteral("w1");
}

QString passwordTag() {
    return QStringLiteral("p1");
}

QByteArray toBase64(const QByteArray& bytes) {
    return bytes.toBase64(QByteArray::Base64Encoding);
}

std::optional<QByteArray> fromBase64(const QString& text) {
    // Any invalid character fails the decode instead of being skipped. toLatin1 turns characters
    // outside Latin-1 into '?', which also fails.
    QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::nullopt;
    }
    return std::move(decoded.decoded);
}

// nonce + secretbox of the key bytes under `wrapKey`.
QByteArray box(const DataKey& key, const unsigned char* wrapKey) {
    // The layout is a 24-byte nonce, a 16-byte MAC and 32 cipher bytes, 72 bytes in all, which is
    // 96 Base64 characters.
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + DataKey::kSize,
                      Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    // A fresh nonce for each wrap, so wrapping the same key twice gives different text.
    randombytes_buf(out, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES, key.bytes(), DataKey::kSize, out, wrapKey);
    return sealed;
}

KeyResult unbox(const QString& text, const unsigned char* wrapKey, const QString& failure) {
    const std::optional<QByteArray> sealed = fromBase64(text);
    // Checking the length first reports a truncated or padded value as damaged rather than as a
    // wrong password.
    if (!sealed || sealed->size() !=
                       qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + DataKey::kSize)) {
        return KeyResult::fail(QStringLiteral("The library's wrapped data key is damaged."));
    }
    const auto* in = reinterpret_cast<const unsigned char*>(sealed->constData());
    // The opened bytes land in locked memory, which is wiped when plain goes out of scope after
    // fromBytes has copied them.
    SecretBytes plain(DataKey::kSize);
    if (!plain.ok()) {
        return KeyResult::fail(QStringLiteral("No protected memory is left for the library's data key."));
    }
    // Opening fails on a wrong key or any changed byte, and then no plaintext is used.
    if (crypto_secretbox_open_easy(plain.data(), in + crypto_secretbox_NONCEBYTES,
                                   crypto_secretbox_MACBYTES + DataKey::kSize, in, wrapKey) != 0) {
        return KeyResult::fail(failure);
    }
    return DataKey::fromBytes(plain.data(), plain.size());
}

// The key that wraps the data key of a library without a password: as secret as the word list is.
Result<bool> wordListKey(const Scrambler& scrambler, unsigned char* out) {
    // A scrambler error passes through unchanged as this function's error.
    const Result<ScrambleKey> key = scrambler.keyOf(24);
    if (!key) {
        return key.error();
    }
    const QByteArray material = QByteArray(kWordListContext) + key->bytes();
    // Unkeyed BLAKE2b over the context and key bytes, giving exactly a secretbox key length of
    // output.
    crypto_generichash(out, crypto_secretbox_KEYBYTES,
                       reinterpret_cast<const unsigned char*>(material.constData()),
                       std::size_t(material.size()), nullptr, 0);
    return true;
}

bool passwordKey(const QString& password, const unsigned char* salt, unsigned long long ops, std::size_t mem,
                 unsigned char* out) {
    const QByteArray bytes = password.toUtf8();
    // crypto_pwhash fails when it cannot get the memory it was asked for; that failure becomes
    // false here.
    return crypto_pwhash(out, crypto_secretbox_KEYBYTES, bytes.constData(), std::size_t(bytes.size()), salt,
                         ops, mem, crypto_pwhash_ALG_ARGON2ID13) == 0;
}

} // namespace

Kind kindOf(const QString& stored) {
    if (stored.isEmpty()) {
        return Kind::None;
    }
    // The tag is the text before the first '$'; a value with no '$' is its own tag, and an unknown
    // tag gives Unknown.
    const QString tag = stored.section(QLatin1Char('$'), 0, 0);
    if (tag == wordListTag()) {
        return Kind::WordList;
    }
    if (tag == passwordTag()) {
        return Kind::Password;
    }
    return Kind::Unknown;
}

Result<QString> wrapWithWordList(const DataKey& key, const Scrambler& scrambler) {
    SecretBytes wrapKey(crypto_secretbox_KEYBYTES);
    if (!sodiumReady() || !wrapKey.ok()) {
        return Result<QString>::fail(QStringLiteral("The cryptography library could not be started."));
    }
    if (Result<bool> made = wordListKey(scrambler, wrapKey.data()); !made) {
        return made.error();
    }
    return wordListTag() + QLatin1Char('$') + QString::fromLatin1(toBase64(box(key, wrapKey.data())));
}

Result<QString> wrapWithPassword(const DataKey& key, const QString& password) {
    SecretBytes wrapKey(crypto_secretbox_KEYBYTES);
    if (!sodiumReady() || !wrapKey.ok()) {
        return Result<QString>::fail(QStringLiteral("The cryptography library could not be started."));
    }
    QByteArray salt(crypto_pwhash_SALTBYTES, Qt::Uninitialized);
    randombytes_buf(salt.data(), std::size_t(salt.size()));
    // The limits are written into the stored value, and unwrapping reads them back from there, so
    // the value alone sets the cost of opening it.
    const unsigned long long ops = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const std::size_t mem = crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (!passwordKey(password, reinterpret_cast<const unsigned char*>(salt.constData()), ops, mem,
                     wrapKey.data())) {
        return Result<QString>::fail(QStringLiteral("Not enough memory to protect the library password."));
    }
    // This gives "p1$ops$mem$salt$box", five parts, which is the count unwrapWithPassword demands.
    return QStringList{passwordTag(), QString::number(ops), QString::number(mem),
                       QString::fromLatin1(toBase64(salt)),
                       QString::fromLatin1(toBase64(box(key, wrapKey.data())))}
        .join(QLatin1Char('$'));
}

Result<std::shared_ptr<const DataKey>> unwrapWithWordList(const QString& stored, const Scrambler& scrambler) {
    const QStringList parts = stored.split(QLatin1Char('$'));
    // Base64 never contains '$', so any part count other than two means the value is damaged.
    if (parts.size() != 2 || parts.first() != wordListTag()) {
        return KeyResult::fail(QStringLiteral("The library's wrapped data key is damaged."));
    }
    SecretBytes wrapKey(crypto_secretbox_KEYBYTES);
    if (!sodiumReady() || !wrapKey.ok()) {
        return KeyResult::fail(QStringLiteral("The cryptography library could not be started."));
    }
    if (Result<bool> made = wordListKey(scrambler, wrapKey.data()); !made) {
        return made.error();
    }
    return unbox(parts.at(1), wrapKey.data(),
                 QStringLiteral("The library's data key does not open with this word list: the word list was "
                                "replaced or the library index was changed."));
}

Result<std::shared_ptr<const DataKey>> unwrapWithPassword(const QString& stored, const QString& password) {
    const QStringList parts = stored.split(QLatin1Char('$'));
    bool opsOk = false;
    bool memOk = false;
    // Fields are read only when there are five parts, so at() never goes out of range.
    const unsigned long long ops = parts.size() == 5 ? parts.at(1).toULongLong(&opsOk) : 0;
    const unsigned long long mem = parts.size() == 5 ? parts.at(2).toULongLong(&memOk) : 0;
    const std::optional<QByteArray> salt = parts.size() == 5 ? fromBase64(parts.at(3)) : std::nullopt;
    // These bounds are checked before Argon2 runs, so a changed value cannot ask for more than 16
    // passes or 1 GiB. The interactive limits used by wrapWithPassword fall inside them.
    if (parts.size() != 5 || parts.first() != passwordTag() || !opsOk || !memOk ||
        ops < crypto_pwhash_OPSLIMIT_MIN || ops > kMaxOps || mem < crypto_pwhash_MEMLIMIT_MIN ||
        mem > kMaxMem || !salt || salt->size() != crypto_pwhash_SALTBYTES) {
        return KeyResult::fail(QStringLiteral("The library's wrapped data key is damaged."));
    }
    SecretBytes wrapKey(crypto_secretbox_KEYBYTES);
    if (!sodiumReady() || !wrapKey.ok()) {
        return KeyResult::fail(QStringLiteral("The cryptography library could not be started."));
    }
    if (!passwordKey(password, reinterpret_cast<const unsigned char*>(salt->constData()), ops,
                     std::size_t(mem), wrapKey.data())) {
        return KeyResult::fail(QStringLiteral("Not enough memory to open the library's data key."));
    }
    // A wrong password and a changed box look the same to secretbox, so both get this message.
    return unbox(parts.at(4), wrapKey.data(),
                 QStringLiteral("The library's data key does not open with this password."));
}

} // namespace zk::DataKeyWrap
