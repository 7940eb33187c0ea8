/*
 * Wraps one libzip handle for a single operation. open() checks the file and refuses archives
 * whose raw entry names hold control bytes. Writes go through put(), which adds or replaces an
 * entry, then finishEntry() sets its compression, encryption, DOS attributes and time. Changes
 * stay inside libzip until commit() closes the handle and syncs the file. The destructor and move
 * assignment call zip_discard on any handle still open, so uncommitted changes are dropped.
 */
#include "store/ZipArchive.h"

#include "platform/DurableFile.h"

#include <QFile>
#include <QFileInfo>
#include <limits>
#include <zip.h>

namespace zk {

namespace {

// Media, archives and stores whose bytes are already compressed or encrypted; deflating them again costs time
// and gains nothing.
const QStringList& storedSuffixes() {
    // The list is built once, on the first call. Every suffix is lower case because
    // isStoredUncompressed lowers the name before comparing.
    static const QStringList suffixes = {
        QStringLiteral(".jpg"), QStringLiteral(".png"), QStringLiteral(".jpeg"), QStringLiteral(".gif"),
        QStringLiteral(".mp3"), QStringLiteral(".mp4"), QStringLiteral(".mov"),  QStringLiteral(".ico"),
        QStringLiteral(".wmf"), QStringLiteral(".rm"),  QStringLiteral(".rmvb"), QStringLiteral(".avi"),
        QStringLiteral(".wmv"), QStringLiteral(".wma"), QStringLiteral(".flv"),  QStringLiteral(".mpg"),
        QStringLiteral(".dat"), QStringLiteral(".asf"), QStringLiteral(".mid"),  QStringLiteral(".rar"),
        QStringLiteral(".zip"), QStringLiteral(".cab"), QStringLiteral(".7z"),   QStringLiteral(".skk"),
        QStringLiteral(".bbg"), QStringLiteral(".bkk"), QStringLiteral(".bk1"),  QStringLiteral(".sbg"),
        QStringLiteral(".sbk"), QStringLiteral(".blm"),
    };
    return suffixes;
}

// finishEntry calls this only when cipher_ is not None, so the ZIP_EM_NONE return is never used
// for encryption there.
zip_uint16_t methodOf(ZipCipher cipher) {
    switch (cipher) {
    case ZipCipher::Aes128:
        return ZIP_EM_AES_128;
    case ZipCipher::Aes256:
        return ZIP_EM_AES_256;
    case ZipCipher::None:
        break;
    }
    return ZIP_EM_NONE;
}

// An invalid QDateTime, such as the default `{}` of write(), stamps the entry with the current
// time.
time_t timeOf(const QDateTime& when) {
    return static_cast<time_t>((when.isValid() ? when : QDateTime::currentDateTime()).toSecsSinceEpoch());
}

// Control bytes in a stored name. Checked on the bytes as stored: without the UTF-8 flag a name is read as
// CP437, which turns control bytes into picture characters that no later check of the name would catch.
bool hasControlByte(const char* name) {
    // Bytes from 0x80 up pass, so UTF-8 names are accepted, while a tab (0x09) or DEL (0x7f)
    // anywhere in a name returns true.
    for (const char* c = name; *c; ++c) {
        if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7f) {
            return true;
        }
    }
    return false;
}

} // namespace

