/*
 * Splits RTF bytes into tokens, one per call. next() skips line ends and NUL bytes, returns braces
 * as group tokens and runs of other bytes as Text, and hands each backslash to escape(). escape()
 * reads hex escapes and control symbols itself and passes control words to controlWord(). The
 * tokenizer holds a reference to the caller's bytes, so they must outlive it; once the bytes run
 * out, next() returns an End token on every call.
 */
#include "editor/rtf/RtfTokenizer.h"

#include <algorithm>
#include <limits>

namespace zk {

namespace {

// Control words longer than this are not RTF; the rest of the letters are read as text.
constexpr int kLongestWord = 32;
// A parameter of more digits than this is clamped rather than overflowed.
constexpr int kLongestNumber = 10;

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexValue(char c) {
    if (isDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

RtfToken RtfTokenizer::next() {
    RtfToken token;
    while (pos_ < bytes_.size()) {
        const char c = bytes_.at(pos_);
        if (c == '{') {
            ++pos_;
            token.kind = RtfToken::Kind::GroupStart;
            return token;
        }
        if (c == '}') {
            ++pos_;
            token.kind = RtfToken::Kind::GroupEnd;
            return token;
        }
        if (c == '\\') {
            return escape();
        }
        if (c == '\r' || c == '\n' || c == '\0') {
            ++pos_;
            continue;
        }
        // Text runs to the next brace, backslash, line end or NUL, so a line break inside text
        // splits it into two Text tokens with nothing between them.
        const qsizetype start = pos_;
        while (pos_ < bytes_.size()) {
            const char t = bytes_.at(pos_);
            if (t == '{' || t == '}' || t == '\\' || t == '\r' || t == '\n' || t == '\0') {
                break;
            }
            ++pos_;
        }
        token.kind = RtfToken::Kind::Text;
        token.data = bytes_.mid(start, pos_ - start);
        return token;
    }
    return token;
}

RtfToken RtfTokenizer::escape() {
    RtfToken token;
    ++pos_; // the backslash
    // A backslash as the very last byte yields an End token.
    if (pos_ >= bytes_.size()) {
        return token;
    }
    const char c = bytes_.at(pos_);
    if (isLetter(c)) {
        return controlWord();
    }
    ++pos_;
    if (c == '\r' || c == '\n') {
        token.kind = RtfToken::Kind::Word;
        token.word = QByteArrayLiteral("par");
        return token;
    }
    if (c == '\'') {
        const int high = pos_ < bytes_.size() ? hexValue(bytes_.at(pos_)) : -1;
        const int low = pos_ + 1 < bytes_.size() ? hexValue(bytes_.at(pos_ + 1)) : -1;
        if (high < 0 || low < 0) {
            // A broken escape stands for nothing; what follows is read as usual.
            token.kind = RtfToken::Kind::Text;
            return token;
        }
        pos_ += 2;
        token.kind = RtfToken::Kind::HexByte;
        // For \'4a the byte is 4*16 + 10 = 74.
        token.param = high * 16 + low;
        return token;
    }
    token.kind = RtfToken::Kind::Symbol;
    token.symbol = c;
    return token;
}

RtfToken RtfTokenizer::controlWord() {
    RtfToken token;
    token.kind = RtfToken::Kind::Word;
    const qsizetype start = pos_;
    // At most kLongestWord letters are taken; any further letters are left for next(), which
    // returns them as Text.
    while (pos_ < bytes_.size() && isLetter(bytes_.at(pos_)) && pos_ - start < kLongestWord) {
        ++pos_;
    }
    token.word = bytes_.mid(start, pos_ - start);
    bool negative = false;
    // A minus counts only when a digit follows it, so in \b- the minus stays text.
    if (pos_ + 1 < bytes_.size() && bytes_.at(pos_) == '-' && isDigit(bytes_.at(pos_ + 1))) {
        negative = true;
        ++pos_;
    }
    long long value = 0;
    int digits = 0;
    while (pos_ < bytes_.size() && isDigit(bytes_.at(pos_))) {
        // Digits past the tenth are consumed but not added: \fs12345678901 keeps 1234567890, which
        // the clamp below turns into 2147483647.
        if (digits < kLongestNumber) {
            value = value * 10 + (bytes_.at(pos_) - '0');
        }
        ++digits;
        ++pos_;
    }
    if (digits > 0) {
        token.hasParam = true;
        value = negative ? -value : value;
        value =
            std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        token.param = static_cast<int>(value);
    }
    // One space after a word is its delimiter and belongs to the word, not to the text.
    if (pos_ < bytes_.size() && bytes_.at(pos_) == ' ') {
        ++pos_;
    }
    if (token.word == "bin" && token.hasParam) {
        // The bytes of \bin are taken raw, whatever they hold, but never more than remain; a
        // negative length takes none.
        const qsizetype length = std::clamp<qsizetype>(token.param, 0, bytes_.size() - pos_);
        token.kind = RtfToken::Kind::Binary;
        token.data = bytes_.mid(pos_, length);
        pos_ += length;
    }
    return token;
}

} // namespace zk
