#pragma once

#include "base/Result.h"
#include "editor/Body.h"

#include <QByteArray>
#include <QString>

namespace zk {

// The text of an outside text file: UTF-16 or UTF-8 with a byte order mark, UTF-8, or, when the bytes are not
// UTF-8, GB18030 or Big5, whichever the bytes look like. Bytes neither encoding reads are shown as GB18030
// with replacement characters rather than refused.
QString decodeTextDocument(const QByteArray& bytes);

// Whether the file's extension (any letter case) is one of the plain-text kinds taken in as text.
bool isPlainTextDocument(const QString& path);

// A body holding the text file at `path`, one paragraph per line, all in text style 0 and paragraph style 0.
// Errors, naming the file: it cannot be read, or it is not of a plain-text kind.
Result<Body> loadTextDocument(const QString& path);

} // namespace zk
