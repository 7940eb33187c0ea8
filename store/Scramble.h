#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

namespace zk {

enum class ScrambleDirection { Decode = 0, Encode = 1 };

// The key of one scrambler selector: six bytes that seed the keystream, and the character that ends each
// number of the scrambled text.
class ScrambleKey {
public:
    static constexpr int kLength = 6;

    // The first six bytes of `text`; shorter text is an error.
    static Result<ScrambleKey> from(const QByteArray& text, char separator);

    const QByteArray& bytes() const { return bytes_; }
    char separator() const { return separator_; }

private:
    ScrambleKey(QByteArray bytes, char separator) : bytes_(std::move(bytes)), separator_(separator) {}

    QByteArray bytes_;
    char separator_;
};

// The reversible scrambler that hides stored passwords. The text's UTF-8 bytes are reversed and each is
// combined with one byte of a keystream that depends only on the key; the output is the signed decimal
// results, each followed by the separator. An empty text scrambles to the empty text.
QString scrambleEncode(const ScrambleKey& key, const QString& text);
// The inverse of scrambleEncode. Text after the last separator is ignored. A number that cannot be read, or
// bytes that are not UTF-8 once unscrambled (a wrong key), give an error.
Result<QString> scrambleDecode(const ScrambleKey& key, const QString& scrambled);

} // namespace zk
