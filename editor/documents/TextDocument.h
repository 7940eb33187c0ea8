#pragma once

#include "base/Result.h"
#include "editor/Body.h"

#include <QByteArray>
#include <QString>

namespace zk {

// The text of an outside text file, in the encoding decodeUnknownText finds for it.
QString decodeTextDocument(const QByteArray& bytes);

// Whether the file's extension (any letter case) is one of the plain-text kinds taken in as text.
bool isPlainTextDocument(const QString& path);

// The whole content of the outside document at `path`. Errors, naming the file: it cannot be read, or it is
// too large to be a note.
Result<QByteArray> readDocumentBytes(const QString& path);

// A body holding `text`, one paragraph per line (any line end), all in text style 0 and paragraph style 0.
Body textBody(QString text);

} // namespace zk
