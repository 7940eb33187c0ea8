#pragma once

#include "base/Result.h"
#include "speech/model/SpeechScript.h"

#include <QByteArray>
#include <QList>

namespace zk {

// A word as it is spoken: when in the audio, and which characters of the source text it stands for.
struct SpokenWord {
    qint64 ms = 0;
    qsizetype start = 0;
    qsizetype end = 0; // exclusive, in UTF-16 units
};

// Synthesised speech held in memory: 16-bit signed little-endian mono samples.
struct SpeechAudio {
    QByteArray pcm;
    int sampleRate = 22050;
    QList<SpokenWord> words; // in the order spoken

    qint64 durationMs() const;
    void append(const SpeechAudio& more);
};

// Speech through the espeak-ng library, synthesised into memory (about a thousand times faster than it is
// spoken), so that playback can pause, resume and follow the words without a speech service. espeak-ng keeps
// one state per process: use this from one thread only.
class SpeechSynth {
public:
    static constexpr const char* mandarinVoice = "cmn-latn-pinyin";
    static constexpr const char* englishVoice = "en";

    // The speed slider's position (−10..10) as words per minute; 0 is the voices' normal speed.
    static int wordsPerMinute(int rateStep);

    // Fails with the reason the user needs (the synthesiser or a voice is missing), without any audio.
    static Result<SpeechAudio> synthesize(const SpeechScript& script, int rateStep);
};

} // namespace zk
