#pragma once

#include <QProcess>
#include <QTemporaryDir>

namespace zk::test {

// A private PulseAudio server whose only output is a null sink, so playback runs as on a real sound device
// without making a sound. start() points this process (and the processes it starts) at it through
// PULSE_SERVER; false when PulseAudio is missing or does not come up.
class NullSink {
public:
    ~NullSink();
    bool start();
    QString server() const;

private:
    QTemporaryDir dir_;
    QProcess process_;
};

} // namespace zk::test
