#pragma once

#include "base/Result.h"

#include <QImage>

namespace zk {

// The emoticons that come with the program, drawn by it: six mouths by four pairs of eyes.
inline constexpr int kEmoticonCount = 24;
inline constexpr int kEmoticonSize = 48;

// Emoticon `index` (0 to kEmoticonCount - 1).
QImage drawEmoticon(int index);

// Writes the emoticons the folder lacks as "01.png" to "24.png", so the emoticon command always finds the set
// and a user's own pictures there stay. Fails with the folder or file that could not be written.
Status ensureEmoticons(const QString& folder);

} // namespace zk
