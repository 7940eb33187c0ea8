#pragma once

#include "base/Result.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <vector>

namespace zk {

// The phrase table behind the pinyin engine, generated at build time. The file is UTF-8 text, one record a
// line, fields separated by tabs; lines starting with "#" are comments:
//   V <Traditional character> <Simplified character>   the variant map applied to input before look-up
//   P <Simplified phrase> <tone-numbered reading, syllables separated by blanks> <usage weight>
// Keys are compact in memory (one string for all keys, one for all readings): the table holds about 300,000
// phrases and stays in a companion that should start quickly and stay small.
class PinyinTable {
public:
    struct Entry {
        QStringView reading;
        double weight = 0;
    };

    // Fails naming the file when it cannot be read or holds no phrase.
    static Result<PinyinTable> load(const QString& path);

    // The Simplified form of a character, or the character itself.
    char32_t simplified(char32_t c) const;
    // The entry of a phrase (already in Simplified characters); false when the table lacks it.
    bool find(QStringView phrase, Entry& entry) const;
    // The length in UTF-16 units of the longest phrase.
    int longestKey() const { return longestKey_; }
    // The sum of all weights, for turning weights into probabilities.
    double totalWeight() const { return totalWeight_; }
    qsizetype size() const { return static_cast<qsizetype>(records_.size()); }

private:
    struct Record {
        quint32 keyOffset;
        quint32 readingOffset;
        quint16 keyLength;
        quint16 readingLength;
        float weight;
    };
    QStringView keyOf(const Record& r) const { return QStringView(keys_).mid(r.keyOffset, r.keyLength); }

    QString keys_;
    QString readings_;
    std::vector<Record> records_;
    QHash<char32_t, char32_t> variants_;
    int longestKey_ = 0;
    double totalWeight_ = 0;
};

} // namespace zk
