/*
 * Turns a stretch of text into runs for the Mandarin and English voices, together with pieces that
 * map fed characters back to positions in the source. A Chinese word is fed one numbered syllable
 * per character, each followed by a blank. Other text is fed one code point at a time through
 * readable. A new run starts whenever the voice changes.
 */
#include "speech/model/SpeechScript.h"

#include "speech/model/PinyinEngine.h"

#include <QChar>
#include <algorithm>

namespace zk {

namespace {

// Latin letters are taken as those below U+0250, which covers the Latin blocks.
bool hasLatinLetter(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x250 && c.isLetter(); });
}

// What the voices read for a character outside a Chinese word: Chinese punctuation becomes its ASCII
// counterpart so that it still makes a pause; anything the voices would spell out by name (emoji, symbols,
// characters without a reading) becomes a blank.
char32_t readable(char32_t c) {
    switch (c) {
    case U'，':
    case U'、':
        return U',';
    case U'。':
        return U'.';
    case U'！':
        return U'!';
    case U'？':
        return U'?';
    case U'；':
        return U';';
    case U'：':
        return U':';
    default:
        break;
    }
    // Letters, digits, punctuation and blanks below U+0250 pass unchanged.
    if (c < 0x250 && (QChar::isLetterOrNumber(c) || QChar::isPunct(c) || c == U' '))
        return c;
    if (c >= 0xFF10 && c <= 0xFF5A && QChar::isLetterOrNumber(c))
        return c - 0xFEE0; // full-width letters and digits
    return U' ';
}

class ScriptWriter {
public:
    explicit ScriptWriter(SpeechScript& script) : script_(script) {}

    // Fed lengths are counted in code points, not UTF-16 units; "yin2 " adds a piece of length 5.
    // The count restarts at each new run.
    void add(SpeechScript::Voice voice, const QString& fed, qsizetype sourceStart, qsizetype sourceLength) {
        if (script_.runs.isEmpty() || script_.runs.back().voice != voice) {
            script_.runs.append(SpeechScript::Run{voice, {}, {}});
            fedLength_ = 0;
        }
        SpeechScript::Run& run = script_.runs.back();
        const qsizetype length = fed.toUcs4().size();
        run.pieces.append({fedLength_, length, sourceStart, sourceLength});
        run.text += fed;
        fedLength_ += length;
    }

    SpeechScript::Voice currentVoice() const {
        return script_.runs.isEmpty() ? SpeechScript::Voice::Mandarin : script_.runs.back().voice;
    }

private:
    SpeechScript& script_;
    qsizetype fedLength_ = 0;
};

} // namespace

bool SpeechScript::Run::sourceRange(qsizetype position, qsizetype length, qsizetype& start,
                                    qsizetype& end) const {
    // Gives the last piece whose fedStart is at or before the fed index, or end() when it lies
    // before the first piece.
    auto pieceAt = [this](qsizetype fed) {
        auto it = std::upper_bound(pieces.begin(), pieces.end(), fed,
                                   [](qsizetype value, const Piece& p) { return value < p.fedStart; });
        return it == pieces.begin() ? pieces.end() : std::prev(it);
    };
    // position is one-based, and a length of 0 is treated as 1.
    if (pieces.isEmpty() || position < 1)
        return false;
    const auto first = pieceAt(position - 1);
    const auto last = pieceAt(position - 1 + std::max<qsizetype>(length, 1) - 1);
    if (first == pieces.end() || last == pieces.end())
        return false;
    start = first->sourceStart;
    end = last->sourceStart + last->sourceLength;
    return true;
}

SpeechScript SpeechScript::build(const PinyinEngine& engine, const QString& text, qsizetype from,
                                 qsizetype to) {
    SpeechScript script;
    ScriptWriter writer(script);
    for (const PinyinWord& word : engine.words(text.mid(from, to - from))) {
        const qsizetype wordStart = from + word.start;
        if (word.hasReading()) {
            qsizetype at = wordStart;
            for (const QString& syllable : word.syllables) {
                // Each syllable covers one code point, two UTF-16 units for a surrogate pair.
                const qsizetype width = QChar::isHighSurrogate(text[at].unicode()) ? 2 : 1;
                writer.add(Voice::Mandarin, syllable + QLatin1Char(' '), at, width);
                at += width;
            }
            continue;
        }
        // Text without Latin letters, such as digits or punctuation, stays with the current voice,
        // which is Mandarin at the start.
        const Voice voice = hasLatinLetter(word.text) ? Voice::English : writer.currentVoice();
        qsizetype at = wordStart;
        for (const char32_t c : word.text.toUcs4()) {
            const qsizetype width = QChar::requiresSurrogates(c) ? 2 : 1;
            const char32_t fed = readable(c);
            writer.add(voice, QString::fromUcs4(&fed, 1), at, width);
            at += width;
        }
    }
    return script;
}

} // namespace zk
