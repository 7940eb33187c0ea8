#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Archives built byte by byte, for tests that need what no honest writer makes: changed bytes at known
// places, entries in the clear among encrypted ones, names with control bytes, and small entries that inflate
// to gigabytes while recording any size at all. The WinZip AES here is written from the format's description
// with libcrypto, apart from the reader under test, so entries it seals also check that reader.
namespace zk::test {

// Where the stored bytes of an entry lie in an archive file (for an encrypted entry: salt, password verifier,
// encrypted bytes, authentication code).
struct StoredSpan {
    qint64 offset = -1;
    qint64 size = 0;
};
StoredSpan storedSpanOf(const QByteArray& archive, const QString& name);

// One byte of every part of a WinZip AES envelope, where a change must keep the entry from being used: the
// salt, the password verifier, the first, a middle and the last encrypted byte, and the authentication code.
struct EnvelopeByte {
    const char* part;
    qint64 offset;
};
QList<EnvelopeByte> envelopeBytes(const StoredSpan& span, int saltBytes);

// Raw deflate of `data`.
QByteArray deflated(const QByteArray& data);
// Raw deflate of `mebibytes` MiB of zero bytes: one fully flushed block, repeated, and a final empty block,
// so gigabytes cost a few MiB and no time.
QByteArray deflatedZeros(qint64 mebibytes);

struct ForgedEntry {
    QByteArray name;   // the stored name bytes
    QByteArray stored; // the bytes as compressed, before any encryption
    bool deflate = false;
    quint64 size = 0;     // the recorded uncompressed size, true or not
    quint32 crc = 0;      // the recorded checksum of the uncompressed bytes (an entry in the clear only)
    QByteArray password;  // empty: in the clear; otherwise WinZip AES (AE-2, no checksum)
    int keyBytes = 16;    // 16 or 32
    bool utf8Flag = true; // general purpose bit 11
};

// An entry that records its true size and checksum.
ForgedEntry forgedEntry(const QString& name, const QByteArray& data, const QByteArray& password,
                        bool deflate);

QByteArray forgeArchive(const QList<ForgedEntry>& entries, const QByteArray& comment = {});

// Replaces `name` in the archive at `path` by `data` in the clear, keeping the comment and every other entry:
// what anyone can do to an archive without its password. False when libzip refuses.
bool putInTheClear(const QString& path, const QString& name, const QByteArray& data);

} // namespace zk::test
