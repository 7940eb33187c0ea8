/*
 * Builds ZIP archives byte by byte for tests, including AES-sealed entries, raw deflate data and
 * long runs of compressed zeros, and finds where an entry's stored bytes lie so tests can alter
 * chosen bytes. forgedEntry prepares an entry with its compressed data, and the CRC and size of
 * the plain data. forgeArchive writes the local headers, the central directory and the end record,
 * and storedSpanOf reads those records back. putInTheClear uses libzip to replace an entry of an
 * existing archive with unencrypted data.
 */
#include "tests/support/ZipForge.h"

#include <QFile>
#include <QtEndian>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <zip.h>
#include <zlib.h>

namespace zk::test {

namespace {

// ZIP header fields are stored little-endian.
void put16(QByteArray& out, quint16 value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// The caller must keep the field within the array; nothing here checks bounds.
quint16 get16(const QByteArray& in, qint64 at) {
    return qFromLittleEndian<quint16>(in.constData() + at);
}

quint32 get32(const QByteArray& in, qint64 at) {
    return qFromLittleEndian<quint32>(in.constData() + at);
}

// Salt, verifier, the bytes encrypted in counter mode (little-endian counter from 1), and ten bytes of
// HMAC-SHA1 over the encrypted bytes, with keys from PBKDF2-HMAC-SHA1 (1000 rounds).
QByteArray sealAes(const QByteArray& plain, const QByteArray& password, int keyBytes) {
    // The salt is half the key length: 16 bytes for AES-256, 8 for AES-128.
    QByteArray salt(keyBytes / 2, Qt::Uninitialized);
    RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), static_cast<int>(salt.size()));
    // Sized for the largest case: two 32-byte keys plus two verifier bytes.
    unsigned char keys[2 * 32 + 2];
    // The derived 2*keyBytes+2 bytes are split in order into the AES key, the HMAC key and the two
    // verifier bytes.
    PKCS5_PBKDF2_HMAC_SHA1(password.constData(), static_cast<int>(password.size()),
                           reinterpret_cast<const unsigned char*>(salt.constData()),
                           static_cast<int>(salt.size()), 1000, 2 * keyBytes + 2, keys);
    QByteArray encrypted = plain;
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    // ECB with padding off encrypts single counter blocks to make the keystream, using the first
    // keyBytes derived bytes as the key.
    EVP_EncryptInit_ex(context, keyBytes == 32 ? EVP_aes_256_ecb() : EVP_aes_128_ecb(), nullptr, keys,
                       nullptr);
    EVP_CIPHER_CTX_set_padding(context, 0);
    // The counter starts at 1 and fills the first eight bytes of a zeroed block. A 20-byte input
    // uses counters 1 and 2, and the second keystream block covers only 4 bytes.
    for (qint64 at = 0, block = 1; at < encrypted.size(); at += 16, ++block) {
        unsigned char counter[16] = {};
        qToLittleEndian<quint64>(static_cast<quint64>(block), counter);
        unsigned char stream[16];
        int length = 0;
        EVP_EncryptUpdate(context, stream, &length, counter, 16);
        // This bound stops at the end of the data, so a last partial block leaves the output as
        // long as the input.
        for (qint64 i = 0; i < 16 && at + i < encrypted.size(); ++i) {
            encrypted[at + i] = static_cast<char>(encrypted[at + i] ^ stream[i]);
        }
    }
    EVP_CIPHER_CTX_free(context);
    unsigned char code[20];
    unsigned int codeLength = 0;
    // The HMAC key is the second run of keyBytes derived bytes; it covers only the encrypted
    // bytes, and only the first 10 of the 20 code bytes are kept.
    HMAC(EVP_sha1(), keys + keyBytes, keyBytes, reinterpret_cast<const unsigned char*>(encrypted.constData()),
         static_cast<size_t>(encrypted.size()), code, &codeLength);
    // The length is salt + 2 + input + 10. For example, 100 bytes under AES-256 give 16 + 2 + 100
    // + 10 = 128.
    return salt + QByteArray(reinterpret_cast<const char*>(keys) + 2 * keyBytes, 2) + encrypted +
           QByteArray(reinterpret_cast<const char*>(code), 10);
}

} // namespace

