#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace zk {

// The library's data key: 32 random bytes that seal the passwords of its note files and key its search cache.
// The bytes live in memory that is locked against swapping and wiped when the last holder lets go, so a key
// never outlives the program in memory or in a swap file. Held through shared pointers: it cannot be copied.
class DataKey {
public:
    static constexpr std::size_t kSize = 32;

    // What a derived key is for; the numbers are stored nowhere but must never be reused for another purpose,
    // or two uses would share a key.
    enum class Purpose : std::uint64_t {
        NotePasswords = 1,
        SearchCache = 2, // the search cache file, replaced by the search index; kept so it is never reused
        SyncFiles = 3,   // every file sync uploads, and its manifest
        SyncNames = 4,   // names of uploaded files and the key id
        SyncCredentials = 5, // the server password in the local sync state
        SearchIndex = 6,
    };

    // A fresh random key. Errors: the cryptography library cannot start or no memory can be locked.
    static Result<std::shared_ptr<const DataKey>> generate();
    // A key from its 32 bytes (as unwrapped from the library index); any other length is an error.
    static Result<std::shared_ptr<const DataKey>> fromBytes(const unsigned char* bytes, std::size_t size);

    ~DataKey();
    DataKey(const DataKey&) = delete;
    DataKey& operator=(const DataKey&) = delete;

    const unsigned char* bytes() const { return bytes_; }
    // A key of kSize bytes for one purpose, written to `out` (kSize bytes); the data key itself is never used
    // directly, so a fault in one use cannot expose another.
    void derive(Purpose purpose, unsigned char* out) const;
    // The key of Purpose::NotePasswords (kSize bytes), derived once: every note file opened or saved needs
    // it, and locked memory is too costly to take and give back once per note.
    const unsigned char* notePasswordKey() const { return bytes_ + kSize; }

private:
    // The data key, then the note password key, in one locked block.
    static constexpr std::size_t kHeld = 2 * kSize;

    explicit DataKey(unsigned char* bytes);

    unsigned char* bytes_;
};

// Starts libsodium once for the process; false when it cannot be used.
bool sodiumReady();

// A buffer of secret bytes in locked memory, wiped when it goes out of scope.
class SecretBytes {
public:
    explicit SecretBytes(std::size_t size);
    ~SecretBytes();
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;

    bool ok() const { return data_ != nullptr; }
    unsigned char* data() { return data_; }
    const unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    unsigned char* data_;
    std::size_t size_;
};

} // namespace zk
