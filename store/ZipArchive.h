#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

struct zip;
struct zip_stat;
struct zip_source;

namespace zk {

// DOS attribute bits kept in an entry's external attributes.
enum ZipAttribute : quint8 {
    kAttrNone = 0x00,
    kAttrHidden = 0x02,
    kAttrArchive = 0x20,
};

enum class ZipCipher { None, Aes128, Aes256 };

// Deflate levels the store uses; the library's own default (9) is never wanted.
enum class ZipLevel { Normal = 6, Fastest = 1 };

struct ZipEntryInfo {
    QString name;
    qint64 size = 0;
    QDateTime modified;
    quint8 attributes = 0;
    bool encrypted = false;
};

// One archive, opened for one operation. Changes collect in memory and reach the disk only through commit(),
// which writes a temporary file, renames it over the archive and flushes both to disk; an object destroyed
// without commit() leaves the file exactly as it was.
class ZipArchive {
public:
    enum class Mode { Read, Write, Create };

    // The most any entry is inflated to when the caller names no smaller limit.
    static constexpr qint64 kMaxEntryBytes = 1024LL * 1024 * 1024;

    // Read and Write need an existing archive; Create starts an empty one (replacing any file at commit). An
    // archive with a control character in an entry name is refused: no archive of the programs has one.
    static Result<ZipArchive> open(const QString& path, Mode mode);

    ZipArchive(ZipArchive&& other) noexcept;
    ZipArchive& operator=(ZipArchive&& other) noexcept;
    ~ZipArchive();

    QString path() const { return path_; }

    QString comment() const;
    Status setComment(const QString& comment);

    // Used to read encrypted entries, and to encrypt every entry written while a cipher is set. Once a
    // password is set, read() takes only entries encrypted with WinZip AES: every archive the programs guard
    // with a password encrypts all its entries, so an entry in the clear there was put in by someone else.
    void setPassword(const QString& password);
    void setCipher(ZipCipher cipher) { cipher_ = cipher; }
    void setLevel(ZipLevel level) { level_ = level; }

    bool contains(const QString& name) const;
    QStringList names() const;
    Result<ZipEntryInfo> info(const QString& name) const;

    // Adds `name`, or replaces it when present. Media names (pictures, sound, video, archives) are stored
    // without compression since deflate cannot shrink them. `when` defaults to now.
    Status write(const QString& name, const QByteArray& data, quint8 attributes, const QDateTime& when = {});
    Status writeFile(const QString& name, const QString& sourcePath, quint8 attributes,
                     const QDateTime& when = {});
    Status rename(const QString& from, const QString& to);
    Status remove(const QString& name);

    // The whole entry, inflated to at most `limit` bytes. An encrypted entry is authenticated over all of its
    // stored bytes (its WinZip AES code) before any of it is decrypted or inflated, and inflating stops at
    // `limit` whatever size the entry records. Errors name the archive and the entry: a wrong password, a
    // failed authentication, an entry in the clear where a password is set, more than `limit` bytes, damage.
    Result<QByteArray> read(const QString& name, qint64 limit = kMaxEntryBytes) const;
    Status extractTo(const QString& name, const QString& targetPath) const;

    // Writes the changes. An archive left without entries is refused rather than silently deleted.
    Status commit();

    static bool isStoredUncompressed(const QString& name);

private:
    ZipArchive(zip* handle, QString path);
    static QString errorText(int code);
    Status fail(const QString& what) const;
    Result<qint64> indexOf(const QString& name) const;
    Result<qint64> statOf(const QString& name, zip_stat* stat) const;
    Result<QByteArray> readPlain(quint64 index, const QString& name, qint64 limit) const;
    Result<QByteArray> readStored(quint64 index, const QString& name, qint64 expected) const;
    Result<QByteArray> readSealed(quint64 index, const QString& name, const zip_stat& stat,
                                  qint64 limit) const;
    Result<QByteArray> tooLarge(const QString& name, qint64 limit) const;
    Result<QByteArray> unreadable(const QString& name, const QString& why) const;
    Status finishEntry(qint64 index, quint8 attributes, const QDateTime& when, const QString& name,
                       bool store);
    Status put(const QString& name, ::zip_source* source, quint8 attributes, const QDateTime& when,
               bool store);

    zip* handle_ = nullptr;
    QString path_;
    QByteArray password_;
    ZipCipher cipher_ = ZipCipher::None;
    ZipLevel level_ = ZipLevel::Normal;
};

} // namespace zk