StoredSpan storedSpanOf(const QByteArray& archive, const QString& name) {
    // The end-of-central-directory record is looked for from the back, since it sits near the end,
    // before the archive comment.
    const qint64 end = archive.lastIndexOf(QByteArrayLiteral("PK\x05\x06"));
    if (end < 0) {
        return {};
    }
    const QByteArray wanted = name.toUtf8();
    // In the end record, offset 16 holds where the central directory starts and offset 10 holds
    // the total entry count.
    qint64 at = get32(archive, end + 16);
    for (int i = 0, count = get16(archive, end + 10); i < count; ++i) {
        const int nameLength = get16(archive, at + 28);
        // A central header is 46 bytes, then the name, extra field and comment, whose lengths sit
        // at 28, 30 and 32.
        const qint64 next = at + 46 + nameLength + get16(archive, at + 30) + get16(archive, at + 32);
        if (archive.mid(at + 46, nameLength) == wanted) {
            // Offset 42 is the local header's position. Its data starts after 30 bytes plus the
            // local name and extra lengths at 26 and 28, which may differ from the central ones.
            // The size is the compressed size at 20, so for a sealed entry it runs from salt to
            // code.
            const qint64 local = get32(archive, at + 42);
            return {local + 30 + get16(archive, local + 26) + get16(archive, local + 28),
                    get32(archive, at + 20)};
        }
        at = next;
    }
    // A missing end record or name gives a default span.
    return {};
}

// Follows sealAes's layout. For offset 100, size 128 and a 16-byte salt: the verifier is at 116,
// the encrypted bytes run from 118 to 217 with the middle at 118+(218-118)/2 = 168, and the code's
// last byte is at 227.
QList<EnvelopeByte> envelopeBytes(const StoredSpan& span, int saltBytes) {
    const qint64 encrypted = span.offset + saltBytes + 2;
    const qint64 code = span.offset + span.size - 10;
    return {{"salt", span.offset},
            {"password verifier", span.offset + saltBytes},
            {"first encrypted byte", encrypted},
            {"middle of the encrypted bytes", encrypted + (code - encrypted) / 2},
            {"last encrypted byte", code - 1},
            {"authentication code", span.offset + span.size - 1}};
}

QByteArray deflated(const QByteArray& data) {
    z_stream stream{};
    // Negative window bits give raw deflate, with no zlib header or checksum, which is the form
    // ZIP method 8 stores.
    deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound makes room for one Z_FINISH call to finish; the result is then cut to
    // total_out.
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(data.size()))),
                   Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// One mebibyte of zeros is deflated once and that output repeated, so the inflated size grows
// while the stored size stays small. An argument of 3 gives three copies plus the 2 closing bytes
// and inflates to 3 MiB.
QByteArray deflatedZeros(qint64 mebibytes) {
    const QByteArray zeros(1024 * 1024, '\0');
    QByteArray block(64 * 1024, Qt::Uninitialized);
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    // A full flush ends the block on a byte boundary and forgets the history, so the same bytes follow
    // themselves as often as wanted.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
    stream.avail_in = static_cast<uInt>(zeros.size());
    stream.next_out = reinterpret_cast<Bytef*>(block.data());
    stream.avail_out = static_cast<uInt>(block.size());
    deflate(&stream, Z_FULL_FLUSH);
    block.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    QByteArray out;
    out.reserve(block.size() * mebibytes + 2);
    for (qint64 i = 0; i < mebibytes; ++i) {
        out += block;
    }
    // A final fixed-Huffman block holding only its end code.
    out += QByteArrayLiteral("\x03\x00");
    return out;
}

ForgedEntry forgedEntry(const QString& name, const QByteArray& data, const QByteArray& password,
                        bool deflate) {
    // The CRC and size describe the uncompressed data, while `stored` holds the bytes written;
    // keyBytes and utf8Flag stay as ForgedEntry sets them.
    ForgedEntry entry;
    entry.name = name.toUtf8();
    entry.stored = deflate ? deflated(data) : data;
    entry.deflate = deflate;
    entry.size = static_cast<quint64>(data.size());
    entry.password = password;
    entry.crc = static_cast<quint32>(
        crc32_z(0, reinterpret_cast<const Bytef*>(data.constData()), static_cast<size_t>(data.size())));
    return entry;
}

