/*
 * Divides mixed text into words and gives Chinese words their pinyin. words splits the input into
 * runs that are all Han or all non-Han. Each Han run goes to appendChinese, which maps every code
 * point to its Simplified form and finds the cheapest cover of the run by table phrases. Uncovered
 * characters become words without a reading. applyToneChanges then rewrites the syllables of 一 and
 * 不 across the whole result. pinyinText formats that result for the pinyin box.
 */
#include "speech/model/PinyinEngine.h"

#include "speech/model/PinyinSyllable.h"

#include <QChar>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace zk {

QString PinyinWord::marked() const {
    QStringList parts;
    for (const QString& s : syllables)
        parts << toneMarked(s);
    return parts.join(QLatin1Char(' '));
}

PinyinEngine::PinyinEngine(PinyinTable table) : table_(std::move(table)) {}

bool PinyinEngine::isHan(char32_t c) {
    return QChar::script(c) == QChar::Script_Han;
}

namespace {

// The code point at `at` and its width in UTF-16 units; a lone surrogate stands for itself.
char32_t codePointAt(const QString& text, qsizetype at, qsizetype& width) {
    // Only a high surrogate followed by a low one is joined; a high surrogate at the end of the
    // text is returned alone with width 1.
    if (QChar::isHighSurrogate(text[at].unicode()) && at + 1 < text.size() &&
        QChar::isLowSurrogate(text[at + 1].unicode())) {
        width = 2;
        return QChar::surrogateToUcs4(text[at], text[at + 1]);
    }
    width = 1;
    return text[at].unicode();
}

// 一 and 不 change their tone before another syllable inside a word; a word that follows 第 or another 一
// keeps the plain tone of the numeral.
void applyToneChanges(QList<PinyinWord>& words) {
    // The next tone comes from the next syllable in the word. For the last syllable it comes from
    // the first syllable of the following word, but only when that word has a reading and starts
    // right where this one ends. Examples: 不是 bu4 shi4 becomes bu2; 一个 yi1 ge4 becomes yi2; 一天 yi1
    // tian1 becomes yi4.
    for (qsizetype w = 0; w < words.size(); ++w) {
        PinyinWord& word = words[w];
        if (!word.hasReading())
            continue;
        // Index i of the syllables is matched with code point i of the word, relying on one
        // syllable per character; value() gives 0 past the end.
        const QList<uint> chars = word.text.toUcs4();
        for (qsizetype i = 0; i < word.syllables.size(); ++i) {
            QString& syllable = word.syllables[i];
            const bool last = i + 1 == word.syllables.size();
            int nextTone = 0;
            if (!last)
                nextTone = syllableTone(word.syllables[i + 1]);
            else if (w + 1 < words.size() && words[w + 1].hasReading() &&
                     words[w + 1].start == word.start + word.length)
                nextTone = syllableTone(words[w + 1].syllables.front());
            // This rule can use the next word's tone, while the rule for 一 needs a following
            // syllable inside the same word.
            if (chars.value(i) == U'不' && syllable == QLatin1String("bu4") && nextTone == 4) {
                syllable = QStringLiteral("bu2");
            } else if (chars.value(i) == U'一' && syllable == QLatin1String("yi1") && !last &&
                       chars.value(i + 1) != U'一' && (i == 0 || chars.value(i - 1) != U'第') &&
                       nextTone >= 1 && nextTone <= 4) {
                syllable = nextTone == 4 ? QStringLiteral("yi2") : QStringLiteral("yi4");
            }
        }
    }
}

} // namespace

