#pragma once

#include <QSize>

namespace zk {

struct CaptureSettings;

// Pictures narrower or lower than this are never delivered.
inline constexpr int minimumPictureSide = 6;

// The size a captured picture of `size` is delivered at under the auto-zoom limits of `settings`: the width
// rule first, then the height rule on its result, each keeping the aspect ratio with truncating integer
// arithmetic. A picture within the enabled limits keeps its size.
QSize deliveredSize(QSize size, const CaptureSettings& settings);

} // namespace zk
