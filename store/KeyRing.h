#pragma once

#include "common/Result.h"
#include "store/Scrambler.h"

#include <QString>

namespace zk {

// The one place where the password of a note file or an export bundle becomes the text kept in that archive's
// comment, and back. Every reader and writer of note files and bundles goes through it, so the form of that
// text can change (for example to a key wrapped under the library password) without touching them.
class KeyRing {
public:
    explicit KeyRing(Scrambler scrambler);

    // The comment text that carries `password`.
    Result<QString> sealPassword(const QString& password) const;
    // The password carried by `sealed`; an error when the text does not unseal (damaged, or another word
    // list).
    Result<QString> openPassword(const QString& sealed) const;

private:
    Scrambler scrambler_;
};

} // namespace zk
