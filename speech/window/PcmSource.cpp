/*
 * A sequential read-only QIODevice over a growing buffer. append() adds samples and signals
 * readyRead, and readData() hands them out from readPos_ onward. Writes are refused.
 */
#include "speech/window/PcmSource.h"

#include <algorithm>
#include <cstring>

namespace zk {

PcmSource::PcmSource(QObject* parent) : QIODevice(parent) {}

void PcmSource::append(const QByteArray& pcm) {
    // The buffer is compacted only after more than 1 MiB has been read, so a full copy does not
    // happen on every append.
    if (readPos_ > 1024 * 1024) {
        buffer_.remove(0, readPos_);
        readPos_ = 0;
    }
    buffer_ += pcm;
    Q_EMIT readyRead();
}

qint64 PcmSource::bytesAvailable() const {
    return pending() + QIODevice::bytesAvailable();
}

qint64 PcmSource::readData(char* data, qint64 maxSize) {
    // Reads never return more than is pending, and return 0 when everything has been read.
    const qint64 n = std::min(maxSize, pending());
    std::memcpy(data, buffer_.constData() + readPos_, static_cast<size_t>(n));
    readPos_ += n;
    return n;
}

qint64 PcmSource::writeData(const char*, qint64) {
    return -1;
}

} // namespace zk
