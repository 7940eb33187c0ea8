#pragma once

#include "base/Result.h"
#include "platform/DurableFile.h"

#include <QByteArray>
#include <QString>

namespace zk {

// Writes 16-bit mono speech to a WAV file as it is synthesised; the file appears only when finish() succeeds,
// so a failed or interrupted save leaves no half-written file.
class WavWriter {
public:
    WavWriter(const QString& path, int sampleRate);

    Status open();
    Status append(const QByteArray& pcm);
    Status finish();

private:
    QByteArray header() const;

    DurableFile file_;
    int sampleRate_;
    qint64 dataBytes_ = 0;
};

} // namespace zk
