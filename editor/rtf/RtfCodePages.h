#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <map>

namespace zk {

// Code page numbers an RTF file names with \ansicpgN, \mac, \pc and \pca.
namespace RtfCodePage {
constexpr int kWestern = 1252;
constexpr int kMac = 10000;
constexpr int kPc = 437;
constexpr int kPca = 850;
// Bytes of fonts with the symbol character set are glyph numbers, not characters of a code page.
constexpr int kSymbol = -2;
} // namespace RtfCodePage

// The code page of a font's \fcharsetN; the document's code page for the ANSI and default sets and for
// sets that name none.
int codePageOfCharset(int charset, int documentCodePage);

// Turns the bytes of RTF text into characters by code page. Decoders are kept per code page; a code page
// nothing here knows is read as Western (1252), so text is shown, perhaps with wrong accents, never lost.
class RtfTextDecoder {
public:
    QString decode(int codePage, const QByteArray& bytes);

private:
    QStringDecoder& decoderFor(int codePage);

    std::map<int, QStringDecoder> decoders_;
};

} // namespace zk
