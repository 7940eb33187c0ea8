/*
 * Turns RTF code page and charset numbers into text. codePageOfCharset maps a font's \fcharset to
 * a code page, and RtfTextDecoder::decode reads bytes in it. Symbol-font bytes go through
 * symbolGlyph one by one. Every other code page goes through a QStringDecoder that decoderFor
 * builds once and keeps in decoders_.
 */
#include "editor/rtf/RtfCodePages.h"

namespace zk {

namespace {

const char* encodingName(int codePage) {
    switch (codePage) {
    case 437:
        return "IBM437";
    case 850:
        return "IBM850";
    case 874:
        return "windows-874";
    case 932:
        return "windows-31j";
    case 936:
        // GB18030 reads every GBK byte sequence the same way and a few more.
        return "GB18030";
    case 949:
        return "windows-949";
    case 950:
        return "windows-950";
    case 1250:
    case 1251:
    case 1252:
    case 1253:
    case 1254:
    case 1255:
    case 1256:
    case 1257:
    case 1258:
        // No name is given here, so decoderFor builds "windows-" plus the number; 1251 reads as
        // windows-1251.
        return nullptr;
    case 10000:
        return "macintosh";
    case 20936:
        return "GB2312";
    case 54936:
        return "GB18030";
    case 65001:
        return "UTF-8";
    default:
        // Any code page not listed reads as Western.
        return "windows-1252";
    }
}

// The glyphs of the symbol font that documents use for list bullets and arrows, by glyph number.
QChar symbolGlyph(unsigned char byte) {
    switch (byte) {
    case 0xB7:
        return QChar(0x2022);
    case 0xA7:
        return QChar(0x25AA);
    case 0xAE:
        return QChar(0x2192);
    case 0xAC:
        return QChar(0x2190);
    case 0xD8:
        return QChar(0x00AC);
    default:
        // Unlisted glyphs below 0x80 keep their code; the rest show as a bullet.
        return QChar(byte < 0x80 ? byte : 0x2022);
    }
}

} // namespace

// Example: \fcharset134 gives 936, which encodingName reads as GB18030. \fcharset0 falls to the
// default and takes the document's code page.
int codePageOfCharset(int charset, int documentCodePage) {
    switch (charset) {
    case 2:
        return RtfCodePage::kSymbol;
    case 77:
        return RtfCodePage::kMac;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 255:
        return RtfCodePage::kPc;
    default:
        return documentCodePage;
    }
}

QString RtfTextDecoder::decode(int codePage, const QByteArray& bytes) {
    if (codePage == RtfCodePage::kSymbol) {
        QString text;
        text.reserve(bytes.size());
        for (const char byte : bytes) {
            text.append(symbolGlyph(static_cast<unsigned char>(byte)));
        }
        return text;
    }
    return decoderFor(codePage).decode(bytes);
}

QStringDecoder& RtfTextDecoder::decoderFor(int codePage) {
    auto found = decoders_.find(codePage);
    if (found != decoders_.end()) {
        return found->second;
    }
    const char* name = encodingName(codePage);
    const QByteArray windowsName = QByteArrayLiteral("windows-") + QByteArray::number(codePage);
    // Stateless means each decode call reads its bytes on their own, carrying nothing over from
    // the previous call.
    QStringDecoder decoder(name ? name : windowsName.constData(), QStringDecoder::Flag::Stateless);
    // A name the platform's codecs do not know also falls back to Western.
    if (!decoder.isValid()) {
        decoder = QStringDecoder("windows-1252", QStringDecoder::Flag::Stateless);
    }
    // The returned reference stays valid when later code pages are added, since std::map never
    // moves its nodes.
    return decoders_.emplace(codePage, std::move(decoder)).first->second;
}

} // namespace zk
