/*
 * Signs and checks whole files with libsodium's streamed pre-hash signing, so a package of any
 * size is read in 1 MiB chunks and never loaded whole. Signatures and keys are kept as one Base64
 * line. They are written through DurableFile and read back through readSmallFile, which refuses
 * anything over 1024 bytes. signFile and verifyFile start the library and check the key size
 * before they read the data file; verifyFile also decodes the signature file first, so a damaged
 * signature fails without hashing the package.
 */
#include "updater/Signature.h"

#include "platform/DurableFile.h"

#include <QFile>
#include <sodium.h>

namespace zk::signature {

namespace {

// 1,048,576 bytes per read.
constexpr qint64 chunkSize = 1 << 20;
// A signature file holds one Base64 line; anything much longer is not one.
constexpr qint64 maxSignatureFile = 1024;

bool ensureSodium() {
    // sodium_init returns 0 on the first start, 1 when already started and -1 on failure, so
    // repeated calls count as success.
    return sodium_init() >= 0;
}

// Feeds the whole file into the pre-hash state.
Status hashFile(const QString& path, crypto_sign_state* state) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Status::fail(QStringLiteral("The file could not be read: %1.").arg(file.errorString()), path);
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(chunkSize);
        // A read error is noticed only when the chunk comes back empty.
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError)
            return Status::fail(QStringLiteral("The file could not be read: %1.").arg(file.errorString()),
                                path);
        crypto_sign_update(state, reinterpret_cast<const unsigned char*>(chunk.constData()),
                           static_cast<unsigned long long>(chunk.size()));
    }
    return {};
}

Status writeText(const QString& path, const QByteArray& text, bool secret) {
    DurableFile file(path);
    if (Status opened = file.open(); !opened)
        return opened;
    // A secret key file is limited to its owner before any byte of the key is written.
    if (secret)
        file.device().setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.device().write(text) != text.size())
        return Status::fail(
            QStringLiteral("The file could not be written: %1.").arg(file.device().errorString()), path);
    return file.commit();
}

Result<QByteArray> readSmallFile(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return Result<QByteArray>::fail(QStringLiteral("The file is missing."), path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<QByteArray>::fail(
            QStringLiteral("The file could not be read: %1.").arg(file.errorString()), path);
    // The size is checked before reading: a signature of 64 bytes is 88 Base64 characters plus a
    // newline, far below the limit.
    if (file.size() > maxSignatureFile)
        return Result<QByteArray>::fail(QStringLiteral("The file is too large to be a key or signature."),
                                        path);
    return file.readAll();
}

} // namespace

KeyPair generateKeyPair() {
    ensureSodium();
    KeyPair pair;
    // The buffers are sized to libsodium's key lengths before they are filled in place.
    pair.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    pair.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(pair.publicKey.data()),
                        reinterpret_cast<unsigned char*>(pair.secretKey.data()));
    return pair;
}

QString signaturePathFor(const QString& path) {
    return path + QStringLiteral(".sig");
}

Status signFile(const QString& path, const QByteArray& secretKey) {
    if (!ensureSodium())
        return Status::fail(QStringLiteral("The signature library could not be started."), path);
    // The key must have the exact length; a shorter or longer buffer is refused before the file is
    // read.
    if (secretKey.size() != secretKeySize)
        return Status::fail(QStringLiteral("The secret key has the wrong size."), path);
    crypto_sign_state state;
    crypto_sign_init(&state);
    if (Status read = hashFile(path, &state); !read)
        return read;
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_final_create(&state, sig, nullptr,
                             reinterpret_cast<const unsigned char*>(secretKey.constData()));
    // The 64-byte signature becomes 88 Base64 characters and a newline; it is not secret, so the
    // file keeps default permissions.
    const QByteArray text = QByteArray(reinterpret_cast<const char*>(sig), sizeof sig).toBase64() + '\n';
    return writeText(signaturePathFor(path), text, false);
}

Status verifyFile(const QString& path, const QByteArray& publicKey) {
    const QString sigPath = signaturePathFor(path);
    if (!ensureSodium())
        return Status::fail(QStringLiteral("The signature library could not be started."), path);
    if (publicKey.size() != publicKeySize)
        return Status::fail(QStringLiteral("The updater's public key is damaged; nothing can be checked."),
                            path);
    // Checked apart from readSmallFile so that the message names the data file and says it is
    // unsigned.
    if (!QFile::exists(sigPath))
        return Status::fail(QStringLiteral("The file is not signed (its signature file is missing)."), path);
    const Result<QByteArray> text = readSmallFile(sigPath);
    if (!text)
        return text.status();
    const auto decoded =
        QByteArray::fromBase64Encoding(text->trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != crypto_sign_BYTES)
        return Status::fail(QStringLiteral("The signature file is damaged."), sigPath);
    crypto_sign_state state;
    crypto_sign_init(&state);
    if (Status read = hashFile(path, &state); !read)
        return read;
    auto* sig = reinterpret_cast<unsigned char*>(const_cast<char*>(decoded.decoded.constData()));
    // A non-zero result means the bytes read do not match the signature under this key.
    if (crypto_sign_final_verify(&state, sig,
                                 reinterpret_cast<const unsigned char*>(publicKey.constData())) != 0)
        return Status::fail(
            QStringLiteral(
                "The file does not match its signature: it was changed or not made by the publisher."),
            path);
    return {};
}

// The decoded key must have exactly `size` bytes; any other length fails.
Result<QByteArray> decodeKey(const QByteArray& text, int size) {
    const auto decoded =
        QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != size)
        return Result<QByteArray>::fail(QStringLiteral("The text is not a key of %1 bytes.").arg(size));
    return decoded.decoded;
}

Result<QByteArray> readKeyFile(const QString& path, int size) {
    const Result<QByteArray> text = readSmallFile(path);
    if (!text)
        return text;
    Result<QByteArray> key = decodeKey(text.value(), size);
    // decodeKey names no file, so its message is repeated with the path of the key file.
    if (!key)
        return Result<QByteArray>::fail(key.error().message, path);
    return key;
}

Status writeKeyFile(const QString& path, const QByteArray& key, bool secret) {
    // Base64 with a newline, the same form readKeyFile trims and decodes.
    return writeText(path, key.toBase64() + '\n', secret);
}

} // namespace zk::signature
