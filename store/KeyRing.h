#pragma once

#include "base/Result.h"
#include "store/DataKeySlot.h"
#include "store/Scrambler.h"

#include <QString>
#include <memory>

namespace zk {

// The one place where the password of a note file or an export bundle becomes the text kept in that archive's
// comment, and back. Every reader and writer of note files and bundles goes through it.
//
// A key ring of a library seals with the library's data key: "K1" followed by Base64 of a nonce and the
// secretbox of the password under a key derived from the data key, so the comment gives nothing away without
// the library (and, when one is set, its password). It still opens the scrambled form (selector 24) that
// libraries made before the data key wrote, so their notes read until their next save seals them anew.
// A key ring without a library (bundles, which must open in any installation) only scrambles.
class KeyRing {
public:
    // How a sealed text was made.
    enum class Seal { Scrambled, DataKey, Unknown };

    explicit KeyRing(Scrambler scrambler);
    KeyRing(Scrambler scrambler, std::shared_ptr<DataKeySlot> library);

    static Seal sealOf(const QString& sealed);
    bool hasLibrary() const { return library_ != nullptr; }

    // The comment text that carries `password`.
    Result<QString> sealPassword(const QString& password) const;
    // The password carried by `sealed`; an error when the text does not unseal (damaged, another word list,
    // another library's key, or a library still locked).
    Result<QString> openPassword(const QString& sealed) const;
    // Whether `sealed` opens with the library's current data key, not only with a key a re-key retires.
    bool sealedWithCurrentKey(const QString& sealed) const;

private:
    Result<QString> scramble(const QString& password) const;
    Result<QString> unscramble(const QString& sealed) const;

    Scrambler scrambler_;
    std::shared_ptr<DataKeySlot> library_;
};

} // namespace zk