Result<ZipArchive> ZipArchive::open(const QString& path, Mode mode) {
    const QFileInfo file(path);
    // Create skips these checks because the file need not exist yet. Read and Write refuse a
    // zero-byte file before libzip sees it.
    if (mode != Mode::Create) {
        if (!file.exists()) {
            return Result<ZipArchive>::fail(QStringLiteral("The archive does not exist."), path);
        }
        if (file.size() == 0) {
            return Result<ZipArchive>::fail(QStringLiteral("The archive is empty."), path);
        }
    }
    // Write passes no flags: the archive must already exist and is changed in place, never
    // truncated.
    int flags = 0;
    switch (mode) {
    case Mode::Read:
        flags = ZIP_RDONLY;
        break;
    case Mode::Write:
        break;
    case Mode::Create:
        flags = ZIP_CREATE | ZIP_TRUNCATE;
        break;
    }
    int code = 0;
    // encodeName gives the local 8-bit file-system form of the path that the C API takes.
    zip_t* handle = zip_open(QFile::encodeName(path).constData(), flags, &code);
    if (!handle) {
        return Result<ZipArchive>::fail(
            QStringLiteral("The archive could not be opened: %1.").arg(errorText(code)), path);
    }
    // The object owns the handle from here, so every early return below destroys it and discards
    // the handle.
    ZipArchive archive(handle, path);
    const zip_int64_t count = zip_get_num_entries(handle, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // ENC_RAW returns the bytes as stored, before any CP437 translation, which is what the
        // control-byte check needs.
        const char* name = zip_get_name(handle, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (name && hasControlByte(name)) {
            // The entry number is counted from 1, so the first entry is reported as entry 1.
            return Result<ZipArchive>::fail(
                QStringLiteral("The archive holds an entry whose name contains a control character (entry "
                               "%1); it is refused.")
                    .arg(i + 1),
                path);
        }
    }
    return archive;
}

ZipArchive::ZipArchive(zip* handle, QString path) : handle_(handle), path_(std::move(path)) {}

// The source is left with a null handle, so its destructor does nothing.
ZipArchive::ZipArchive(ZipArchive&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), path_(std::move(other.path_)),
      password_(std::move(other.password_)), cipher_(other.cipher_), level_(other.level_) {}

ZipArchive& ZipArchive::operator=(ZipArchive&& other) noexcept {
    if (this != &other) {
        // Any uncommitted changes of this archive are discarded before it takes over the other's
        // handle.
        if (handle_) {
            zip_discard(handle_);
        }
        handle_ = std::exchange(other.handle_, nullptr);
        path_ = std::move(other.path_);
        password_ = std::move(other.password_);
        cipher_ = other.cipher_;
        level_ = other.level_;
    }
    return *this;
}

ZipArchive::~ZipArchive() {
    if (handle_) {
        zip_discard(handle_);
    }
}

// Used when zip_open fails, when no handle exists whose error could be asked for.
QString ZipArchive::errorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// This reads the last error recorded on handle_, so it is meaningful only while the handle is
// open.
Status ZipArchive::fail(const QString& what) const {
    return Status::fail(QStringLiteral("%1: %2.").arg(what, QString::fromUtf8(zip_strerror(handle_))), path_);
}

bool ZipArchive::isStoredUncompressed(const QString& name) {
    const QString lower = name.toLower();
    for (const QString& suffix : storedSuffixes()) {
        if (lower.endsWith(suffix)) {
            return true;
        }
    }
    return false;
}

QString ZipArchive::comment() const {
    int length = 0;
    // A null result, meaning no comment, becomes an empty string. Raw bytes are decoded as UTF-8
    // to match what setComment stores.
    const char* text = zip_get_archive_comment(handle_, &length, ZIP_FL_ENC_RAW);
    return text ? QString::fromUtf8(text, length) : QString();
}

Status ZipArchive::setComment(const QString& comment) {
    const QByteArray bytes = comment.toUtf8();
    // The limit counts UTF-8 bytes, not characters: 30,000 three-byte characters make 90,000 bytes
    // and are refused, since the field holds at most 65,535.
    if (bytes.size() > std::numeric_limits<zip_uint16_t>::max()) {
        return Status::fail(QStringLiteral("The archive comment is too long."), path_);
    }
    if (zip_set_archive_comment(handle_, bytes.constData(), static_cast<zip_uint16_t>(bytes.size())) != 0) {
        return fail(QStringLiteral("The archive comment could not be set"));
    }
    return {};
}

void ZipArchive::setPassword(const QString& password) {
    // An empty password clears libzip's default password. password_ is kept for finishEntry's
    // encryption and for read()'s check of whether a password is set.
    password_ = password.toUtf8();
    zip_set_default_password(handle_, password_.isEmpty() ? nullptr : password_.constData());
}

Result<qint64> ZipArchive::indexOf(const QString& name) const {
    // Flags 0 means an exact, case-sensitive match on the UTF-8 name.
    const zip_int64_t index = zip_name_locate(handle_, name.toUtf8().constData(), 0);
    if (index < 0) {
        return Result<qint64>::fail(QStringLiteral("The archive has no entry \"%1\".").arg(name), path_);
    }
    return static_cast<qint64>(index);
}

bool ZipArchive::contains(const QString& name) const {
    return zip_name_locate(handle_, name.toUtf8().constData(), 0) >= 0;
}

QStringList ZipArchive::names() const {
    QStringList result;
    const zip_int64_t count = zip_get_num_entries(handle_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // Deleted entries keep their slot until the archive is written; they have no name.
        if (const char* name = zip_get_name(handle_, static_cast<zip_uint64_t>(i), 0)) {
            result.append(QString::fromUtf8(name));
        }
    }
    return result;
}

// zip_stat_init clears the valid mask, so any field libzip leaves unfilled reads as unset for
// callers that test stat.valid.
Result<qint64> ZipArchive::statOf(const QString& name, zip_stat_t* stat) const {
    Result<qint64> index = indexOf(name);
    if (!index) {
        return index;
    }
    zip_stat_init(stat);
    if (zip_stat_index(handle_, static_cast<zip_uint64_t>(index.value()), 0, stat) != 0) {
        // fail() builds a Status with the handle's error text; its error becomes the failed
        // Result.
        return fail(QStringLiteral("The entry \"%1\" could not be examined").arg(name)).error();
    }
    return index;
}

Result<ZipEntryInfo> ZipArchive::info(const QString& name) const {
    zip_stat_t stat;
    Result<qint64> index = statOf(name, &stat);
    if (!index) {
        return index.error();
    }
    const auto i = static_cast<zip_uint64_t>(index.value());
    ZipEntryInfo entry;
    entry.name = name;
    entry.size = static_cast<qint64>(stat.size);
    entry.modified = QDateTime::fromSecsSinceEpoch(stat.mtime);
    entry.encrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // Attributes are taken only from entries whose host system is DOS, and only the low byte,
    // which holds the DOS bits. Other entries report 0.
    if (zip_file_get_external_attributes(handle_, i, 0, &system, &attributes) == 0 &&
        system == ZIP_OPSYS_DOS) {
        entry.attributes = static_cast<quint8>(attributes & 0xff);
    }
    return entry;
}

Status ZipArchive::finishEntry(qint64 index, quint8 attributes, const QDateTime& when, const QString& name,
                               bool store) {
    const auto i = static_cast<zip_uint64_t>(index);
    // Either the caller forces storing (small data) or the name has a media suffix. A stored entry
    // gets level 0 because nothing is deflated.
    const bool stored = store || isStoredUncompressed(name);
    if (zip_set_file_compression(handle_, i, stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 stored ? 0 : static_cast<zip_uint32_t>(level_)) != 0) {
        return fail(QStringLiteral("The compression of \"%1\" could not be set").arg(name));
    }
    // Replacing an entry drops its encryption; it is set again on every write so no entry ends up in the
    // clear.
    if (cipher_ != ZipCipher::None) {
        // A cipher without a password fails the write instead of adding the entry in the clear.
        if (password_.isEmpty()) {
            return Status::fail(
                QStringLiteral("The entry \"%1\" cannot be encrypted without a password.").arg(name), path_);
        }
        if (zip_file_set_encryption(handle_, i, methodOf(cipher_), password_.constData()) != 0) {
            return fail(QStringLiteral("The encryption of \"%1\" could not be set").arg(name));
        }
    }
    // The attributes are recorded with DOS as the host system, which is the only case info() reads
    // back.
    if (zip_file_set_external_attributes(handle_, i, 0, ZIP_OPSYS_DOS, attributes) != 0) {
        return fail(QStringLiteral("The attributes of \"%1\" could not be set").arg(name));
    }
    if (zip_file_set_mtime(handle_, i, timeOf(when), 0) != 0) {
        return fail(QStringLiteral("The time of \"%1\" could not be set").arg(name));
    }
    return {};
}

Status ZipArchive::put(const QString& name, zip_source_t* source, quint8 attributes, const QDateTime& when,
                       bool store) {
    // A null source arrives here when zip_source_buffer failed in write().
    if (!source) {
        return fail(QStringLiteral("The entry \"%1\" could not be prepared").arg(name));
    }
    const QByteArray utf8 = name.toUtf8();
    zip_int64_t index = zip_name_locate(handle_, utf8.constData(), 0);
    if (index >= 0) {
        // On failure libzip does not take the source, so it is freed here. On success the replaced
        // entry keeps its index.
        if (zip_file_replace(handle_, static_cast<zip_uint64_t>(index), source, 0) != 0) {
            zip_source_free(source);
            return fail(QStringLiteral("The entry \"%1\" could not be replaced").arg(name));
        }
    } else {
        index = zip_file_add(handle_, utf8.constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return fail(QStringLiteral("The entry \"%1\" could not be added").arg(name));
        }
    }
    return finishEntry(index, attributes, when, name, store);
}

Status ZipArchive::write(const QString& name, const QByteArray& data, quint8 attributes,
                         const QDateTime& when) {
    // libzip reads the source only when the archive is written, so it gets a copy it owns and frees.
    void* copy = nullptr;
    // Empty data allocates nothing and passes a null buffer of length 0.
    if (!data.isEmpty()) {
        copy = ::malloc(static_cast<size_t>(data.size()));
        if (!copy) {
            return Status::fail(QStringLiteral("Out of memory for the entry \"%1\".").arg(name), path_);
        }
        ::memcpy(copy, data.constData(), static_cast<size_t>(data.size()));
    }
    // The final 1 lets libzip free the copy along with the source.
    zip_source_t* source = zip_source_buffer(handle_, copy, static_cast<zip_uint64_t>(data.size()), 1);
    if (!source) {
        ::free(copy);
    }
    // Deflate cannot shrink a few bytes, and setting it up for them costs more than encrypting them.
    constexpr qsizetype kSmallestWorthDeflating = 64;
    // Example: 63 bytes are always stored; 64 bytes are deflated unless the name has a media
    // suffix.
    return put(name, source, attributes, when, data.size() < kSmallestWorthDeflating);
}

Status ZipArchive::writeFile(const QString& name, const QString& sourcePath, quint8 attributes,
                             const QDateTime& when) {
    QFile file(sourcePath);
    if (!file.open(QIODevice::ReadOnly)) {
        return Status::fail(QStringLiteral("The file could not be read: %1.").arg(file.errorString()),
                            sourcePath);
    }
    // The whole file is read into memory and then takes the same path as write().
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return Status::fail(QStringLiteral("The file could not be read: %1.").arg(file.errorString()),
                            sourcePath);
    }
    return write(name, data, attributes, when);
}

