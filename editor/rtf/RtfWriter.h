#pragma once

#include "base/Result.h"
#include "editor/Body.h"

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace zk {

// Writes what a QTextDocument shows as rich text (RTF 1.9 subset, 7-bit ASCII, every other character as
// \uN with a "?" stand-in): fonts, colours, bold, italic, underline, strike-out, sizes, super- and
// subscript, background colours, paragraphs with alignment, indents, spacing, line spacing and page breaks,
// horizontal lines (an empty paragraph with a bottom border), PNG and JPEG pictures with their shown size,
// links as HYPERLINK fields whose target is the link's tag, lists (bulleted and numbered, nested by the
// list's indent) as RTF lists with their marker also written as text for readers that know no lists, and
// check-points as bookmarks. docs/formats.md lists the words written.
class RtfWriter {
public:
    // The RTF of `document`. A picture whose resource names one of our picture keys is written with its bytes
    // from `pictures` when they are PNG or JPEG; any other picture is written as PNG from its image.
    static QByteArray write(const QTextDocument& document, const PictureMap& pictures = {});

    // The RTF of a note body, through a document filled from it. Needs a QGuiApplication (fonts).
    static QByteArray writeBody(const Body& body, const PictureMap& pictures);

    // Writes the RTF of `document` to `path`, replacing the file only when the whole text was written.
    // Errors name the file.
    static Status writeFile(const QString& path, const QTextDocument& document,
                            const PictureMap& pictures = {});
};

} // namespace zk
