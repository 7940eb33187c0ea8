#include "store/KeyRing.h"

namespace zk {

namespace {

// The selector that hides note file and bundle passwords.
constexpr int kPasswordSelector = 24;

} // namespace

KeyRing::KeyRing(Scrambler scrambler) : scrambler_(std::move(scrambler)) {}

Result<QString> KeyRing::sealPassword(const QString& password) const {
    return scrambler_.Scramble(ScrambleDirection::Encode, kPasswordSelector, password);
}

Result<QString> KeyRing::openPassword(const QString& sealed) const {
    Result<QString> password = scrambler_.Scramble(ScrambleDirection::Decode, kPasswordSelector, sealed);
    if (!password) {
        return Result<QString>::fail(
            QStringLiteral("The archive password could not be recovered: %1").arg(password.error().message),
            password.error().path);
    }
    return password;
}

} // namespace zk