Status ZipArchive::rename(const QString& from, const QString& to) {
    Result<qint64> index = indexOf(from);
    if (!index) {
        return index.status();
    }
    // libzip refuses a new name that another entry already has, and that error is reported through
    // fail().
    if (zip_file_rename(handle_, static_cast<zip_uint64_t>(index.value()), to.toUtf8().constData(),
                        ZIP_FL_ENC_UTF_8) != 0) {
        return fail(QStringLiteral("The entry \"%1\" could not be renamed to \"%2\"").arg(from, to));
    }
    return {};
}

Status ZipArchive::remove(const QString& name) {
    Result<qint64> index = indexOf(name);
    if (!index) {
        return index.status();
    }
    // zip_delete leaves a nameless slot until commit, which names() skips.
    if (zip_delete(handle_, static_cast<zip_uint64_t>(index.value())) != 0) {
        return fail(QStringLiteral("The entry \"%1\" could not be deleted").arg(name));
    }
    return {};
}

Status ZipArchive::extractTo(const QString& name, const QString& targetPath) const {
    // A failed read returns before DurableFile::write, so the target is never touched.
    Result<QByteArray> data = read(name);
    if (!data) {
        return data.status();
    }
    return DurableFile::write(targetPath, data.value());
}

Status ZipArchive::commit() {
    // A successful commit nulls handle_, so a second commit stops here instead of passing null to
    // libzip.
    if (!handle_) {
        return Status::fail(QStringLiteral("The archive is already closed."), path_);
    }
    // names() skips deleted entries, so an archive whose entries were all removed counts as empty.
    if (names().isEmpty()) {
        // libzip deletes the file of an archive closed without entries; no operation of ours means that.
        return Status::fail(QStringLiteral("The archive would be left without entries and was not written."),
                            path_);
    }
    // On failure handle_ stays set, and the destructor discards it.
    if (zip_close(handle_) != 0) {
        return fail(QStringLiteral("The archive could not be written"));
    }
    // A successful zip_close frees the handle; clearing it keeps the destructor from discarding
    // freed memory.
    handle_ = nullptr;
    return DurableFile::syncReplaced(path_);
}

} // namespace zk
