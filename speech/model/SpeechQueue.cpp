/*
 * Speaks a long text in stretches that end at natural breaks, building each stretch's audio only
 * when next is called. next advances the stored position first, then builds the stretch's script
 * and synthesizes it.
 */
#include "speech/model/SpeechQueue.h"

#include <QChar>
#include <algorithm>
#include <utility>

namespace zk {

// A start outside the text is clamped to 0 or to its length, so a start at or past the end leaves
// atEnd true.
SpeechQueue::SpeechQueue(const PinyinEngine& engine, QString text, qsizetype from, int rateStep)
    : engine_(engine), text_(std::move(text)), next_(std::clamp<qsizetype>(from, 0, text_.size())),
      rateStep_(rateStep) {}

// The search takes the last sentence end in the window, then the last pause, and otherwise cuts at
// the window's end. For example, from 0 in a 1000-unit text with "。" at 150 and 390, the result is
// 391. A mark at from itself is not searched, so a stretch is never empty.
qsizetype SpeechQueue::stretchEnd(const QString& text, qsizetype from) {
    const qsizetype limit = std::min(text.size(), from + stretchLength);
    if (limit == text.size())
        return limit;
    // Cutting inside a sentence would break a phrase or an English word in two.
    const QString sentenceEnds = QStringLiteral("\n。！？；.!?;");
    const QString pauses = QStringLiteral(" \t，、,：:");
    for (const QString& marks : {sentenceEnds, pauses}) {
        for (qsizetype i = limit - 1; i > from; --i) {
            if (marks.contains(text[i]))
                return i + 1;
        }
    }
    // A cut before a low surrogate moves back one unit to keep the surrogate pair together.
    return QChar::isLowSurrogate(text[limit].unicode()) ? limit - 1 : limit;
}

Result<SpeechAudio> SpeechQueue::next() {
    const qsizetype from = next_;
    // The position advances even when synthesis fails, so the next call goes on with the following
    // stretch.
    next_ = stretchEnd(text_, from);
    return SpeechSynth::synthesize(SpeechScript::build(engine_, text_, from, next_), rateStep_);
}

} // namespace zk
