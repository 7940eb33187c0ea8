#pragma once

#include "base/Result.h"
#include "speech/model/SpeechSynth.h"

#include <QString>

namespace zk {

class PinyinEngine;

// Speech for a text of any length, made a stretch at a time as playback needs it: a pasted book neither
// stalls the window nor fills memory with hours of audio.
class SpeechQueue {
public:
    // Stretches end at a sentence or line end where one lies within this many UTF-16 units.
    static constexpr qsizetype stretchLength = 400;

    // Speaks `text` from position `from` at the speed slider's `rateStep`.
    SpeechQueue(const PinyinEngine& engine, QString text, qsizetype from, int rateStep);

    bool atEnd() const { return next_ >= text_.size(); }
    // The position where the next stretch starts.
    qsizetype position() const { return next_; }
    const QString& text() const { return text_; }

    // The audio of the next stretch; word positions refer to the whole text, times to the stretch's start.
    Result<SpeechAudio> next();

    // Where a stretch starting at `from` ends.
    static qsizetype stretchEnd(const QString& text, qsizetype from);

private:
    const PinyinEngine& engine_;
    QString text_;
    qsizetype next_;
    int rateStep_;
};

} // namespace zk
