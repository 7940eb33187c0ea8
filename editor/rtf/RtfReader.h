#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QTextDocument;

namespace zk {

// Reads rich text (RTF) into a QTextDocument, replacing what the document held. Understood: fonts and their
// character sets (\ansicpg, \fcharset; \uN with \ucN), colours, bold, italic, underline, strike-out, sizes,
// the associated properties of high-ANSI and double-byte runs (\ab, \ai, \aul, \af, \afs after \hich or
// \dbch), super- and subscript, hidden text (left out), paragraphs with alignment, indents, spacing and page
// breaks, tabs and line breaks, tables (\intbl paragraphs, \cell and \row, column widths from \cellx,
// header rows from \trhdr) as QTextTables whose cells keep their paragraphs, PNG and JPEG pictures (image
// resources holding the picture's own bytes), HYPERLINK fields (anchors), lists (\listtable with \ls and
// \ilvl, the older \pnlvlblt, or a bullet and a tab typed before the text) as lists whose level is the
// list's indent less one, bulleted or numbered in decimal, letters or roman numerals, and bookmarks as
// check-points. Items numbered in other ways keep their number as text. Other destinations are skipped.
//
// Damaged input is read as far as it goes: braces that do not balance are forgiven. Errors: the bytes are not
// RTF, or groups nest deeper than kDeepestGroup (refused rather than followed, so hostile nesting costs
// neither stack nor memory). `problems` receives what was left out, such as pictures of unsupported kinds.
//
// Windows metafile pictures (\emfblip, \wmetafile) are shown when `convert` turns them into PNG bytes;
// without it, or when it gives nothing, they are left out and named in `problems`.
class RtfReader {
public:
    static constexpr int kDeepestGroup = 1000;
    // The bytes of a picture of the kind "wmf" or "emf" as PNG, or nothing.
    using PictureConversion =
        std::function<std::optional<QByteArray>(const QByteArray& bytes, const QByteArray& kind)>;

    static Status read(const QByteArray& rtf, QTextDocument& document, QStringList* problems = nullptr,
                       const PictureConversion& convert = {});

    // As read(), from a file. Errors also name the file: it cannot be read or is too large for a note.
    static Status readFile(const QString& path, QTextDocument& document, QStringList* problems = nullptr,
                           const PictureConversion& convert = {});

    // True when `bytes` begin like an RTF file ("{\rtf", blanks allowed before).
    static bool looksLikeRtf(const QByteArray& bytes);
};

} // namespace zk