QByteArray forgeArchive(const QList<ForgedEntry>& entries, const QByteArray& comment) {
    QByteArray out;
    QByteArray central;
    for (const ForgedEntry& entry : entries) {
        // A non-empty password seals the entry, wrapping the bytes that are already compressed.
        const bool sealed = !entry.password.isEmpty();
        const QByteArray data = sealed ? sealAes(entry.stored, entry.password, entry.keyBytes) : entry.stored;
        const quint16 realMethod = entry.deflate ? 8 : 0;
        QByteArray extra;
        // The AES extra field holds the id, a data size of 7, vendor version 2, the vendor id, a
        // strength code (3 for 256-bit keys, 1 for 128-bit) and the real compression method,
        // because the header method becomes 99.
        if (sealed) {
            put16(extra, 0x9901);
            put16(extra, 7);
            put16(extra, 2); // AE-2
            extra += "AE";
            extra += static_cast<char>(entry.keyBytes == 32 ? 3 : 1);
            put16(extra, realMethod);
        }
        // Bit 0 marks encryption and bit 11 marks UTF-8 names. AE-2 entries carry a zero CRC,
        // leaving the authentication code to check the data.
        const quint16 flags = (sealed ? 0x0001 : 0) | (entry.utf8Flag ? 0x0800 : 0);
        const quint32 crc = sealed ? 0 : entry.crc;
        // The fields from version needed to extra length are the same in local and central
        // headers, so they are built once. The compressed size counts the sealed bytes, the
        // uncompressed size the original.
        QByteArray common;
        put16(common, sealed ? 51 : 20);
        put16(common, flags);
        put16(common, sealed ? 99 : realMethod);
        put16(common, 0);      // time
        put16(common, 0x5421); // date: 2022-01-01
        put32(common, crc);
        put32(common, static_cast<quint32>(data.size()));
        put32(common, static_cast<quint32>(entry.size));
        put16(common, static_cast<quint16>(entry.name.size()));
        put16(common, static_cast<quint16>(extra.size()));
        // Taken before the local header is appended, so the central record points at its start.
        const auto localOffset = static_cast<quint32>(out.size());
        put32(out, 0x04034b50);
        out += common + entry.name + extra + data;
        put32(central, 0x02014b50);
        put16(central, sealed ? 51 : 20); // made by MS-DOS
        central += common;
        put16(central, 0); // comment length
        put16(central, 0); // disk
        put16(central, 0); // internal attributes
        put32(central, 0); // external attributes
        put32(central, localOffset);
        central += entry.name + extra;
    }
    // The end record holds two zero disk numbers, the entry count on this disk and in total, the
    // central directory's size and offset, then the comment. All are 16- or 32-bit fields, with no
    // ZIP64 records.
    const auto centralOffset = static_cast<quint32>(out.size());
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<quint16>(entries.size()));
    put16(out, static_cast<quint16>(entries.size()));
    put32(out, static_cast<quint32>(central.size()));
    put32(out, centralOffset);
    put16(out, static_cast<quint16>(comment.size()));
    out += comment;
    return out;
}

// Replaces a named entry of an archive on disk with `data`, unencrypted. A missing archive or
// entry, or any failed step, returns false, and discarding leaves the file as it was.
bool putInTheClear(const QString& path, const QString& name, const QByteArray& data) {
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), 0, &code);
    if (!zip) {
        return false;
    }
    const zip_int64_t index = zip_name_locate(zip, name.toUtf8().constData(), 0);
    // With the last argument 0, libzip does not free the buffer. It reads `data` when zip_close
    // writes, which happens before this function returns.
    zip_source_t* source =
        zip_source_buffer(zip, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
    if (index < 0 || !source || zip_file_replace(zip, static_cast<zip_uint64_t>(index), source, 0) != 0) {
        zip_source_free(source);
        zip_discard(zip);
        return false;
    }
    // A replaced entry keeps its encryption method unless told otherwise, and would then want a password.
    if (zip_file_set_encryption(zip, static_cast<zip_uint64_t>(index), ZIP_EM_NONE, nullptr) != 0) {
        zip_discard(zip);
        return false;
    }
    // Changes reach the file only at zip_close, so its failure is the result.
    return zip_close(zip) == 0;
}

} // namespace zk::test
