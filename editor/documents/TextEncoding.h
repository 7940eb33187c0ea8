#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace zk {

// The text of bytes whose encoding was found out, and how sure that finding is.
struct DecodedText {
    QString text;
    // The encoding it was read in: "UTF-8", "UTF-16LE", "UTF-16BE", "GB18030", "GBK" (GB18030 does not have
    // the euro sign 0x80 of Windows' code page 936) or "Big5".
    QByteArray encoding;
    // Other encodings that read the bytes about as well: the choice is a guess the user should confirm.
    QList<QByteArray> rivals;
    // False when no encoding read every byte: replacement characters stand in for those it could not.
    bool clean = true;

    bool certain() const { return clean && rivals.isEmpty(); }
};

// Reads text whose encoding nothing declares. A byte order mark decides; otherwise bytes that are UTF-8 are
// UTF-8, and the rest are scored in every candidate (UTF-16 without a mark, GB18030 or GBK, Big5) on the
// whole text: characters no real text holds (control characters, private use) count against a candidate, and
// Chinese characters count for it when they are among the common ones of its own character set. GB18030 and
// GBK win a near tie, as most files here are Simplified Chinese.
DecodedText decodeUnknownText(const QByteArray& bytes);

// The bytes read in `encoding` (a name of DecodedText::encoding or any name ICU knows), with replacement
// characters for bytes it cannot read. Unknown names read as UTF-8.
QString decodeTextAs(const QByteArray& bytes, const QByteArray& encoding);

// Whether `encoding` names an encoding decodeTextAs reads (one of ours or any ICU knows).
bool isKnownEncoding(const QByteArray& encoding);

// The encodings a user may choose from when a guess is in doubt, most likely first for this system's users.
QList<QByteArray> chineseTextEncodings();

// "GB18030 (guessed; Big5 would also read it)": how a warning names a guess.
QString describeGuess(const DecodedText& decoded);

} // namespace zk
