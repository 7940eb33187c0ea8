#pragma once

#include "base/Result.h"
#include "editor/Body.h"

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace zk {

class DocumentConverters;

// The form a note is saved out in: plain text, rich text, a web page, or a converter's export format (by its
// index in DocumentConverters::exports()).
struct DocumentTarget {
    enum class Kind { Text, RichText, WebPage, Converted };
    Kind kind = Kind::Text;
    qsizetype exportIndex = -1; // Converted only
};

// The text of a document as a plain-text file holds it: UTF-8 without a byte order mark, one line per
// paragraph, each ended by "\n"; a table row is one line whose cells are separated by tabs, a list item
// starts with its marker, indented two blanks a level; pictures and other objects leave nothing.
QByteArray plainTextFileOf(const QTextDocument& document);

// Saves `document` to `path` in the form `target` names. Pictures whose resources are our picture keys take
// their bytes from `pictures`. The file is replaced only when the whole document was written. Errors name
// the file.
Status saveDocumentAs(const QTextDocument& document, const PictureMap& pictures, const QString& path,
                      const DocumentTarget& target, const DocumentConverters& converters);

} // namespace zk
