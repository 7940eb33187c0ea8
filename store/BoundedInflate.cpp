#include "store/BoundedInflate.h"

#include <algorithm>
#include <zlib.h>

namespace zk {

namespace {

constexpr qint64 kFirstBuffer = 64 * 1024;
// zlib counts in 32-bit units; larger spans go in several calls.
constexpr qint64 kMaxCall = qint64(1) << 30;

} // namespace

InflateOutcome inflateBounded(QByteArrayView deflated, qint64 limit, QByteArray& out) {
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        return InflateOutcome::Damaged;
    }
    // One byte past the limit tells a stream that reaches the limit exactly from one that goes beyond it.
    const qint64 ceiling = limit + 1;
    out.resize(std::min(ceiling, kFirstBuffer));
    qint64 consumed = 0;
    qint64 produced = 0;
    InflateOutcome outcome = InflateOutcome::Complete;
    for (;;) {
        if (produced == out.size()) {
            if (out.size() >= ceiling) {
                outcome = InflateOutcome::BeyondLimit;
                break;
            }
            out.resize(std::min(ceiling, 2 * out.size()));
        }
        const qint64 in = std::min(deflated.size() - consumed, kMaxCall);
        const qint64 room = std::min(out.size() - produced, kMaxCall);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data() + consumed));
        stream.avail_in = static_cast<uInt>(in);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        stream.avail_out = static_cast<uInt>(room);
        const int code = inflate(&stream, Z_NO_FLUSH);
        consumed += in - stream.avail_in;
        produced += room - stream.avail_out;
        if (code == Z_STREAM_END) {
            if (consumed != deflated.size()) {
                outcome = InflateOutcome::Damaged;
            }
            break;
        }
        // Z_BUF_ERROR with room left means the input ended before the stream did.
        if (code != Z_OK) {
            outcome = InflateOutcome::Damaged;
            break;
        }
    }
    inflateEnd(&stream);
    if (outcome == InflateOutcome::Complete) {
        out.resize(produced);
    } else {
        out.clear();
    }
    return outcome;
}

} // namespace zk
