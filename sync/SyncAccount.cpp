/*
 * Keeps how a program folder syncs: it reads and writes the account fields under fixed keys in a
 * SyncState, and it checks a server address before anything is sent to it. The server password is
 * kept in that state only sealed. keepPassword and keptPassword both get the sealing keys from
 * syncKeysOf, which needs the library unlocked, so a locked library can forget a password but
 * cannot keep or read one.
 */
#include "sync/SyncAccount.h"

#include <QHostAddress>
#include <QSysInfo>
#include <algorithm>

namespace zk::sync {

namespace {

// Names of the entries in the sync state; readFrom and writeTo must use the same ones.
const QString kServer = QStringLiteral("server");
const QString kUser = QStringLiteral("user");
const QString kMachine = QStringLiteral("machine");
const QString kPassword = QStringLiteral("password");
const QString kAtStart = QStringLiteral("atstart");
const QString kAtClose = QStringLiteral("atclose");
const QString kMinutes = QStringLiteral("minutes");

// A day is the longest wait the settings offer; anything beyond is a typing slip.
constexpr int kMostMinutes = 24 * 60;

} // namespace

// Checks run in this order: a malformed address first, then credentials written into it, then the
// scheme. So an http address that carries a user part is reported as CredentialsInAddress, not
// NotSecure.
AddressProblem addressProblem(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        return AddressProblem::Invalid;
    }
    if (!url.userInfo().isEmpty()) {
        return AddressProblem::CredentialsInAddress;
    }
    if (url.scheme() == QLatin1String("https")) {
        return AddressProblem::None;
    }
    const QHostAddress host(url.host());
    return host.isLoopback() || url.host() == QLatin1String("localhost") ? AddressProblem::None
                                                                         : AddressProblem::NotSecure;
}

SyncAccount SyncAccount::readFrom(const SyncState& state) {
    SyncAccount account;
    account.server = state.value(kServer);
    account.user = state.value(kUser);
    account.machine = state.value(kMachine);
    // Only the exact text "1" turns a flag on; a missing entry or any other text turns it off.
    account.atStart = state.value(kAtStart) == QLatin1String("1");
    account.atClose = state.value(kAtClose) == QLatin1String("1");
    // toInt gives 0 for text that is not a number. The result is held within 0 to 1440: 5000
    // becomes 1440, and -3 becomes 0, which means never.
    account.everyMinutes = std::clamp(state.value(kMinutes).toInt(), 0, kMostMinutes);
    return account;
}

void SyncAccount::writeTo(SyncState& state) const {
    state.setValue(kServer, server);
    state.setValue(kUser, user);
    state.setValue(kMachine, machine);
    state.setValue(kAtStart, atStart ? QStringLiteral("1") : QStringLiteral("0"));
    state.setValue(kAtClose, atClose ? QStringLiteral("1") : QStringLiteral("0"));
    // Clamped again on the way out, so a value set in code cannot be stored out of range.
    state.setValue(kMinutes, QString::number(std::clamp(everyMinutes, 0, kMostMinutes)));
}

QString defaultMachineName() {
    // qEnvironmentVariableIsSet is true even for a variable set to empty, in which case the name
    // is empty rather than the host name.
    return qEnvironmentVariableIsSet("ZELKOR_SYNC_MACHINE") ? qEnvironmentVariable("ZELKOR_SYNC_MACHINE")
                                                            : QSysInfo::machineHostName();
}

std::shared_ptr<const SyncKeys> syncKeysOf(const LibraryArchive& library) {
    // Gives null while the library is locked, or when the sync keys cannot be made; the reason is
    // not passed on.
    const Result<std::shared_ptr<const DataKey>> key = library.dataKeys()->key(false);
    if (!key || !key.value()) {
        return nullptr;
    }
    const Result<std::shared_ptr<const SyncKeys>> keys = SyncKeys::fromDataKey(*key.value());
    return keys ? keys.value() : nullptr;
}

std::optional<QString> keptPassword(const SyncState& state, const LibraryArchive& library,
                                    const QString& user) {
    const QString sealed = state.value(kPassword);
    // A password kept for one user is never offered for another: switching user reads as no kept
    // password.
    if (sealed.isEmpty() || user != state.value(kUser)) {
        return std::nullopt;
    }
    const auto keys = syncKeysOf(library);
    if (!keys) {
        return std::nullopt;
    }
    const Result<QString> opened = keys->openCredential(sealed);
    // A password that does not open, for example after a re-key, reads as none kept, not as an
    // error.
    return opened ? std::optional<QString>(opened.value()) : std::nullopt;
}

Status keepPassword(SyncState& state, const LibraryArchive& library, const QString& password) {
    // Forgetting needs no keys, so it works while the library is locked.
    if (password.isEmpty()) {
        state.setValue(kPassword, QString());
        return {};
    }
    const auto keys = syncKeysOf(library);
    if (!keys) {
        return Status::fail(QStringLiteral("The library is locked: the server password cannot be kept."),
                            library.path());
    }
    // Sealed again only when it changed, so a sync with nothing to do writes nothing.
    if (const Result<QString> kept = keys->openCredential(state.value(kPassword));
        !kept || kept.value() != password) {
        // Each seal uses a fresh random nonce, so sealing the same password twice gives different
        // text. The kept value is therefore opened and compared first, and sealed anew only when
        // it differs or does not open, which includes when none is kept.
        state.setValue(kPassword, keys->sealCredential(password));
    }
    return {};
}

} // namespace zk::sync
