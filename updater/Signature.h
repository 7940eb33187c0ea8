#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

namespace zk {

// Release signatures: Ed25519 in its pre-hashed form (Ed25519ph), so a package of any size is signed and
// checked while it is read in pieces. A signature travels as a detached file beside the signed one, the
// same name plus ".sig", holding the 64 signature bytes in Base64 on one line.
namespace signature {

inline constexpr int publicKeySize = 32;
inline constexpr int secretKeySize = 64;

struct KeyPair {
    QByteArray publicKey;
    QByteArray secretKey;
};

KeyPair generateKeyPair();

QString signaturePathFor(const QString& path);

// Signs the whole file `path` and writes its signature file. Fails naming the file it could not read or
// write.
Status signFile(const QString& path, const QByteArray& secretKey);

// Checks `path` against its signature file. Fails with a message naming the file when the signature file is
// missing or unreadable, or when the file does not match it (changed, or signed with another key).
Status verifyFile(const QString& path, const QByteArray& publicKey);

// A key written as Base64 text (a key file or a built-in value); fails when it is not a key of `size` bytes.
Result<QByteArray> decodeKey(const QByteArray& text, int size);
// Reads a key file written by writeKeyFile. Fails naming the file.
Result<QByteArray> readKeyFile(const QString& path, int size);
// Writes a key as Base64 text; a secret key file is made readable by its owner only.
Status writeKeyFile(const QString& path, const QByteArray& key, bool secret);

} // namespace signature
} // namespace zk
