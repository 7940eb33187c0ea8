/*
 * Holds a data key in libsodium's guarded memory. generate and fromBytes both check that the
 * library started, take one block of two key lengths and fill its first half. The constructor then
 * derives the note password key into the second half, so both halves are ready before any holder
 * sees the key. The block is freed with the last shared pointer.
 */
#include "store/DataKey.h"

#include <sodium.h>

namespace zk {

namespace {

// The context of every key derived from a data key: eight bytes, as crypto_kdf asks.
constexpr char kDeriveContext[crypto_kdf_CONTEXTBYTES + 1] = "ZelkorDK";

Result<std::shared_ptr<const DataKey>> noMemory() {
    return Result<std::shared_ptr<const DataKey>>::fail(
        QStringLiteral("No protected memory is left for the library's data key."));
}

} // namespace

bool sodiumReady() {
    // A function-local static runs sodium_init once, even with concurrent first calls. sodium_init
    // returns 1 when it has already run, hence >= 0.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

SecretBytes::SecretBytes(std::size_t size)
    : data_(sodiumReady() ? static_cast<unsigned char*>(sodium_malloc(size)) : nullptr), size_(size) {}

SecretBytes::~SecretBytes() {
    // sodium_free wipes the bytes before it unlocks and releases them.
    sodium_free(data_);
}

Result<std::shared_ptr<const DataKey>> DataKey::generate() {
    if (!sodiumReady()) {
        return Result<std::shared_ptr<const DataKey>>::fail(
            QStringLiteral("The cryptography library could not be started."));
    }
    // Only the first kSize bytes get random data here; the constructor fills the second kSize.
    auto* bytes = static_cast<unsigned char*>(sodium_malloc(kHeld));
    if (bytes == nullptr) {
        return noMemory();
    }
    randombytes_buf(bytes, kSize);
    return std::shared_ptr<const DataKey>(new DataKey(bytes));
}

Result<std::shared_ptr<const DataKey>> DataKey::fromBytes(const unsigned char* source, std::size_t size) {
    if (size != kSize) {
        return Result<std::shared_ptr<const DataKey>>::fail(
            QStringLiteral("A data key must be %1 bytes long, not %2.").arg(kSize).arg(size));
    }
    if (!sodiumReady()) {
        return Result<std::shared_ptr<const DataKey>>::fail(
            QStringLiteral("The cryptography library could not be started."));
    }
    auto* bytes = static_cast<unsigned char*>(sodium_malloc(kHeld));
    if (bytes == nullptr) {
        return noMemory();
    }
    std::copy(source, source + kSize, bytes);
    return std::shared_ptr<const DataKey>(new DataKey(bytes));
}

DataKey::DataKey(unsigned char* bytes) : bytes_(bytes) {
    // Derived once per key; notePasswordKey() just points into this half.
    derive(Purpose::NotePasswords, bytes_ + kSize);
}

DataKey::~DataKey() {
    sodium_free(bytes_);
}

void DataKey::derive(Purpose purpose, unsigned char* out) const {
    // The subkey id is the Purpose number and the context is the fixed eight bytes, so one data
    // key and one purpose always give the same subkey.
    crypto_kdf_derive_from_key(out, kSize, static_cast<std::uint64_t>(purpose), kDeriveContext, bytes_);
}

} // namespace zk
