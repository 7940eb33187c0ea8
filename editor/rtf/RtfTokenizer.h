#pragma once

#include <QByteArray>

namespace zk {

// One lexical piece of an RTF file.
struct RtfToken {
    enum class Kind { GroupStart, GroupEnd, Word, Symbol, HexByte, Text, Binary, End };

    Kind kind = Kind::End;
    QByteArray word;       // Word: the control word's letters
    bool hasParam = false; // Word: a numeric parameter followed
    int param = 0;         // Word: the parameter (clamped to int); HexByte: the byte
    char symbol = 0;       // Symbol: the character after the backslash
    QByteArray data;       // Text: the run of literal bytes; Binary: the bytes of \binN
};

// Splits RTF bytes into tokens. Line ends outside \bin data carry no meaning and are dropped; a backslash
// before a line end is the old paragraph mark and comes out as the word "par".
class RtfTokenizer {
public:
    explicit RtfTokenizer(const QByteArray& bytes) : bytes_(bytes) {}

    RtfToken next();

private:
    RtfToken controlWord();
    RtfToken escape();

    const QByteArray& bytes_;
    qsizetype pos_ = 0;
};

} // namespace zk
