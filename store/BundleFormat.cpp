/*
 * Builds and checks the parts of the export bundle format: entry names, the 14-character header,
 * the scrambled comment that carries the key payload, and the Argon2id derivation of an archive
 * password from a typed one. sealComment and openComment mirror each other through the same two
 * Scrambler selectors. The password derived by deriveArchivePassword both opens the archive and
 * keys bundleVerifier, whose result is kept in the index for later comparison. libsodium is
 * initialised lazily, once, by the first call to sodiumReady.
 */
#include "store/BundleFormat.h"

#include "store/NoteIds.h"

#include <sodium.h>

namespace zk::bundle {

namespace {

const QString kDerivedMark = QStringLiteral("Z1");

// sodium_init returns 0 on first success and 1 when already initialised, so >= 0 accepts both; the
// static runs it only once.
bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Zero-pads to a fixed width, e.g. digits(7, 3) gives "007", which keeps every header exactly
// kHeaderLength characters long.
QString digits(int value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

} // namespace

QString indexEntry() {
    return QStringLiteral("[st].txt");
}

QString keysEntry() {
    return QStringLiteral("[keys].txt");
}

// The same name serves as the bundle entry and, below the data folder, as the note file's own
// name.
QString noteEntry(const QString& noteId) {
    return noteId + QStringLiteral(".SKK");
}

// The header lays out as 1 + 1 + 4 + 3 + 3 + 2 = 14 characters, so the version sits at offsets 9
// to 11. A non-number there becomes 10, which is above kFormatVersion and so fails. The size test
// runs before at(1), so a one-character header never reaches it.
bool headerCheck(const QString& header) {
    bool number = false;
    int version = header.mid(9, 3).toInt(&number);
    if (!number) {
        version = 10;
    }
    return header.size() >= 2 && header.at(1).toUpper() == u'A' && version <= kFormatVersion;
}

// With version 1 the fixed part reads "001" at offsets 9 to 11, the only span headerCheck parses;
// the other random digits there are never parsed.
QString newHeader() {
    return randomAlnum(1) + QStringLiteral("A") + randomAlnum(4) + digits(randomBelow(1000), 3) +
           digits(kFormatVersion, 3) + digits(randomBelow(99), 2);
}

// Any error from the scrambler is returned unchanged, so no partial comment is ever produced.
Result<QString> sealComment(const Scrambler& scrambler, const KeyPayload& payload) {
    QString tail;
    if (payload.derived) {
        tail = kDerivedMark + QString::fromLatin1(payload.salt.toBase64());
    } else {
        Result<QString> sealed =
            scrambler.scramble(ScrambleDirection::Encode, kPasswordSelector, payload.archivePassword);
        if (!sealed) {
            return sealed;
        }
        tail = sealed.value();
    }
    // The header and its tail are scrambled together, so openComment must unscramble the whole
    // comment before it can read the header.
    return scrambler.scramble(ScrambleDirection::Encode, kCommentSelector, newHeader() + tail);
}

Result<KeyPayload> openComment(const Scrambler& scrambler, const QString& comment) {
    const auto damaged = [](const QString& why) {
        return Result<KeyPayload>::fail(
            QStringLiteral(
                "The file is not an export bundle of this program, or its comment is damaged (%1).")
                .arg(why));
    };
    if (comment.isEmpty()) {
        return damaged(QStringLiteral("it has no comment"));
    }
    Result<QString> header = scrambler.scramble(ScrambleDirection::Decode, kCommentSelector, comment);
    if (!header) {
        return damaged(header.error().message);
    }
    // The size test requires at least one character after the header, so a comment holding only a
    // header is refused.
    if (!headerCheck(header.value()) || header->size() <= kHeaderLength) {
        return damaged(QStringLiteral("the header check fails"));
    }
    const QString tail = header->mid(kHeaderLength);
    KeyPayload payload;
    if (tail.startsWith(kDerivedMark)) {
        payload.derived = true;
        const QByteArray base64 = tail.mid(kDerivedMark.size()).toLatin1();
        const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
        // AbortOnBase64DecodingErrors fails on stray characters, and the length test then demands
        // exactly kSaltBytes bytes, i.e. 24 base64 characters for 16 bytes.
        if (!decoded || decoded.decoded.size() != kSaltBytes) {
            return damaged(QStringLiteral("the key salt is unreadable"));
        }
        payload.salt = decoded.decoded;
        return payload;
    }
    Result<QString> password = scrambler.scramble(ScrambleDirection::Decode, kPasswordSelector, tail);
    if (!password) {
        return damaged(password.error().message);
    }
    // Blanks around the unscrambled password are dropped; what remains must not be empty.
    payload.archivePassword = password->trimmed();
    if (payload.archivePassword.isEmpty()) {
        return damaged(QStringLiteral("it carries no archive password"));
    }
    return payload;
}

// The bytes come from libsodium's random source; every salt is kSaltBytes long whatever the
// outcome.
QByteArray newSalt() {
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    if (sodiumReady()) {
        randombytes_buf(salt.data(), static_cast<size_t>(salt.size()));
    }
    return salt;
}

// A nonzero return from crypto_pwhash is reported as out of memory, since the interactive limits
// reserve a fixed memory block.
Result<QString> deriveArchivePassword(const QString& password, const QByteArray& salt) {
    if (!sodiumReady() || salt.size() != crypto_pwhash_SALTBYTES) {
        return Result<QString>::fail(QStringLiteral("The bundle key could not be derived."));
    }
    const QByteArray utf8 = password.toUtf8();
    unsigned char key[32];
    if (crypto_pwhash(key, sizeof key, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                      reinterpret_cast<const unsigned char*>(salt.constData()),
                      crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                      crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return Result<QString>::fail(QStringLiteral("The bundle key could not be derived (out of memory)."));
    }
    // The 32-byte key becomes a 44-character base64 string, which is used as the archive password
    // text.
    const QString derived =
        QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(key), sizeof key).toBase64());
    // Wipes the raw key from the stack once only its base64 copy is needed.
    sodium_memzero(key, sizeof key);
    return derived;
}

// A keyed BLAKE2b hash of a fixed context string, keyed by the archive password; the 32-byte hash
// becomes 64 hex characters after the "$zk1$" prefix.
QString bundleVerifier(const QString& archivePassword) {
    static const QByteArray context = QByteArrayLiteral("zelkor bundle verifier");
    const QByteArray key = archivePassword.toUtf8();
    unsigned char hash[32];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(context.constData()),
                       static_cast<unsigned long long>(context.size()),
                       reinterpret_cast<const unsigned char*>(key.constData()),
                       static_cast<size_t>(key.size()));
    return QStringLiteral("$zk1$") +
           QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(hash), sizeof hash).toHex());
}

// Line breaks are removed anywhere, not only at the ends: "ab\r\ncd " becomes "abcd".
QString cleanPassword(const QString& typed) {
    QString text = typed;
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text.trimmed();
}

bool isPlainEntryName(const QString& name) {
    // Containing ".." anywhere is enough to refuse, so "a..b" fails as well as "..".
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String(".."))) {
        return false;
    }
    for (const QChar c : name) {
        // Refuses path separators of either platform, the drive colon, and control characters
        // below 0x20.
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20) {
            return false;
        }
    }
    return true;
}

bool isNoteId(const QString& id) {
    if (id.size() != 18) {
        return false;
    }
    for (const QChar c : id) {
        // The ASCII bound comes first because isLetterOrNumber alone would also accept letters
        // outside ASCII.
        if (c.unicode() > 0x7f || !c.isLetterOrNumber()) {
            return false;
        }
    }
    return true;
}

} // namespace zk::bundle
