#pragma once

#include <QByteArray>
#include <QIODevice>

namespace zk {

// The audio sink's source: samples appended as speech is synthesised, read once by the sink. Samples already
// read are dropped so a long text does not pile up in memory.
class PcmSource : public QIODevice {
    Q_OBJECT

public:
    explicit PcmSource(QObject* parent = nullptr);

    void append(const QByteArray& pcm);
    // Bytes appended but not yet read by the sink.
    qint64 pending() const { return buffer_.size() - readPos_; }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    QByteArray buffer_;
    qint64 readPos_ = 0;
};

} // namespace zk
