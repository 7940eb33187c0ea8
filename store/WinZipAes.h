#pragma once

#include <QByteArray>

namespace zk {

// What checking a WinZip AES envelope found.
enum class AesEnvelopeCheck { Opened, Truncated, WrongPassword, NotAuthentic, CipherFailed };

// An encrypted entry as the archive stores it: a salt of half the key's length, a two-byte password verifier,
// the encrypted bytes, and the first ten bytes of an HMAC-SHA1 over the encrypted bytes. PBKDF2-HMAC-SHA1 of
// the password and the salt (1000 rounds) gives the AES key, the HMAC key and the verifier, in that order;
// the cipher is AES in counter mode with a little-endian block counter that starts at 1.
//
// The authentication code is checked over every encrypted byte before a single one is decrypted, so nothing
// of a changed entry ever reaches a decompressor or a caller. On Opened `envelope` holds the entry's plain
// (still compressed) bytes, decrypted in place to keep one copy of a large entry in memory; after any other
// outcome it holds nothing to use. `keyBytes` is 16, 24 or 32.
AesEnvelopeCheck openAesEnvelope(QByteArray& envelope, int keyBytes, const QByteArray& password);

} // namespace zk
