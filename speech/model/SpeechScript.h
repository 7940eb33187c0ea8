#pragma once

#include <QList>
#include <QString>

namespace zk {

class PinyinEngine;

// What the synthesiser reads for a stretch of text: runs, each for one voice, whose text is made of pieces
// that remember where in the source text they come from. Chinese is read as tone-numbered pinyin from the
// pinyin engine, one syllable per character, so polyphones read as their phrase needs; words with Latin
// letters are read by the English voice as they are written. Emoji and characters without a reading are not
// read.
struct SpeechScript {
    enum class Voice { Mandarin, English };

    // One source character and what is fed for it: a syllable and a blank for a Chinese character, the
    // character itself (or a stand-in the voice can read) otherwise.
    struct Piece {
        qsizetype fedStart = 0;  // in code points of the run's text, where the synthesiser counts
        qsizetype fedLength = 0; // in code points
        qsizetype sourceStart = 0;
        qsizetype sourceLength = 0; // in UTF-16 units: 2 for a character outside the BMP
    };

    struct Run {
        Voice voice = Voice::Mandarin;
        QString text;
        QList<Piece> pieces;

        // The source range of the code points [position, position + length) of the run's text, 1-based as
        // the synthesiser reports them; false when they fall outside every piece.
        bool sourceRange(qsizetype position, qsizetype length, qsizetype& start, qsizetype& end) const;
    };

    QList<Run> runs;

    // The script of text[from, to); positions refer to `text`.
    static SpeechScript build(const PinyinEngine& engine, const QString& text, qsizetype from, qsizetype to);
};

} // namespace zk