void PinyinEngine::appendChinese(const QString& text, qsizetype from, qsizetype to,
                                 QList<PinyinWord>& out) const {
    // Code points of the run, their positions in the input, and the run in Simplified characters.
    std::vector<qsizetype> position;
    std::vector<qsizetype> keyPosition;
    QString key;
    for (qsizetype i = from; i < to;) {
        qsizetype width = 1;
        const char32_t c = codePointAt(text, i, width);
        position.push_back(i);
        keyPosition.push_back(key.size());
        const char32_t s = table_.simplified(c);
        key += QString::fromUcs4(&s, 1);
        i += width;
    }
    position.push_back(to);
    keyPosition.push_back(key.size());
    const qsizetype n = static_cast<qsizetype>(position.size()) - 1;

    // A phrase costs log(total / (weight + 1)), which is at most log(total) for weight 0.
    // unknownCost is log(total) + 20, so an unknown character always costs more than any listed
    // phrase.
    const double total = table_.totalWeight() + 1.0;
    // A character the table lacks is kept without a reading, at a cost above any listed character.
    const double unknownCost = std::log(total) + 20.0;
    std::vector<double> best(n + 1, std::numeric_limits<double>::infinity());
    std::vector<qsizetype> back(n + 1, 0);
    std::vector<QStringView> reading(n + 1);
    best[0] = 0;
    // best[i] is the cheapest cost of covering the first i code points, and back[j] is where the
    // last word ending at j starts. The single-character unknown step is always taken, so best[n]
    // is always finite.
    for (qsizetype i = 0; i < n; ++i) {
        if (!std::isfinite(best[i]))
            continue;
        if (best[i] + unknownCost < best[i + 1]) {
            best[i + 1] = best[i] + unknownCost;
            back[i + 1] = i;
            reading[i + 1] = QStringView();
        }
        // Phrase length is bounded in UTF-16 units of the key, the same measure as longestKey.
        for (qsizetype j = i + 1; j <= n && keyPosition[j] - keyPosition[i] <= table_.longestKey(); ++j) {
            PinyinTable::Entry entry;
            const QStringView phrase = QStringView(key).mid(keyPosition[i], keyPosition[j] - keyPosition[i]);
            if (!table_.find(phrase, entry))
                continue;
            // Fewer, frequent phrases win. With total 1000, one phrase of weight 99 costs log 10 ≈
            // 2.30. Two single characters of weight 9 cost 2 × log 100 ≈ 9.21.
            const double cost = best[i] + std::log(total / (entry.weight + 1.0));
            if (cost < best[j]) {
                best[j] = cost;
                back[j] = i;
                // The reading is a view into the table's reading string, valid as long as table_
                // is.
                reading[j] = entry.reading;
            }
        }
    }

    QList<PinyinWord> run;
    // Walking back from n yields the words last to first, so each word is prepended to restore
    // input order.
    for (qsizetype j = n; j > 0; j = back[j]) {
        const qsizetype i = back[j];
        PinyinWord word;
        word.start = position[i];
        word.length = position[j] - position[i];
        word.text = text.mid(word.start, word.length);
        if (!reading[j].isEmpty())
            word.syllables = reading[j].toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        run.prepend(word);
    }
    out += run;
}

QList<PinyinWord> PinyinEngine::words(const QString& text) const {
    QList<PinyinWord> out;
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype width = 1;
        const bool han = isHan(codePointAt(text, i, width));
        qsizetype end = i + width;
        // A run ends at the first code point whose Han status differs from the run's start.
        while (end < text.size() && isHan(codePointAt(text, end, width)) == han)
            end += width;
        if (han) {
            appendChinese(text, i, end, out);
        } else {
            PinyinWord word;
            word.start = i;
            word.length = end - i;
            word.text = text.mid(i, end - i);
            out << word;
        }
        i = end;
    }
    // Tone changes run after all runs are collected, so a word can look at the word that follows
    // it.
    applyToneChanges(out);
    return out;
}

// For example, "银行ok" gives "银行(yín háng)\r\nok".
QString PinyinEngine::pinyinText(const QString& text) const {
    QString result;
    for (const PinyinWord& word : words(text)) {
        if (word.hasReading())
            result += word.text + QLatin1Char('(') + word.marked() + QStringLiteral(")\r\n");
        else
            result += word.text;
    }
    return result;
}

} // namespace zk
