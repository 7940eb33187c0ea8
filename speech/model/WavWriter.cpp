/*
 * Writes 16-bit mono PCM to a WAV through DurableFile. open() writes a 44-byte header whose sizes
 * are still 0. append() writes samples and adds to dataBytes_. finish() seeks back, rewrites the
 * header with the final sizes, and commits. The calls must come in the order open, append as often
 * as needed, then finish.
 */
#include "speech/model/WavWriter.h"

#include <QtEndian>
#include <limits>

namespace zk {

namespace {

void put32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void put16(QByteArray& out, quint16 value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

// A RIFF file counts its size in 32 bits.
constexpr qint64 largestData = std::numeric_limits<quint32>::max() - 36;

} // namespace

WavWriter::WavWriter(const QString& path, int sampleRate) : file_(path), sampleRate_(sampleRate) {}

QByteArray WavWriter::header() const {
    QByteArray out("RIFF");
    // The RIFF size counts everything after its own field: "WAVE" (4), the fmt chunk (24) and the
    // data chunk's header (8) make 36, plus the samples.
    put32(out, static_cast<quint32>(36 + dataBytes_));
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, static_cast<quint32>(sampleRate_));
    // Bytes per second are two per mono 16-bit sample: 22050 Hz gives 44100. The block alignment
    // (2) and bits per sample (16) follow.
    put32(out, static_cast<quint32>(sampleRate_ * 2));
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, static_cast<quint32>(dataBytes_));
    return out;
}

Status WavWriter::open() {
    if (Status opened = file_.open(); !opened)
        return opened;
    // The header is always 44 bytes, so any other count means the write failed.
    if (file_.device().write(header()) != 44)
        return Status::fail(
            QStringLiteral("The audio file cannot be written: %1.").arg(file_.device().errorString()),
            file_.path());
    return {};
}

Status WavWriter::append(const QByteArray& pcm) {
    // Checked before writing, so the size in the header can always hold what was written.
    if (dataBytes_ + pcm.size() > largestData)
        return Status::fail(QStringLiteral("The text is too long for one audio file."), file_.path());
    if (file_.device().write(pcm) != pcm.size())
        return Status::fail(
            QStringLiteral("The audio file cannot be written: %1.").arg(file_.device().errorString()),
            file_.path());
    dataBytes_ += pcm.size();
    return {};
}

Status WavWriter::finish() {
    // The header is rewritten in place at offset 0 with the final dataBytes_. Only after that is
    // the file committed.
    if (!file_.device().seek(0) || file_.device().write(header()) != 44)
        return Status::fail(
            QStringLiteral("The audio file cannot be written: %1.").arg(file_.device().errorString()),
            file_.path());
    return file_.commit();
}

} // namespace zk
