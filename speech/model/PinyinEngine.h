#pragma once

#include "speech/model/PinyinTable.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zk {

// One word of a text as the engine divides it: a Chinese word with one tone-numbered syllable per character,
// or a run of other text (Latin words, digits, blanks, punctuation, emoji) without a reading.
struct PinyinWord {
    qsizetype start = 0;  // position in the input, in UTF-16 units
    qsizetype length = 0; // in UTF-16 units; a character outside the BMP counts two
    QString text;
    QStringList syllables; // tone-numbered ("yin2", "hang2"); empty for text without a reading

    bool hasReading() const { return !syllables.isEmpty(); }
    // The syllables with tone marks, separated by blanks ("yín háng").
    QString marked() const;
};

// Phrase-aware pinyin of mixed text. Chinese runs are divided into the most probable sequence of table
// phrases (each phrase costs the negative logarithm of its share of all usage weights), so that a polyphone
// reads as its phrase needs; Traditional characters are looked up through their Simplified form. The
// tone changes of 一 and 不 inside a word, and of 不 before a fourth tone, are applied.
class PinyinEngine {
public:
    explicit PinyinEngine(PinyinTable table);

    QList<PinyinWord> words(const QString& text) const;

    // The pinyin box's text: "word(reading)\r\n" for each word with a reading, other text kept as it is.
    QString pinyinText(const QString& text) const;

    static bool isHan(char32_t c);

private:
    void appendChinese(const QString& text, qsizetype from, qsizetype to, QList<PinyinWord>& out) const;

    PinyinTable table_;
};

} // namespace zk
