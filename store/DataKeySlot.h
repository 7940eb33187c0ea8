#pragma once

#include "base/Result.h"
#include "store/DataKey.h"

#include <functional>
#include <memory>
#include <mutex>

namespace zk {

// The data key of one library, once it is known, shared by every key ring made for that library: a key ring
// made before the password was typed sees the key as soon as the library is unlocked. Safe to use from
// several threads.
class DataKeySlot {
public:
    // Fetches the key when nobody has set it: with `create`, a library without one gets one. A null key
    // without an error means the library has none yet.
    using Loader = std::function<Result<std::shared_ptr<const DataKey>>(bool create)>;

    explicit DataKeySlot(Loader loader);

    // The key, loaded on first use. Errors: the library is locked, cannot be read, or its key does not open.
    Result<std::shared_ptr<const DataKey>> key(bool create);
    // The key the library password opened, or that a password change keeps.
    void set(std::shared_ptr<const DataKey> key);

    // While a re-key runs, the key the notes not yet re-sealed still carry: it opens them, nothing is sealed
    // with it. Null when no re-key runs.
    std::shared_ptr<const DataKey> retiring();
    void setRetiring(std::shared_ptr<const DataKey> key);

private:
    std::mutex mutex_;
    Loader loader_;
    std::shared_ptr<const DataKey> key_;
    std::shared_ptr<const DataKey> retiring_;
};

} // namespace zk
