/*
 * Opens an AES envelope in place: salt, a two-byte password verifier, the encrypted payload, then
 * a ten-byte authentication code. PBKDF2-HMAC-SHA1 with 1000 rounds derives the encryption key,
 * the authentication key and the verifier in one run. The verifier is checked first, then
 * HMAC-SHA1 over the still-encrypted payload, and only then is the payload decrypted with a
 * counter-mode key stream. On success the envelope holds just the plain payload; every other
 * outcome is reported as an AesEnvelopeCheck value.
 */
#include "store/WinZipAes.h"

#include <algorithm>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace zk {

namespace {

constexpr int kRounds = 1000;
constexpr int kVerifierBytes = 2;
constexpr int kCodeBytes = 10;
constexpr int kBlockBytes = 16;
// Counter blocks turned into key stream per cipher call: few calls, and a buffer that stays small.
constexpr qsizetype kBlocksPerCall = 4096;

// Maps 16, 24 and 32 key bytes to AES-128, 192 and 256. ECB is used only to encrypt the counter
// blocks; any other size yields null, which the caller reports as Truncated.
const EVP_CIPHER* blockCipherFor(int keyBytes) {
    switch (keyBytes) {
    case 16:
        return EVP_aes_128_ecb();
    case 24:
        return EVP_aes_192_ecb();
    case 32:
        return EVP_aes_256_ecb();
    default:
        return nullptr;
    }
}

// XORs `data` with the key stream of counter mode: block n (from 1) is the AES image of n written
// little-endian into the first eight bytes of an otherwise zero block.
bool applyKeyStream(char* data, qsizetype size, const unsigned char* key, const EVP_CIPHER* cipher) {
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  &EVP_CIPHER_CTX_free);
    if (!context || EVP_EncryptInit_ex(context.get(), cipher, nullptr, key, nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1) {
        return false;
    }
    // Zero-filled once; only the first eight bytes of each block are rewritten later, so the other
    // eight stay zero.
    QByteArray counters(kBlocksPerCall * kBlockBytes, '\0');
    QByteArray stream(kBlocksPerCall * kBlockBytes, Qt::Uninitialized);
    quint64 counter = 0;
    for (qsizetype done = 0; done < size;) {
        // Works through the data in chunks of at most 65536 bytes. For 70000 bytes the first pass
        // covers 4096 blocks and the second 4464 bytes, or 279 blocks, with the counter continuing
        // from 4097.
        const qsizetype bytes = std::min<qsizetype>(size - done, counters.size());
        // A final partial block rounds up; its unused key stream bytes are ignored.
        const qsizetype blocks = (bytes + kBlockBytes - 1) / kBlockBytes;
        auto* block = reinterpret_cast<unsigned char*>(counters.data());
        for (qsizetype b = 0; b < blocks; ++b, block += kBlockBytes) {
            ++counter;
            for (int i = 0; i < 8; ++i) {
                block[i] = static_cast<unsigned char>(counter >> (8 * i));
            }
        }
        int produced = 0;
        if (EVP_EncryptUpdate(context.get(), reinterpret_cast<unsigned char*>(stream.data()), &produced,
                              reinterpret_cast<const unsigned char*>(counters.constData()),
                              static_cast<int>(blocks * kBlockBytes)) != 1 ||
            produced != blocks * kBlockBytes) {
            return false;
        }
        for (qsizetype i = 0; i < bytes; ++i) {
            data[done + i] = static_cast<char>(data[done + i] ^ stream[i]);
        }
        done += bytes;
    }
    return true;
}

} // namespace

AesEnvelopeCheck openAesEnvelope(QByteArray& envelope, int keyBytes, const QByteArray& password) {
    const EVP_CIPHER* cipher = blockCipherFor(keyBytes);
    // The salt is half the key length: 8, 12 or 16 bytes. The prefix adds the 2 verifier bytes
    // after it.
    const int saltBytes = keyBytes / 2;
    const qsizetype prefix = saltBytes + kVerifierBytes;
    // An empty payload is allowed; only the prefix and the code are required.
    if (!cipher || envelope.size() < prefix + kCodeBytes) {
        return AesEnvelopeCheck::Truncated;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(envelope.constData());
    // Laid out as the encryption key, the authentication key, then the 2-byte verifier.
    QByteArray keys(2 * keyBytes + kVerifierBytes, Qt::Uninitialized);
    auto* key = reinterpret_cast<unsigned char*>(keys.data());
    const auto wipe = [&keys]() {
        OPENSSL_cleanse(keys.data(), static_cast<size_t>(keys.size()));
    };
    if (PKCS5_PBKDF2_HMAC_SHA1(password.constData(), static_cast<int>(password.size()), bytes, saltBytes,
                               kRounds, static_cast<int>(keys.size()), key) != 1) {
        return AesEnvelopeCheck::CipherFailed;
    }
    // A constant-time comparison. The verifier rejects most wrong passwords cheaply; about one in
    // 65536 still matches and is then caught by the code check.
    if (CRYPTO_memcmp(key + 2 * keyBytes, bytes + saltBytes, kVerifierBytes) != 0) {
        wipe();
        return AesEnvelopeCheck::WrongPassword;
    }
    const qsizetype payload = envelope.size() - prefix - kCodeBytes;
    unsigned char code[EVP_MAX_MD_SIZE];
    unsigned int codeLength = 0;
    // Authenticates the ciphertext before any decryption, so altered bytes are never decrypted.
    // Only the first 10 bytes of the SHA-1 code are compared.
    if (!HMAC(EVP_sha1(), key + keyBytes, keyBytes, bytes + prefix, static_cast<size_t>(payload), code,
              &codeLength) ||
        codeLength < kCodeBytes || CRYPTO_memcmp(code, bytes + prefix + payload, kCodeBytes) != 0) {
        wipe();
        return AesEnvelopeCheck::NotAuthentic;
    }
    // Decrypts in place with the first `keyBytes` of `keys`; the key material is wiped right
    // after.
    const bool decrypted = applyKeyStream(envelope.data() + prefix, payload, key, cipher);
    wipe();
    if (!decrypted) {
        return AesEnvelopeCheck::CipherFailed;
    }
    // Strips the trailing code and then the leading salt and verifier, leaving only the decrypted
    // payload.
    envelope.chop(kCodeBytes);
    envelope.remove(0, prefix);
    return AesEnvelopeCheck::Opened;
}

} // namespace zk
