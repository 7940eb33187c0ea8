#include "store/LibraryPassword.h"

#include "common/TextHelpers.h"

#include <sodium.h>

namespace zk {

namespace {

QString setSection() {
    return QStringLiteral("SET");
}

QString checkKey() {
    return QStringLiteral("MPS");
}

QString cancelled() {
    return QStringLiteral("[]");
}

bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

LibraryPassword::LibraryPassword(const LibraryArchive& library, const LanguageText& language,
                                 Dialogs& dialogs)
    : library_(library), language_(language), dialogs_(dialogs) {}

QString LibraryPassword::text(const char* key) const {
    return language_.LangText(QStringLiteral("Mess"), QLatin1String(key));
}

QString LibraryPassword::cleanPassword(const QString& typed) {
    return CleanCaption(typed, true);
}

Result<QString> LibraryPassword::checkValue(const QString& password) {
    if (!sodiumReady()) {
        return Result<QString>::fail(QStringLiteral("The cryptography library could not be started."));
    }
    const QByteArray bytes = password.toUtf8();
    char hashed[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(hashed, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return Result<QString>::fail(QStringLiteral("Not enough memory to protect the library password."));
    }
    return QString::fromLatin1(hashed);
}

bool LibraryPassword::matches(const QString& checkValue, const QString& answer) {
    if (!sodiumReady() || checkValue.isEmpty()) {
        return false;
    }
    const QByteArray stored = checkValue.toLatin1();
    const QByteArray bytes = answer.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size())) == 0;
}

Result<bool> LibraryPassword::isSet() const {
    Result<IniDocument> index = library_.readIndex();
    if (!index) {
        return index.error();
    }
    return !index->value(setSection(), checkKey()).isEmpty();
}

Result<LibraryPassword::StartupCheck> LibraryPassword::startupCheck() const {
    Result<IniDocument> index = library_.readIndex();
    if (!index) {
        return index.error();
    }
    const QString stored = index->value(setSection(), checkKey());
    if (stored.isEmpty()) {
        return StartupCheck::NoPassword;
    }
    const QString answer = dialogs_.AskText('m', text("psr"), QString());
    if (answer.isEmpty() || answer == cancelled() || !matches(stored, answer)) {
        return StartupCheck::Refused;
    }
    return StartupCheck::Unlocked;
}

Result<bool> LibraryPassword::verify(const QString& answer) const {
    Result<IniDocument> index = library_.readIndex();
    if (!index) {
        return index.error();
    }
    const QString stored = index->value(setSection(), checkKey());
    return stored.isEmpty() || matches(stored, answer);
}

Result<bool> LibraryPassword::store(const QString& newPassword) const {
    Result<IniDocument> index = library_.readIndex();
    if (!index) {
        return index.error();
    }
    const QString cleaned = cleanPassword(newPassword);
    if (cleaned.isEmpty()) {
        index->removeKey(setSection(), checkKey());
    } else {
        Result<QString> value = checkValue(cleaned);
        if (!value) {
            return value.error();
        }
        index->setValue(setSection(), checkKey(), value.value());
    }
    if (Status s = library_.writeIndex(index.value()); !s) {
        return s.error();
    }
    return !cleaned.isEmpty();
}

Result<LibraryPassword::Change> LibraryPassword::setPS() const {
    Result<IniDocument> index = library_.readIndex();
    if (!index) {
        return index.error();
    }
    const QString stored = index->value(setSection(), checkKey());
    if (!stored.isEmpty()) {
        const QString old = dialogs_.AskText('m', text("psOld"), QString());
        if (old.isEmpty() || old == cancelled()) {
            return Change::Cancelled;
        }
        if (!matches(stored, old)) {
            dialogs_.ShowInfo(text("psErr"));
            return Change::WrongOld;
        }
    }
    const QString first = dialogs_.AskText('m', text("psNew"), QString());
    if (first == cancelled()) {
        return Change::Cancelled;
    }
    const QString second = dialogs_.AskText('m', text("psNewRep"), QString());
    if (second == cancelled()) {
        return Change::Cancelled;
    }
    if (first != second) {
        dialogs_.ShowInfo(text("psRepErr"));
        return Change::Mismatch;
    }
    Result<bool> set = store(first);
    if (!set) {
        return set.error();
    }
    if (!set.value()) {
        dialogs_.ShowInfo(text("psDel"));
        return Change::Removed;
    }
    return Change::Set;
}

} // namespace zk
