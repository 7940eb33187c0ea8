/*
 * Turns text into a line of signed decimal numbers and back, using a keystream seeded only by the
 * six key bytes. Encoding and decoding with the same key therefore draw identical key bytes in the
 * same order. The UTF-8 bytes are reversed before combining on encode and reversed again after
 * combining on decode.
 */
#include "store/Scramble.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace zk {

namespace {

// Six signed bytes of state; each step derives one key byte from them and shifts it in.
class Keystream {
public:
    explicit Keystream(const QByteArray& key) {
        for (int i = 0; i < ScrambleKey::kLength; ++i) {
            state_[static_cast<size_t>(i)] = static_cast<qint8>(key.at(i));
        }
    }

    // Mixes the six state values into k, reduces it modulo 255 keeping its sign, and stores the
    // low byte as signed: k = 300 gives 45, k = -300 gives -45, and k = 255 gives 0. rotate moves
    // the oldest value to the back, where the new byte replaces it.
    int next() {
        const auto& s = state_;
        const int k = (s[0] + s[1] + (s[2] ^ s[3])) - std::abs(s[4] - s[5]);
        const auto remainder = static_cast<int>(std::fmod(static_cast<double>(k), 255.0));
        const auto byte = static_cast<qint8>(static_cast<quint8>(remainder & 0xff));
        std::rotate(state_.begin(), state_.begin() + 1, state_.end());
        state_.back() = byte;
        return byte;
    }

private:
    std::array<int, ScrambleKey::kLength> state_{};
};

} // namespace

Result<ScrambleKey> ScrambleKey::from(const QByteArray& text, char separator) {
    if (text.size() < kLength) {
        return Result<ScrambleKey>::fail(
            QStringLiteral("A scrambler key needs %1 characters, not %2.").arg(kLength).arg(text.size()));
    }
    return ScrambleKey(text.left(kLength), separator);
}

QString scrambleEncode(const ScrambleKey& key, const QString& text) {
    QByteArray bytes = text.toUtf8();
    std::reverse(bytes.begin(), bytes.end());
    Keystream stream(key.bytes());
    QString out;
    out.reserve(bytes.size() * 5);
    const QChar separator = QLatin1Char(key.separator());
    // A zero byte is written like any other: skipping it while the keystream moves on would shift every later
    // byte out of step on decoding.
    for (const char c : bytes) {
        const int b = stream.next();
        // Both operands are sign-extended signed bytes, so the result stays in -128..127. Byte 65
        // with key byte -45 writes "-110".
        out += QString::number(static_cast<int>(static_cast<qint8>(c)) ^ b);
        out += separator;
    }
    return out;
}

Result<QString> scrambleDecode(const ScrambleKey& key, const QString& scrambled) {
    Keystream stream(key.bytes());
    QByteArray bytes;
    const QChar separator = QLatin1Char(key.separator());
    qsizetype start = 0;
    // Only text that ends in a separator is read. An empty field between two separators fails the
    // toInt check.
    for (qsizetype end = scrambled.indexOf(separator); end >= 0; end = scrambled.indexOf(separator, start)) {
        bool ok = false;
        const int number = QStringView(scrambled).mid(start, end - start).toInt(&ok);
        if (!ok) {
            return Result<QString>::fail(
                QStringLiteral("The scrambled text holds \"%1\" where a number belongs.")
                    .arg(scrambled.mid(start, end - start).left(20)));
        }
        // The mask keeps the low byte, so -110 with key byte -45 gives back 65.
        bytes.append(static_cast<char>((number ^ stream.next()) & 0xff));
        start = end + 1;
    }
    std::reverse(bytes.begin(), bytes.end());
    // ConvertInitialBom keeps a leading U+FEFF of the text instead of dropping it, so such text
    // survives the round trip.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        return Result<QString>::fail(
            QStringLiteral("The scrambled text does not unscramble with this key (another word list?)."));
    }
    return text;
}

} // namespace zk
