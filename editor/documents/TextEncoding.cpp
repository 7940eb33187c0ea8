#include "editor/documents/TextEncoding.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <bitset>
#include <optional>
#include <unicode/ucnv.h>

namespace zk {

namespace {

// The ICU converters behind our names. Windows' code pages are the ones files are written in: GBK with the
// euro sign at 0x80, Big5 with its euro sign and the extra characters Windows added.
const char* icuName(const QByteArray& encoding) {
    static const QHash<QByteArray, const char*> names = {
        {"UTF-8", "UTF-8"},     {"UTF-16LE", "UTF-16LE"},    {"UTF-16BE", "UTF-16BE"},
        {"GB18030", "gb18030"}, {"GBK", "windows-936-2000"}, {"Big5", "windows-950-2000"},
    };
    const auto found = names.constFind(encoding);
    return found == names.constEnd() ? nullptr : found.value();
}

// The bytes in the ICU converter `name`: strictly (nothing when a byte sequence is not of that encoding) or
// with replacement characters.
std::optional<QString> convert(const char* name, const QByteArray& bytes, bool strict) {
    UErrorCode status = U_ZERO_ERROR;
    icu::LocalUConverterPointer converter(ucnv_open(name, &status));
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    if (strict) {
        ucnv_setToUCallBack(converter.getAlias(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                            &status);
    }
    // No encoding here takes fewer bytes than UTF-16 code units it gives.
    QString text(bytes.size() + 1, Qt::Uninitialized);
    const int32_t length = ucnv_toUChars(converter.getAlias(), reinterpret_cast<UChar*>(text.data()),
                                         static_cast<int32_t>(text.size()), bytes.constData(),
                                         static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    text.resize(length);
    return text;
}

using CharacterSet = std::bitset<0x10000>;

// The characters of the byte pairs lead × trail in the ICU converter `name`.
void addPairs(CharacterSet& set, const char* name, int leadFrom, int leadTo,
              std::initializer_list<std::pair<int, int>> trails) {
    UErrorCode status = U_ZERO_ERROR;
    icu::LocalUConverterPointer converter(ucnv_open(name, &status));
    ucnv_setToUCallBack(converter.getAlias(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status)) {
        return;
    }
    for (int lead = leadFrom; lead <= leadTo; ++lead) {
        for (const auto& [from, to] : trails) {
            for (int trail = from; trail <= to; ++trail) {
                const char pair[] = {static_cast<char>(lead), static_cast<char>(trail)};
                UChar decoded[4];
                status = U_ZERO_ERROR;
                const int32_t length = ucnv_toUChars(converter.getAlias(), decoded, 4, pair, 2, &status);
                if (U_SUCCESS(status) && length == 1) {
                    set.set(decoded[0]);
                }
            }
        }
    }
}

// The Chinese characters each character set holds as its common ones: GB2312's (rows 0xB0 to 0xF7) for
// GB18030 and GBK, Big5's first level (0xA440 to 0xC67E) for Big5. Text read in the wrong one of the two
// turns into the rare characters of the other.
const CharacterSet& commonSimplified() {
    static const CharacterSet set = [] {
        CharacterSet s;
        addPairs(s, "gb18030", 0xB0, 0xF7, {{0xA1, 0xFE}});
        return s;
    }();
    return set;
}

const CharacterSet& commonTraditional() {
    static const CharacterSet set = [] {
        CharacterSet s;
        addPairs(s, "windows-950-2000", 0xA4, 0xC6, {{0x40, 0x7E}, {0xA1, 0xFE}});
        return s;
    }();
    return set;
}

bool isHanzi(char16_t c) {
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF);
}

// Characters a Chinese text holds besides its Chinese ones: Latin, Greek and Cyrillic letters, punctuation,
// symbols, kana, full-width forms.
bool isOrdinary(char16_t c) {
    return (c >= 0x20 && c < 0x7F) || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' ||
           (c >= 0xA0 && c <= 0x52F) || (c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x33FF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Characters no real text holds: control characters, private use, replacement characters.
bool isImpossible(char16_t c) {
    const bool layout = c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
    return (c < 0x20 && !layout) || (c >= 0x7F && c <= 0x9F) || (c >= 0xE000 && c <= 0xF8FF) || c == 0xFFFD ||
           c == 0xFFFF;
}

struct Candidate {
    QByteArray encoding;
    QString text;
    qsizetype impossible = 0;
    qsizetype foreign = 0; // letters of scripts a Chinese text rarely holds (Hangul, Thai, ...)
    qsizetype hanzi = 0;
    qsizetype common = 0;
    qsizetype total = 0;

    bool isGb() const { return encoding == "GB18030" || encoding == "GBK"; }
    double commonShare() const { return hanzi > 0 ? double(common) / double(hanzi) : 1.0; }
    double foreignShare() const { return total > 0 ? double(foreign) / double(total) : 0.0; }
    // GB18030 and GBK win a near tie: the text reads as Simplified Chinese.
    double rank() const { return commonShare() + (isGb() ? 0.05 : 0.0); }
};

Candidate scored(QByteArray encoding, QString text) {
    Candidate c{std::move(encoding), std::move(text)};
    const bool gb = c.isGb();
    const bool big5 = c.encoding == "Big5";
    const QString& t = c.text;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t u = t.at(i).unicode();
        ++c.total;
        if (QChar::isHighSurrogate(u) && i + 1 < t.size() && QChar::isLowSurrogate(t.at(i + 1).unicode())) {
            ++i; // the supplementary planes: CJK Extension B and on, emoji
        } else if (isHanzi(u)) {
            ++c.hanzi;
            const bool simplified = commonSimplified().test(u);
            const bool traditional = commonTraditional().test(u);
            if ((gb && simplified) || (big5 && traditional) ||
                (!gb && !big5 && (simplified || traditional))) {
                ++c.common;
            }
        } else if (isImpossible(u) || QChar::isSurrogate(u)) {
            ++c.impossible;
        } else if (!isOrdinary(u)) {
            ++c.foreign;
        }
    }
    return c;
}

// How far apart the common shares of two readings must be for the better one to be trusted.
constexpr double kClearLead = 0.25;
// A reading with more of its characters in foreign scripts than this is no Chinese text.
constexpr double kMostForeign = 0.2;
// Fewer Chinese characters than this prove nothing about the character set.
constexpr qsizetype kFewestTelling = 3;
// A Simplified reading this good is taken even when Big5 reads as well: the files here mostly are.
constexpr double kReadsAsSimplified = 0.9;

} // namespace

DecodedText decodeUnknownText(const QByteArray& bytes) {
    static constexpr struct {
        const char mark[4];
        qsizetype length;
        const char* encoding;
    } kMarks[] = {{"\xEF\xBB\xBF", 3, "UTF-8"}, {"\xFF\xFE", 2, "UTF-16LE"}, {"\xFE\xFF", 2, "UTF-16BE"}};
    for (const auto& m : kMarks) {
        if (bytes.startsWith(QByteArrayView(m.mark, m.length))) {
            const QByteArray encoding(m.encoding);
            const QByteArray rest = bytes.mid(m.length);
            const std::optional<QString> strict = convert(icuName(encoding), rest, true);
            return {strict ? *strict : decodeTextAs(rest, encoding), encoding, {}, strict.has_value()};
        }
    }
    // Text holding NUL bytes is UTF-16 or no text at all, even when those bytes are valid UTF-8.
    const bool holdsNul = bytes.contains('\0');
    if (!holdsNul) {
        if (std::optional<QString> utf8 = convert("UTF-8", bytes, true)) {
            return {std::move(*utf8), "UTF-8", {}, true};
        }
    }
    QList<QByteArray> tried = {"GB18030", "Big5"};
    if (bytes.size() % 2 == 0) {
        tried += {"UTF-16LE", "UTF-16BE"};
    }
    if (holdsNul) {
        tried.append("UTF-8");
    }
    QList<Candidate> readings;
    for (const QByteArray& encoding : std::as_const(tried)) {
        std::optional<QString> text = convert(icuName(encoding), bytes, true);
        if (!text && encoding == "GB18030") {
            // GB18030 has no single byte 0x80; Windows' GBK reads it as the euro sign.
            text = convert(icuName("GBK"), bytes, true);
            if (text) {
                readings.append(scored("GBK", std::move(*text)));
            }
            continue;
        }
        if (text) {
            readings.append(scored(encoding, std::move(*text)));
        }
    }
    // A reading with characters no text holds loses to any without.
    const bool somePossible = std::any_of(readings.cbegin(), readings.cend(), [](const Candidate& c) {
        return c.impossible == 0 && c.foreignShare() <= kMostForeign;
    });
    if (somePossible) {
        readings.removeIf(
            [](const Candidate& c) { return c.impossible > 0 || c.foreignShare() > kMostForeign; });
    }
    if (readings.isEmpty()) {
        // No encoding reads every byte: the one that loses the fewest characters, with the loss reported.
        DecodedText best;
        qsizetype fewestLost = -1;
        for (const QByteArray& encoding : {QByteArray("GBK"), QByteArray("Big5"), QByteArray("UTF-8")}) {
            const QString text = decodeTextAs(bytes, encoding);
            const qsizetype lost = text.count(QChar(0xFFFD)) + text.count(QChar(0x1A));
            if (fewestLost < 0 || lost < fewestLost) {
                fewestLost = lost;
                best = {text, encoding, {}, false};
            }
        }
        return best;
    }
    std::stable_sort(readings.begin(), readings.end(),
                     [](const Candidate& a, const Candidate& b) { return a.rank() > b.rank(); });
    const Candidate& best = readings.first();
    DecodedText decoded{best.text, best.encoding, {}, somePossible};
    const bool preferred =
        best.isGb() && best.commonShare() >= kReadsAsSimplified && best.hanzi >= kFewestTelling;
    for (qsizetype i = 1; i < readings.size(); ++i) {
        const Candidate& other = readings.at(i);
        const bool close =
            other.commonShare() >= best.commonShare() - kClearLead || best.hanzi < kFewestTelling;
        if (close && !preferred) {
            decoded.rivals.append(other.encoding);
        }
    }
    return decoded;
}

QString decodeTextAs(const QByteArray& bytes, const QByteArray& encoding) {
    const char* name = icuName(encoding);
    std::optional<QString> text = convert(name ? name : encoding.constData(), bytes, false);
    return text ? *text : QString::fromUtf8(bytes);
}

bool isKnownEncoding(const QByteArray& encoding) {
    if (icuName(encoding)) {
        return true;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::LocalUConverterPointer converter(ucnv_open(encoding.constData(), &status));
    return U_SUCCESS(status);
}

QList<QByteArray> chineseTextEncodings() {
    return {"GB18030", "GBK", "Big5", "UTF-8", "UTF-16LE", "UTF-16BE"};
}

QString describeGuess(const DecodedText& decoded) {
    const QString name = QString::fromLatin1(decoded.encoding);
    if (!decoded.clean) {
        return QStringLiteral("%1, with the bytes it cannot read replaced").arg(name);
    }
    if (decoded.rivals.isEmpty()) {
        return name;
    }
    QStringList rivals;
    for (const QByteArray& rival : decoded.rivals) {
        rivals.append(QString::fromLatin1(rival));
    }
    return QStringLiteral("%1 (a guess; %2 would also read it)").arg(name, rivals.join(QStringLiteral(", ")));
}

} // namespace zk
