#pragma once

#include "base/Result.h"
#include "store/DataKey.h"
#include "store/Scrambler.h"

#include <QString>
#include <memory>

namespace zk {

// The stored form of a library's data key (library index "SET"/"DK"), wrapped by one of two keys:
//   "w1$" + Base64(nonce, box)                              without a library password: the key of the word
//                                                           list (scrambler selector 24), as every key the
//                                                           program ships with
//   "p1$" + ops + "$" + mem + "$" + Base64(salt) + "$" + Base64(nonce, box)
//                                                           with a library password: Argon2id of the password
//                                                           with that salt and those limits
// The box is libsodium's secretbox (XSalsa20-Poly1305) of the 32 key bytes, so a changed byte is noticed.
namespace DataKeyWrap {

enum class Kind { None, WordList, Password, Unknown };

// Which wrapping a stored value uses; an empty value is None.
Kind kindOf(const QString& stored);

Result<QString> wrapWithWordList(const DataKey& key, const Scrambler& scrambler);
Result<QString> wrapWithPassword(const DataKey& key, const QString& password);

// The data key inside `stored`. Errors say whether the form is unknown or the box does not open (a wrong
// password, another word list, or a changed value); a wrapped key is never half-trusted.
Result<std::shared_ptr<const DataKey>> unwrapWithWordList(const QString& stored, const Scrambler& scrambler);
Result<std::shared_ptr<const DataKey>> unwrapWithPassword(const QString& stored, const QString& password);

} // namespace DataKeyWrap

} // namespace zk
