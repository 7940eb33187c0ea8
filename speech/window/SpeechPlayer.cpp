/*
 * Plays synthesised speech through the default audio output. A SpeechQueue yields PCM chunks with
 * word timings, topUp() appends them to a PcmSource that a QAudioSink pulls from, and a 40 ms
 * timer keeps synthesis up to 15 s ahead while follow() maps the sink's played time to the spoken
 * word. Word times share one timeline that begins at each start(), so release() resets samples,
 * words and sink together.
 */
#include "speech/window/SpeechPlayer.h"

#include "speech/model/SpeechQueue.h"
#include "speech/window/PcmSource.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <algorithm>

namespace zk {

namespace {

// Synthesis runs far ahead of playback; this much unplayed speech is kept ready.
constexpr qint64 aheadMs = 15000;

} // namespace

SpeechPlayer::SpeechPlayer(QObject* parent) : QObject(parent) {
    timer_.setInterval(40);
    connect(&timer_, &QTimer::timeout, this, [this]() -> void {
        topUp();
        follow();
    });
}

SpeechPlayer::~SpeechPlayer() {
    release();
}

void SpeechPlayer::start(const PinyinEngine& engine, const QString& text, qsizetype from) {
    // `text` can be the queue's own text (resume() and setRateStep() pass queue_->text()), and
    // release() destroys the queue, so it is copied first.
    const QString kept = text;
    release();
    engine_ = &engine;
    currentStart_ = from;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        fail(tr("No sound device is available, so the text cannot be read aloud."));
        return;
    }
    queue_ = std::make_unique<SpeechQueue>(engine, kept, from, rateStep_);
    source_ = std::make_unique<PcmSource>();
    source_->open(QIODevice::ReadOnly);
    // Synthesis runs before the sink exists: playedMs() is 0 then, so up to 15 s are prepared, and
    // sampleRate_ takes the synthesiser's rate before the audio format uses it.
    topUp();
    if (queue_ == nullptr)
        return; // synthesis failed and said why

    QAudioFormat format;
    format.setSampleRate(sampleRate_);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    sink_ = std::make_unique<QAudioSink>(device, format);
    sink_->setVolume(volume_ / 100.0);
    connect(sink_.get(), &QAudioSink::stateChanged, this, &SpeechPlayer::onSinkState);
    sink_->start(source_.get());
    if (sink_->error() != QAudio::NoError) {
        fail(tr("The sound device cannot play the speech."));
        return;
    }
    state_ = State::Playing;
    timer_.start();
}

void SpeechPlayer::pause() {
    if (state_ != State::Playing)
        return;
    sink_->suspend();
    state_ = State::Paused;
}

void SpeechPlayer::resume() {
    if (state_ != State::Paused)
        return;
    // A speed change made while paused re-synthesises from the last highlighted word instead of
    // resuming the suspended sink.
    if (rateChanged_) {
        start(*engine_, queue_->text(), currentStart_);
        return;
    }
    sink_->resume();
    state_ = State::Playing;
}

void SpeechPlayer::stop() {
    release();
}

void SpeechPlayer::setVolume(int percent) {
    volume_ = std::clamp(percent, 0, 100);
    if (sink_ != nullptr)
        sink_->setVolume(volume_ / 100.0);
}

void SpeechPlayer::setRateStep(int step) {
    if (step == rateStep_)
        return;
    rateStep_ = step;
    if (state_ == State::Playing)
        start(*engine_, queue_->text(), currentStart_);
    else if (state_ == State::Paused)
        rateChanged_ = true;
}

qint64 SpeechPlayer::playedMs() const {
    return sink_ != nullptr ? sink_->processedUSecs() / 1000 : 0;
}

void SpeechPlayer::topUp() {
    // At 22050 Hz, 441000 synthesised samples are 20000 ms; with 6000 ms played, 14000 ms are
    // ahead, under 15000, so another chunk is added.
    while (queue_ != nullptr && !queue_->atEnd() && samples_ * 1000 / sampleRate_ - playedMs() < aheadMs) {
        const Result<SpeechAudio> audio = queue_->next();
        if (!audio) {
            fail(audio.error().text());
            return;
        }
        sampleRate_ = audio->sampleRate;
        // A chunk's word times count from that chunk's start; adding the length of all earlier
        // chunks puts them on the timeline playedMs() measures.
        const qint64 offset = samples_ * 1000 / sampleRate_;
        for (SpokenWord word : audio->words) {
            word.ms += offset;
            words_.append(word);
        }
        samples_ += audio->pcm.size() / 2;
        source_->append(audio->pcm);
    }
}

void SpeechPlayer::follow() {
    const qint64 played = playedMs();
    // upper_bound finds the first word starting after the played time, and the one before it is
    // being spoken: with words at 0, 400 and 900 ms and 650 ms played, index 1.
    const auto next = std::upper_bound(words_.cbegin(), words_.cend(), played,
                                       [](qint64 ms, const SpokenWord& w) { return ms < w.ms; });
    const qsizetype index = next - words_.cbegin() - 1;
    // Index is -1 before the first word; lastWord_ keeps a word from being emitted on every tick.
    if (index < 0 || index == lastWord_)
        return;
    lastWord_ = index;
    currentStart_ = words_[index].start;
    Q_EMIT wordSpoken(words_[index].start, words_[index].end);
}

void SpeechPlayer::onSinkState() {
    if (sink_ == nullptr)
        return;
    // An underrun is not a failure; the end is taken only when the sink is idle, the queue is
    // exhausted and the source holds nothing unread.
    if (sink_->error() != QAudio::NoError && sink_->error() != QAudio::UnderrunError) {
        fail(tr("The sound device stopped playing the speech."));
        return;
    }
    if (sink_->state() == QAudio::IdleState && queue_->atEnd() && source_->pending() == 0) {
        release();
        Q_EMIT finished();
    }
}

void SpeechPlayer::fail(const QString& reason) {
    release();
    Q_EMIT failed(reason);
}

void SpeechPlayer::release() {
    timer_.stop();
    if (sink_ != nullptr) {
        // Disconnecting first keeps the state change from stop() out of onSinkState(); the sink
        // goes before the source it reads from.
        sink_->disconnect(this);
        sink_->stop();
        sink_.reset();
    }
    source_.reset();
    queue_.reset();
    words_.clear();
    samples_ = 0;
    lastWord_ = -1;
    rateChanged_ = false;
    state_ = State::Idle;
}

} // namespace zk
