#pragma once

#include "base/Result.h"

#include <QString>

namespace zk::test {

// The text a crash-test writer saves as body `round` of generation `generation` into note `noteId`. Long
// enough (several kilobytes, Chinese and English) that a kill often lands inside the save.
QString crashBodyText(const QString& noteId, int generation, int round);

// The plain text of the body stored for `noteId` in the program folder `home`, read the way the editor reads
// it; an empty text for a note without a body. An error when the note file cannot be read or the body came
// back damaged.
Result<QString> storedBodyText(const QString& home, const QString& noteId);

// Saves `text` as the body of `noteId` in the program folder `home` through the editor's save path.
Status saveBodyText(const QString& home, const QString& noteId, const QString& text);

} // namespace zk::test
