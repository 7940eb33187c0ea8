#include "store/BoundedInflate.h"
#include "store/WinZipAes.h"
#include "store/ZipArchive.h"

#include <algorithm>
#include <zip.h>

// Reading entries: every encrypted entry is authenticated before any of it is decrypted or inflated, and
// inflating stops at the limit the caller names.
namespace zk {

namespace {

// Deflate never expands by more than about 1032:1, so a recorded size beyond that is damage or a trap, and
// trusting it would let a few forged bytes ask for gigabytes of memory.
constexpr zip_uint64_t kMaxInflateRatio = 1032;
// Reads grow their buffer with what really arrives, from this size on, never from a recorded size.
constexpr qint64 kFirstBuffer = 64 * 1024;

// The key length of a WinZip AES method; 0 for every other (unauthenticated) kind of encryption.
int aesKeyBytes(zip_uint16_t method) {
    switch (method) {
    case ZIP_EM_AES_128:
        return 16;
    case ZIP_EM_AES_192:
        return 24;
    case ZIP_EM_AES_256:
        return 32;
    default:
        return 0;
    }
}

// The most an entry of `limit` inflated bytes may occupy stored: deflate adds five bytes to every stored
// block of up to 64 KiB of data it cannot shrink, and the AES envelope adds at most 28 bytes.
qint64 storedLimitFor(qint64 limit) {
    return limit + limit / 8192 + 1024;
}

QString sizeText(qint64 bytes) {
    constexpr qint64 kMiB = 1024 * 1024;
    return bytes % kMiB == 0 ? QStringLiteral("%1 MiB").arg(bytes / kMiB)
                             : QStringLiteral("%1 bytes").arg(bytes);
}

// How reading an entry into memory ended.
enum class Fill {
    End,    // the entry ended before the ceiling
    Full,   // the ceiling was reached: the entry may hold more
    Failed, // a read failed (the file's error says why)
};

// Reads `file` into `data` until its end or until `ceiling` bytes are in, growing the buffer as the bytes
// come rather than trusting any recorded size.
Fill fillFrom(zip_file_t* file, qint64 ceiling, QByteArray& data) {
    qint64 total = 0;
    for (;;) {
        if (total == data.size()) {
            if (data.size() >= ceiling) {
                return Fill::Full;
            }
            data.resize(std::min(ceiling, std::max(kFirstBuffer, 2 * data.size())));
        }
        const zip_int64_t n =
            zip_fread(file, data.data() + total, static_cast<zip_uint64_t>(data.size() - total));
        if (n < 0) {
            return Fill::Failed;
        }
        if (n == 0) {
            data.resize(total);
            return Fill::End;
        }
        total += n;
    }
}

} // namespace

Result<QByteArray> ZipArchive::read(const QString& name, qint64 limit) const {
    zip_stat_t stat;
    Result<qint64> index = statOf(name, &stat);
    if (!index) {
        return index.error();
    }
    const auto i = static_cast<zip_uint64_t>(index.value());
    const bool recorded = stat.valid & ZIP_STAT_SIZE;
    if (recorded && stat.size > static_cast<zip_uint64_t>(limit)) {
        return tooLarge(name, limit);
    }
    if (recorded && (stat.valid & ZIP_STAT_COMP_SIZE) && stat.size > stat.comp_size * kMaxInflateRatio + 64) {
        return Result<QByteArray>::fail(
            QStringLiteral("The entry \"%1\" is damaged: it claims more data than it can hold.").arg(name),
            path_);
    }
    const bool encrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
    if (!encrypted && !password_.isEmpty()) {
        return Result<QByteArray>::fail(
            QStringLiteral(
                "The entry \"%1\" is not encrypted, though every entry of this archive must be: it "
                "was put there by someone else and is refused.")
                .arg(name),
            path_);
    }
    Result<QByteArray> data = encrypted ? readSealed(i, name, stat, limit) : readPlain(i, name, limit);
    if (!data) {
        return data;
    }
    if (recorded && static_cast<zip_uint64_t>(data->size()) != stat.size) {
        return Result<QByteArray>::fail(
            QStringLiteral("The entry \"%1\" is damaged: it holds %2 data than recorded.")
                .arg(name, static_cast<zip_uint64_t>(data->size()) < stat.size ? QStringLiteral("less")
                                                                               : QStringLiteral("more")),
            path_);
    }
    return data;
}

Result<QByteArray> ZipArchive::tooLarge(const QString& name, qint64 limit) const {
    return Result<QByteArray>::fail(
        QStringLiteral("The entry \"%1\" is too large to read: it inflates to more than %2, the most such an "
                       "entry may hold.")
            .arg(name, sizeText(limit)),
        path_);
}

Result<QByteArray> ZipArchive::unreadable(const QString& name, const QString& why) const {
    return Result<QByteArray>::fail(
        QStringLiteral("The entry \"%1\" could not be read (wrong password or damaged archive): %2.")
            .arg(name, why),
        path_);
}

Result<QByteArray> ZipArchive::readPlain(quint64 index, const QString& name, qint64 limit) const {
    zip_file_t* file = zip_fopen_index(handle_, index, 0);
    if (!file) {
        return unreadable(name, QString::fromUtf8(zip_strerror(handle_)));
    }
    // libzip checks the checksum on the read that reaches the end, so reading goes on until the end unless
    // the entry holds more than it may.
    QByteArray data;
    switch (fillFrom(file, limit + 1, data)) {
    case Fill::Full:
        zip_fclose(file);
        return tooLarge(name, limit);
    case Fill::Failed: {
        const QString why = QString::fromUtf8(zip_file_strerror(file));
        zip_fclose(file);
        return unreadable(name, why);
    }
    case Fill::End:
        break;
    }
    if (const int closed = zip_fclose(file); closed != 0) {
        return unreadable(name, errorText(closed));
    }
    return data;
}

Result<QByteArray> ZipArchive::readStored(quint64 index, const QString& name, qint64 expected) const {
    // libzip checks the authentication code only when a whole entry is read to its end, which a deflated
    // entry never is, so the stored bytes are taken as they are, envelope and all, and checked here. Reading
    // stops at the recorded stored size: at the end libzip would compare the plain checksum with these
    // encrypted bytes, and a recorded size that lies shifts the code, which then fails.
    zip_file_t* file = zip_fopen_index(handle_, index, ZIP_FL_ENCRYPTED);
    if (!file) {
        return unreadable(name, QString::fromUtf8(zip_strerror(handle_)));
    }
    QByteArray stored;
    const Fill filled = fillFrom(file, expected, stored);
    const QString why = filled == Fill::Failed ? QString::fromUtf8(zip_file_strerror(file)) : QString();
    zip_fclose(file);
    switch (filled) {
    case Fill::Failed:
        return unreadable(name, why);
    case Fill::End:
        return unreadable(name, QStringLiteral("its stored data ends early"));
    case Fill::Full:
        break;
    }
    return stored;
}

Result<QByteArray> ZipArchive::readSealed(quint64 index, const QString& name, const zip_stat_t& stat,
                                          qint64 limit) const {
    const int keyBytes = aesKeyBytes(stat.encryption_method);
    if (keyBytes == 0) {
        return Result<QByteArray>::fail(
            QStringLiteral(
                "The entry \"%1\" is encrypted in a way that cannot be authenticated; it is refused.")
                .arg(name),
            path_);
    }
    if (password_.isEmpty()) {
        return Result<QByteArray>::fail(
            QStringLiteral("The entry \"%1\" is encrypted, and no password was given.").arg(name), path_);
    }
    const bool deflated = stat.comp_method == ZIP_CM_DEFLATE;
    if (!deflated && stat.comp_method != ZIP_CM_STORE) {
        return Result<QByteArray>::fail(
            QStringLiteral("The entry \"%1\" is compressed with a method this program does not read (%2).")
                .arg(name)
                .arg(stat.comp_method),
            path_);
    }
    if (!(stat.valid & ZIP_STAT_COMP_SIZE)) {
        return unreadable(name, QStringLiteral("its stored size is not recorded"));
    }
    if (stat.comp_size > static_cast<zip_uint64_t>(storedLimitFor(limit))) {
        return tooLarge(name, limit);
    }
    // The code covers every stored byte, so no checksum is compared after it: AE-2 entries record none, and
    // libzip reports their zero as a valid one.
    Result<QByteArray> stored = readStored(index, name, static_cast<qint64>(stat.comp_size));
    if (!stored) {
        return stored;
    }
    QByteArray sealed = std::move(stored).value();
    switch (openAesEnvelope(sealed, keyBytes, password_)) {
    case AesEnvelopeCheck::Opened:
        break;
    case AesEnvelopeCheck::Truncated:
        return Result<QByteArray>::fail(
            QStringLiteral("The entry \"%1\" is damaged: it is too short to hold its encryption.").arg(name),
            path_);
    case AesEnvelopeCheck::WrongPassword:
        return unreadable(name, QStringLiteral("the password check fails"));
    case AesEnvelopeCheck::NotAuthentic:
        return Result<QByteArray>::fail(
            QStringLiteral("The entry \"%1\" fails its authentication check: it was changed or damaged after "
                           "it was written (or the password is wrong), and none of it is used.")
                .arg(name),
            path_);
    case AesEnvelopeCheck::CipherFailed:
        return unreadable(name, QStringLiteral("the cipher could not be run"));
    }
    QByteArray data;
    if (!deflated) {
        if (sealed.size() > limit) {
            return tooLarge(name, limit);
        }
        data = std::move(sealed);
    } else {
        const InflateOutcome inflated = inflateBounded(sealed, limit, data);
        sealed.clear();
        if (inflated == InflateOutcome::BeyondLimit) {
            return tooLarge(name, limit);
        }
        if (inflated == InflateOutcome::Damaged) {
            return Result<QByteArray>::fail(
                QStringLiteral("The entry \"%1\" is damaged: its compressed data does not inflate.")
                    .arg(name),
                path_);
        }
    }
    return data;
}

} // namespace zk
