/*
 * Converts numbered lists to and from the layout described with the class, and writes them through
 * DurableFile. toBytes compresses each list with zlib. parse accepts both stored and compressed
 * lists, and checks every count and length against the bytes actually present before reserving or
 * allocating. It also caps how far a list may inflate, verifies each CRC over the unpacked bytes
 * and rejects bytes after the last list. Any damage gives one error naming the file and no partial
 * container.
 */
#include "store/ListContainer.h"

#include "platform/DurableFile.h"

#include <QFile>
#include <QtEndian>
#include <zlib.h>

namespace zk {

namespace {

constexpr char kMagic[4] = {'Z', 'L', 'C', '1'};
constexpr quint8 kCompressed = 0x01;
// 4 bytes of magic plus the u32 list count.
constexpr qsizetype kFileHeaderSize = 8;
// One flag byte, then the raw length, stored length and CRC as a u32 each.
constexpr qsizetype kListHeaderSize = 13;
// zlib never inflates by more than about 1032:1; a header that claims more is damaged, and trusting it would
// let a few corrupt bytes ask for gigabytes of memory.
constexpr qint64 kMaxInflateRatio = 1032;
// No list may unpack to more than 1 GiB, whatever its ratio.
constexpr qint64 kMaxRawLength = 1024LL * 1024 * 1024;

quint32 crcOf(const QByteArray& bytes) {
    // The seed from crc32 with a null buffer is zlib's starting value, so this is the plain CRC-32
    // of the bytes.
    return static_cast<quint32>(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.constData()),
                                      static_cast<uInt>(bytes.size())));
}

void appendU32(QByteArray& out, quint32 value) {
    char le[4];
    qToLittleEndian(value, le);
    out.append(le, 4);
}

QByteArray joinLines(const QStringList& lines) {
    QByteArray raw;
    for (const QString& line : lines) {
        // Every line ends in a newline, the last included. An empty list gives no bytes, and a
        // list of one empty line gives a single newline.
        raw += line.toUtf8();
        raw += '\n';
    }
    return raw;
}

