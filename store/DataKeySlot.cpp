/*
 * Shares one library's current and retiring data keys behind a single mutex. key() calls the
 * loader while holding that mutex, so concurrent first callers trigger one load between them.
 */
#include "store/DataKeySlot.h"

namespace zk {

DataKeySlot::DataKeySlot(Loader loader) : loader_(std::move(loader)) {}

Result<std::shared_ptr<const DataKey>> DataKeySlot::key(bool create) {
    const std::lock_guard lock(mutex_);
    // A failed load, or a loader that returns null without an error, leaves key_ null, so the next
    // call tries again.
    if (key_ == nullptr && loader_) {
        Result<std::shared_ptr<const DataKey>> loaded = loader_(create);
        if (!loaded) {
            return loaded;
        }
        key_ = std::move(loaded).value();
    }
    // This can be null without an error when no loader is set or the library has no key yet.
    return key_;
}

void DataKeySlot::set(std::shared_ptr<const DataKey> key) {
    const std::lock_guard lock(mutex_);
    key_ = std::move(key);
}

std::shared_ptr<const DataKey> DataKeySlot::retiring() {
    const std::lock_guard lock(mutex_);
    return retiring_;
}

void DataKeySlot::setRetiring(std::shared_ptr<const DataKey> key) {
    const std::lock_guard lock(mutex_);
    retiring_ = std::move(key);
}

} // namespace zk
