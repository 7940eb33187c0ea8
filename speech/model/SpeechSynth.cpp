/*
 * Turns a SpeechScript into 16-bit PCM in memory, with the time and source range of each spoken
 * word, using espeak-ng in synchronous mode. The engine starts once per process, and the output
 * callback is registered at that moment. For each run, synthesize selects the voice and rate, then
 * points the file-scope `collecting` pointer at a local Collector for exactly the span of
 * espeak_Synth, so the callback's samples and word events land there. Each event's character
 * position is mapped back to the source through Run::sourceRange, and the run's audio is appended
 * with its times shifted past the audio before it. Because that pointer is a single global, calls
 * must not overlap.
 */
#include "speech/model/SpeechSynth.h"

#include <algorithm>
#include <cmath>
#include <espeak-ng/speak_lib.h>

namespace zk {

qint64 SpeechAudio::durationMs() const {
    // Each sample is 2 bytes. For example, 44100 bytes at 22050 Hz is 22050 samples, which is 1000
    // ms. The division truncates to whole milliseconds, and sampleRate must not be zero.
    return static_cast<qint64>(pcm.size() / 2) * 1000 / sampleRate;
}

void SpeechAudio::append(const SpeechAudio& more) {
    // Taken before the samples are added, so each appended word's time is measured from the end of
    // the audio already held.
    const qint64 offset = durationMs();
    for (SpokenWord word : more.words) {
        word.ms += offset;
        words.append(word);
    }
    pcm += more.pcm;
}

namespace {

// What one espeak_Synth call produced; the callback has no user pointer of its own that survives every
// event, so the run being synthesised is reached through this.
struct Collector {
    QByteArray pcm;
    QList<espeak_EVENT> words;
};
Collector* collecting = nullptr;

// Returning 0 lets synthesis go on. With no collector set it returns 1, which espeak-ng takes as a
// request to stop.
int collect(short* samples, int count, espeak_EVENT* events) {
    if (collecting == nullptr)
        return 1;
    if (samples != nullptr && count > 0)
        collecting->pcm.append(reinterpret_cast<const char*>(samples), count * 2);
    // The event array ends with a LIST_TERMINATED entry. Only word events are kept; all other
    // event types are skipped.
    for (; events != nullptr && events->type != espeakEVENT_LIST_TERMINATED; ++events) {
        if (events->type == espeakEVENT_WORD)
            collecting->words.append(*events);
    }
    return 0;
}

// espeak-ng starts once per process; its sample rate, or 0 when it cannot start (data files missing).
int startEspeak() {
    // The static's initialiser runs only once, so a failed start (0) is cached and never retried.
    static const int rate = [] {
        const int r = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
        if (r > 0)
            espeak_SetSynthCallback(collect);
        return std::max(r, 0);
    }();
    return rate;
}

} // namespace

int SpeechSynth::wordsPerMinute(int rateStep) {
    // 0 gives 175 wpm, and each step multiplies the speed by 1.1. For example, step 1 gives 192.5,
    // which rounds to 193. Step 10 gives 453.9, which rounds to 454 and is clamped to 450. Step
    // −10 gives 67.5, which rounds to 67 and is raised to 80.
    const int step = std::clamp(rateStep, -10, 10);
    return std::clamp(static_cast<int>(std::lround(175.0 * std::pow(1.1, step))), 80, 450);
}

Result<SpeechAudio> SpeechSynth::synthesize(const SpeechScript& script, int rateStep) {
    const int sampleRate = startEspeak();
    if (sampleRate == 0)
        return Result<SpeechAudio>::fail(QStringLiteral(
            "The speech synthesiser espeak-ng cannot start: its voice data is not installed."));
    SpeechAudio audio;
    audio.sampleRate = sampleRate;
    for (const SpeechScript::Run& run : script.runs) {
        const char* voice = run.voice == SpeechScript::Voice::Mandarin ? mandarinVoice : englishVoice;
        if (espeak_SetVoiceByName(voice) != EE_OK)
            return Result<SpeechAudio>::fail(
                QStringLiteral("The espeak-ng voice \"%1\" is not installed.").arg(QLatin1String(voice)));
        // Set again for every run, after its voice has been selected.
        espeak_SetParameter(espeakRATE, wordsPerMinute(rateStep), 0);

        Collector collector;
        // Cleared right after the call, before any failure return, so the callback never keeps the
        // address of a finished local.
        collecting = &collector;
        const QByteArray utf8 = run.text.toUtf8();
        // The length includes the terminating null. With POS_CHARACTER, each event's text_position
        // counts characters, which is why a Piece's fed positions are counted in code points.
        const espeak_ERROR result = espeak_Synth(utf8.constData(), static_cast<size_t>(utf8.size()) + 1, 0,
                                                 POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
        collecting = nullptr;
        if (result != EE_OK)
            return Result<SpeechAudio>::fail(QStringLiteral("espeak-ng could not read the text."));

        SpeechAudio part;
        part.sampleRate = sampleRate;
        part.pcm = collector.pcm;
        for (const espeak_EVENT& event : collector.words) {
            SpokenWord word;
            // The time within this run's audio; append() later offsets it by the audio that came
            // before.
            word.ms = event.audio_position;
            // A word whose characters fall outside every piece gets no SpokenWord.
            if (run.sourceRange(event.text_position, event.length, word.start, word.end))
                part.words.append(word);
        }
        // Any failure in a later run returns an error, and all audio gathered so far is discarded.
        audio.append(part);
    }
    return audio;
}

} // namespace zk
