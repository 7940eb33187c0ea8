// Builds the companion's pinyin table from the phrase table of the terra pinyin input schema (Traditional
// keys, tone-numbered readings, usage weights), the Unihan readings and our own override list.
//
//   makepinyintable <terra table.txt> <Unihan_Readings.txt> <overrides.txt> <output>
//
// The output is UTF-8 text (see speech/model/PinyinTable.h for the format). Keys are converted to Simplified
// with ICU, one character at a time through the same map that the companion applies to its input, so that
// Traditional input finds the same entries.
#include <QFile>
#include <QHash>
#include <QMap>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace {

struct Readings {
    QMap<QString, double> weights; // reading → summed weight
    QString first;                 // the first reading listed wins a tie
};

QStringList readLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

QString toQString(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

QList<char32_t> codePoints(const QString& text) {
    QList<char32_t> points;
    for (const char32_t c : text.toUcs4())
        points << c;
    return points;
}

// Unihan writes readings with tone marks ("xíng"); the table uses tone numbers ("xing2").
QString toneNumbered(const QString& marked) {
    const QString decomposed = marked.normalized(QString::NormalizationForm_D);
    QString plain;
    int tone = 5;
    for (const QChar c : decomposed) {
        switch (c.unicode()) {
        case 0x0304:
            tone = 1;
            break;
        case 0x0301:
            tone = 2;
            break;
        case 0x030C:
            tone = 3;
            break;
        case 0x0300:
            tone = 4;
            break;
        case 0x0308:
            if (!plain.isEmpty() && plain.back() == QLatin1Char('u'))
                plain.back() = QLatin1Char('v');
            break;
        default:
            plain += c.toLower();
        }
    }
    return plain + QString::number(tone);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: makepinyintable <terra table> <Unihan readings> <overrides> <output>\n");
        return 2;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> toSimplified(
        icu::Transliterator::createInstance("Hant-Hans", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) {
        std::fprintf(stderr, "ICU has no Hant-Hans transliterator\n");
        return 1;
    }

    // Pass 1: every single character of the table gets its Simplified form, if that is one character.
    const QStringList table = readLines(QString::fromLocal8Bit(argv[1]));
    QHash<char32_t, char32_t> variants;
    auto simplified = [&](char32_t c) -> char32_t {
        const auto known = variants.constFind(c);
        if (known != variants.constEnd())
            return known.value();
        icu::UnicodeString text(static_cast<UChar32>(c));
        toSimplified->transliterate(text);
        const QList<char32_t> result = codePoints(toQString(text));
        const char32_t mapped = result.size() == 1 ? result.front() : c;
        variants.insert(c, mapped);
        return mapped;
    };
    auto simplifiedKey = [&](const QString& text) {
        QString key;
        for (const char32_t c : text.toUcs4()) {
            const char32_t s = simplified(c);
            key += QString::fromUcs4(&s, 1);
        }
        return key;
    };

    QHash<QString, Readings> entries;
    for (const QString& line : table) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 2)
            continue;
        const QString key = simplifiedKey(fields[0]);
        const QString reading = fields[1].trimmed();
        if (reading.split(QLatin1Char(' ')).size() != codePoints(key).size())
            continue;
        const double weight = fields.size() > 2 ? fields[2].toDouble() : 0.0;
        Readings& readings = entries[key];
        if (readings.first.isEmpty())
            readings.first = reading;
        readings.weights[reading] += weight;
    }

    // Characters the table lacks (rare and extension characters) take their first Unihan reading.
    for (const QString& line : readLines(QString::fromLocal8Bit(argv[2]))) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() != 3 || fields[1] != QLatin1String("kMandarin") ||
            !fields[0].startsWith(QLatin1String("U+")))
            continue;
        bool ok = false;
        const char32_t c = static_cast<char32_t>(fields[0].mid(2).toUInt(&ok, 16));
        if (!ok)
            continue;
        const char32_t s = simplified(c);
        const QString key = QString::fromUcs4(&s, 1);
        if (entries.contains(key))
            continue;
        Readings& readings = entries[key];
        readings.first = toneNumbered(fields[2].split(QLatin1Char(' ')).front());
        readings.weights[readings.first] = 0;
    }

    // Our corrections replace every reading the table lists for a key and keep its weight.
    for (const QString& line : readLines(QString::fromLocal8Bit(argv[3]))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 2)
            continue;
        const QString key = simplifiedKey(fields[0]);
        Readings& readings = entries[key];
        double total = 0;
        for (const double w : readings.weights)
            total += w;
        readings.weights.clear();
        readings.first = fields[1].trimmed();
        // A phrase the table lacks needs some weight to win over reading its characters one by one.
        readings.weights[readings.first] = std::max(total, 1000.0);
    }

    QStringList keys = entries.keys();
    std::sort(keys.begin(), keys.end());

    QSaveFile out(QString::fromLocal8Bit(argv[4]));
    if (!out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", argv[4]);
        return 1;
    }
    QTextStream stream(&out);
    stream << "# ZelkorSpeech pinyin table 1\n";
    QList<char32_t> traditional = variants.keys();
    std::sort(traditional.begin(), traditional.end());
    for (const char32_t t : traditional) {
        const char32_t s = variants.value(t);
        if (s != t)
            stream << "V\t" << QString::fromUcs4(&t, 1) << '\t' << QString::fromUcs4(&s, 1) << '\n';
    }
    for (const QString& key : keys) {
        const Readings& readings = entries.value(key);
        QString best = readings.first;
        double total = 0;
        for (auto it = readings.weights.cbegin(); it != readings.weights.cend(); ++it) {
            total += it.value();
            if (it.value() > readings.weights.value(best))
                best = it.key();
        }
        stream << "P\t" << key << '\t' << best << '\t' << qRound64(total) << '\n';
    }
    stream.flush();
    if (!out.commit()) {
        std::fprintf(stderr, "cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}
