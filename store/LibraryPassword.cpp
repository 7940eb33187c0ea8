#include "store/LibraryPassword.h"

#include "common/TextHelpers.h"
#include "store/DataKeyWrap.h"
#include "store/LibraryRekey.h"
#include "store/StoreBackups.h"

#include <sodium.h>

namespace zk {

namespace {

QString setSection() {
    return LibraryArchive::setSection();
}

QString checkKey() {
    return LibraryArchive::checkValueKey();
}

QString dataKey() {
    return LibraryArchive::dataKeyKey();
}

QString cancelled() {
    return QStringLiteral("[]");
}

// A library has a password when it holds a check value or a data key wrapped by a password: removing the
// check value from the index must not open the library.
bool passwordIn(const IniDocument& index) {
    return !index.value(setSection(), checkKey()).isEmpty() ||
           DataKeyWrap::kindOf(index.value(setSection(), dataKey())) == DataKeyWrap::Kind::Password;
}

} // namespace

LibraryPassword::LibraryPassword(const LibraryArchive& library, const LanguageText& language,
                                 Dialogs& dialogs, RekeyProgress progress)
    : library_(library), language_(language), dialogs_(dialogs), progress_(std::move(progress)) {}

QString LibraryPassword::text(const char* key) const {
    return language_.text(QStringLiteral("Mess"), QLatin1String(key));
}

QString LibraryPassword::cleanPassword(const QString& typed) {
    return cleanCaption(typed, true);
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
    return passwordIn(index.value());
}

Result<bool> LibraryPassword::unlock(IniDocument& index, const QString& answer, Pending pending) const {
    const QString stored = index.value(setSection(), dataKey());
    const QString check = index.value(setSection(), checkKey());
    if (!check.isEmpty() && !matches(check, answer)) {
        return false;
    }
    switch (DataKeyWrap::kindOf(stored)) {
    case DataKeyWrap::Kind::Password: {
        Result<std::shared_ptr<const DataKey>> key = DataKeyWrap::unwrapWithPassword(stored, answer);
        if (!key) {
            if (check.isEmpty()) {
                return false;
            }
            // The check value accepted the answer, so the wrapped key itself was changed.
            return Result<bool>::fail(QStringLiteral("The library's data key was changed or damaged: the "
                                                     "password is right, but the key does not open with it."),
                                      library_.path());
        }
        library_.dataKeys()->set(std::move(key).value());
        library_.dataKeys()->setRetiring(rekey::retiringKey(index, answer));
        if (Status finished = pending == Pending::Finish ? finishRekey(index) : Status(); !finished) {
            return finished.error();
        }
        return true;
    }
    case DataKeyWrap::Kind::None: {
        // A library from before the data key: it gets one now, wrapped by the password just typed.
        Result<std::shared_ptr<const DataKey>> key = DataKey::generate();
        if (!key) {
            return key.error();
        }
        Result<QString> wrapped = DataKeyWrap::wrapWithPassword(*key.value(), answer);
        if (!wrapped) {
            return wrapped.error();
        }
        index.setValue(setSection(), dataKey(), wrapped.value());
        if (Status written = library_.writeIndex(index); !written) {
            return written.error();
        }
        library_.dataKeys()->set(std::move(key).value());
        if (Status finished = pending == Pending::Finish ? finishRekey(index) : Status(); !finished) {
            return finished.error();
        }
        return true;
    }
    case DataKeyWrap::Kind::WordList:
        return Result<bool>::fail(
            QStringLiteral("The library has a password, but its data key is not protected "
                           "by it: the library index was changed."),
            library_.path());
    case DataKeyWrap::Kind::Unknown:
        break;
    }
    return Result<bool>::fail(
        QStringLiteral("The library's data key is stored in a form this program does not "
                       "know."),
        library_.path());
}

Status LibraryPassword::finishRekey(IniDocument& index) const {
    if (!rekey::pending(index)) {
        return {};
    }
    // A re-key cut short, or notes of a library older than its data key: until they are encrypted anew under
    // the current key, a copy of the library taken before would still read what is written to them.
    Result<QList<Error>> left = rekey::finish(library_, index, progress_);
    if (!left) {
        return left.status();
    }
    leftUnsealed_ = std::move(left).value();
    return {};
}

Result<LibraryPassword::StartupCheck> LibraryPassword::startupCheck() const {
    Result<IniDocument> index = library_.readIndex();
    if (!index) {
        return index.error();
    }
    if (!passwordIn(index.value())) {
        // Taken now, so a password that another program sets later does not lock this one out of its notes.
        // A key that cannot be loaded is no answer to this check; it is reported where a note needs it.
        (void)library_.dataKeys()->key(false);
        return StartupCheck::NoPassword;
    }
    for (int attempt = 1;; ++attempt) {
        const QString answer = dialogs_.askText('m', text("psr"), QString());
        if (answer.isEmpty() || answer == cancelled()) {
            return StartupCheck::Refused;
        }
        Result<bool> opened = unlock(index.value(), answer, Pending::Finish);
        if (!opened) {
            return opened.error();
        }
        if (opened.value()) {
            return StartupCheck::Unlocked;
        }
        dialogs_.showInfo(text("psErr"));
        if (attempt == kStartupAttempts) {
            return StartupCheck::Wrong;
        }
    }
}

Result<bool> LibraryPassword::verify(const QString& answer, Pending pending) const {
    Result<IniDocument> index = library_.readIndex();
    if (!index) {
        return index.error();
    }
    if (!passwordIn(index.value())) {
        // As in startupCheck(): taken now, its failure reported where a note needs the key.
        (void)library_.dataKeys()->key(false);
        return true;
    }
    return unlock(index.value(), answer, pending);
}

Result<bool> LibraryPassword::store(const QString& newPassword, Rekey rekeyChoice) const {
    Result<IniDocument> index = library_.readIndex();
    if (!index) {
        return index.error();
    }
    const QString cleaned = cleanPassword(newPassword);
    if (!cleaned.isEmpty()) {
        Result<QString> value = checkValue(cleaned);
        if (!value) {
            return value.error();
        }
        // The first password re-keys: until then the data key was wrapped by a key every copy of the program
        // has, so any copy of the library taken before would read every note written from now on.
        if (rekeyChoice == Rekey::Always || !passwordIn(index.value())) {
            index->setValue(setSection(), checkKey(), value.value());
            if (Status begun = rekey::begin(library_, index.value(), cleaned); !begun) {
                return begun.error();
            }
            if (Status finished = finishRekey(index.value()); !finished) {
                return finished.error();
            }
            return true;
        }
        index->setValue(setSection(), checkKey(), value.value());
    } else {
        index->removeKey(setSection(), checkKey());
    }
    // Otherwise only the data key is wrapped anew: the note files keep their sealed passwords, whatever their
    // number.
    Result<std::shared_ptr<const DataKey>> key = library_.dataKeys()->key(false);
    if (key && key.value() == nullptr) {
        key = DataKey::generate();
    }
    if (!key) {
        return key.error();
    }
    Result<QString> wrapped = cleaned.isEmpty()
                                  ? DataKeyWrap::wrapWithWordList(*key.value(), library_.scrambler())
                                  : DataKeyWrap::wrapWithPassword(*key.value(), cleaned);
    if (!wrapped) {
        return wrapped.error();
    }
    index->setValue(setSection(), dataKey(), wrapped.value());
    if (Status rewrapped = rekey::rewrapRetiring(library_, index.value(), cleaned); !rewrapped) {
        return rewrapped.error();
    }
    if (Status s = library_.writeIndex(index.value()); !s) {
        return s.error();
    }
    library_.dataKeys()->set(key.value());
    // Backups of the archive hold the key wrapped by the password they were taken under.
    if (Status renewed = StoreBackups(library_).renewAfterKeyChange(); !renewed) {
        return renewed.error();
    }
    return !cleaned.isEmpty();
}

Result<LibraryPassword::Change> LibraryPassword::changePassword() const {
    Result<IniDocument> index = library_.readIndex();
    if (!index) {
        return index.error();
    }
    const bool hadPassword = passwordIn(index.value());
    if (hadPassword) {
        const QString old = dialogs_.askText('m', text("psOld"), QString());
        if (old.isEmpty() || old == cancelled()) {
            return Change::Cancelled;
        }
        Result<bool> opened = unlock(index.value(), old, Pending::Finish);
        if (!opened) {
            return opened.error();
        }
        if (!opened.value()) {
            dialogs_.showInfo(text("psErr"));
            return Change::WrongOld;
        }
    }
    const QString first = dialogs_.askText('m', text("psNew"), QString());
    if (first == cancelled()) {
        return Change::Cancelled;
    }
    const QString second = dialogs_.askText('m', text("psNewRep"), QString());
    if (second == cancelled()) {
        return Change::Cancelled;
    }
    if (first != second) {
        dialogs_.showInfo(text("psRepErr"));
        return Change::Mismatch;
    }
    // A new password alone does not stop a copy taken before, opened with the old one, from reading what is
    // written later; only a re-key does, and it takes a while on a large library, so it is offered.
    const Rekey rekeyChoice =
        hadPassword && !cleanPassword(first).isEmpty() && dialogs_.askYesNo(text("psRekey"))
            ? Rekey::Always
            : Rekey::WhenFirst;
    Result<bool> set = store(first, rekeyChoice);
    if (!set) {
        return set.error();
    }
    if (!set.value()) {
        dialogs_.showInfo(text("psDel"));
        return Change::Removed;
    }
    return Change::Set;
}

} // namespace zk
