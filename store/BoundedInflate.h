#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace zk {

enum class InflateOutcome { Complete, BeyondLimit, Damaged };

// Inflates the raw deflate stream `deflated` into `out`, and stops as soon as more than `limit` bytes would
// come out. The output grows with what the stream really yields, never with a size it claims, so a small
// stream that would inflate to gigabytes costs at most `limit` bytes of memory and the time to reach it.
// Complete needs the stream's final block and nothing after it.
InflateOutcome inflateBounded(QByteArrayView deflated, qint64 limit, QByteArray& out);

} // namespace zk
