#pragma once

#include "speech/model/SpeechSynth.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

class QAudioSink;

namespace zk {

class PcmSource;
class PinyinEngine;
class SpeechQueue;

// Speaks a text through the default audio output: speech is synthesised into memory a stretch ahead of
// playback, so pausing and resuming keep the position, the volume applies at once, and the word being spoken
// is known at any time. A change of speed re-synthesises from the word being spoken.
class SpeechPlayer : public QObject {
    Q_OBJECT

public:
    enum class State { Idle, Playing, Paused };

    explicit SpeechPlayer(QObject* parent = nullptr);
    ~SpeechPlayer() override;

    // Starts speaking `text` from position `from`, stopping what was spoken before. Emits failed() and stays
    // idle when the synthesiser or the audio output is missing.
    void start(const PinyinEngine& engine, const QString& text, qsizetype from = 0);
    void pause();
    void resume();
    void stop();

    void setVolume(int percent); // 0..100
    void setRateStep(int step);  // −10..10
    State state() const { return state_; }
    // How much of the speech has been played, in ms from the start of this start().
    qint64 playedMs() const;

Q_SIGNALS:
    // The characters [start, end) of the text are being spoken.
    void wordSpoken(qsizetype start, qsizetype end);
    // Everything was spoken.
    void finished();
    // Speech cannot be played; `reason` says why in a sentence.
    void failed(const QString& reason);

private:
    void topUp();
    void follow();
    void onSinkState();
    void fail(const QString& reason);
    void release();

    std::unique_ptr<QAudioSink> sink_;
    std::unique_ptr<PcmSource> source_;
    std::unique_ptr<SpeechQueue> queue_;
    const PinyinEngine* engine_ = nullptr;
    QList<SpokenWord> words_; // of everything synthesised since start(), times from its start
    qint64 samples_ = 0;      // synthesised since start()
    int sampleRate_ = 22050;
    qsizetype lastWord_ = -1;
    qsizetype currentStart_ = 0;
    State state_ = State::Idle;
    int volume_ = 100;
    int rateStep_ = 0;
    bool rateChanged_ = false;
    QTimer timer_;
};

} // namespace zk