QStringList splitLines(const QByteArray& raw) {
    QStringList lines;
    qsizetype start = 0;
    // A final newline ends the last line without starting an empty one. So "a\n\nb\n" gives "a",
    // "", "b", and lists from joinLines come back unchanged. Trailing text without a newline is
    // still a line.
    while (start < raw.size()) {
        qsizetype end = raw.indexOf('\n', start);
        if (end < 0) {
            end = raw.size();
        }
        lines.append(QString::fromUtf8(raw.constData() + start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace

ListContainer ListContainer::withLists(int count) {
    ListContainer container;
    // A negative count gives an empty container.
    container.lists_.resize(static_cast<size_t>(std::max(count, 0)));
    return container;
}

QStringList ListContainer::list(int index) const {
    if (index < 0 || index >= count()) {
        return {};
    }
    return lists_[static_cast<size_t>(index)];
}

void ListContainer::setList(int index, QStringList lines) {
    // Negative indexes are ignored. Setting index 25 of a 21-list container adds lists 21 to 24
    // empty.
    if (index < 0) {
        return;
    }
    if (index >= count()) {
        lists_.resize(static_cast<size_t>(index) + 1);
    }
    lists_[static_cast<size_t>(index)] = std::move(lines);
}

Result<ListContainer> ListContainer::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Result<ListContainer>::fail(
            QStringLiteral("The list file could not be opened: %1.").arg(file.errorString()), path);
    }
    const QByteArray bytes = file.readAll();
    // A read error after a good open is reported separately from an open failure.
    if (file.error() != QFileDevice::NoError) {
        return Result<ListContainer>::fail(
            QStringLiteral("The list file could not be read: %1.").arg(file.errorString()), path);
    }
    return parse(bytes, path);
}

Result<ListContainer> ListContainer::parse(const QByteArray& bytes, const QString& path) {
    const auto damaged = [&path](const QString& why) {
        return Result<ListContainer>::fail(QStringLiteral("The list file is damaged: %1.").arg(why), path);
    };
    if (bytes.size() < kFileHeaderSize || !bytes.startsWith(QByteArray(kMagic, 4))) {
        return damaged(QStringLiteral("it does not start with a list file header"));
    }
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const quint32 listCount = qFromLittleEndian<quint32>(data + 4);
    qsizetype pos = kFileHeaderSize;
    // Each list needs at least its 13-byte header, so the count can be no larger than the
    // remaining bytes divided by 13; a 20-byte file may claim no list at all. Checking first keeps
    // a damaged count from reserving a huge vector.
    if (listCount > static_cast<quint32>((bytes.size() - pos) / kListHeaderSize)) {
        return damaged(QStringLiteral("it claims %1 lists, more than the file can hold").arg(listCount));
    }

    ListContainer container;
    container.lists_.reserve(listCount);
    for (quint32 i = 0; i < listCount; ++i) {
        if (bytes.size() - pos < kListHeaderSize) {
            return damaged(QStringLiteral("list %1 is cut short").arg(i));
        }
        const quint8 flags = data[pos];
        const quint32 rawLength = qFromLittleEndian<quint32>(data + pos + 1);
        const quint32 storedLength = qFromLittleEndian<quint32>(data + pos + 5);
        const quint32 crc = qFromLittleEndian<quint32>(data + pos + 9);
        pos += kListHeaderSize;
        // Compared in 64 bits so that a length near the u32 maximum cannot wrap.
        if (storedLength > static_cast<quint64>(bytes.size() - pos)) {
            return damaged(QStringLiteral("list %1 is cut short").arg(i));
        }
        const QByteArray stored = bytes.mid(pos, storedLength);
        pos += storedLength;

        QByteArray raw;
        if (flags & kCompressed) {
            // Checked before resize so a bad header allocates nothing. Example: 10 stored bytes
            // may claim at most 10 × 1032 + 64 = 10384 raw bytes.
            if (rawLength > kMaxRawLength || rawLength > storedLength * kMaxInflateRatio + 64) {
                return damaged(QStringLiteral("list %1 has an impossible length").arg(i));
            }
            raw.resize(rawLength);
            uLongf produced = rawLength;
            const int rc = uncompress(reinterpret_cast<Bytef*>(raw.data()), &produced,
                                      reinterpret_cast<const Bytef*>(stored.constData()), storedLength);
            // The unpacked size must match the header exactly, not just fit within it.
            if (rc != Z_OK || produced != rawLength) {
                return damaged(QStringLiteral("list %1 does not unpack").arg(i));
            }
        } else {
            // An uncompressed list is stored as is, so both lengths must agree.
            if (rawLength != storedLength) {
                return damaged(QStringLiteral("list %1 has an impossible length").arg(i));
            }
            raw = stored;
        }
        // The checksum covers the unpacked bytes, whichever way the list was stored.
        if (crcOf(raw) != crc) {
            return damaged(QStringLiteral("list %1 fails its checksum").arg(i));
        }
        container.lists_.push_back(splitLines(raw));
    }
    // Bytes after the last list mean that the count or a length is wrong.
    if (pos != bytes.size()) {
        return damaged(QStringLiteral("unexpected bytes follow the last list"));
    }
    return container;
}

Status ListContainer::save(const QString& path) const {
    const Result<QByteArray> bytes = toBytes(path);
    // A failure in toBytes returns before anything is written.
    return bytes ? DurableFile::write(path, bytes.value()) : bytes.status();
}

Result<QByteArray> ListContainer::toBytes(const QString& path) const {
    QByteArray out(kMagic, 4);
    appendU32(out, static_cast<quint32>(lists_.size()));
    for (const QStringList& lines : lists_) {
        const QByteArray raw = joinLines(lines);
        // compressBound is zlib's worst-case size for this input. compress2 lowers bound to the
        // size it actually wrote, which the truncate below keeps.
        uLongf bound = compressBound(static_cast<uLong>(raw.size()));
        QByteArray stored(static_cast<qsizetype>(bound), Qt::Uninitialized);
        if (compress2(reinterpret_cast<Bytef*>(stored.data()), &bound,
                      reinterpret_cast<const Bytef*>(raw.constData()), static_cast<uLong>(raw.size()),
                      Z_DEFAULT_COMPRESSION) != Z_OK) {
            return Result<QByteArray>::fail(QStringLiteral("A list could not be compressed."), path);
        }
        stored.truncate(static_cast<qsizetype>(bound));
        // Every list is written compressed, even when that makes it larger.
        out.append(static_cast<char>(kCompressed));
        appendU32(out, static_cast<quint32>(raw.size()));
        appendU32(out, static_cast<quint32>(stored.size()));
        appendU32(out, crcOf(raw));
        out += stored;
    }
    return out;
}

} // namespace zk
