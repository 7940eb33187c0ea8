#include "speech/model/PinyinSyllable.h"

namespace zk {

int syllableTone(QStringView numbered) {
    if (numbered.isEmpty())
        return 0;
    const QChar last = numbered.back();
    return last >= QLatin1Char('1') && last <= QLatin1Char('5') ? last.unicode() - '0' : 0;
}

QString withTone(QStringView numbered, int tone) {
    QStringView base = numbered;
    if (syllableTone(numbered) != 0)
        base.chop(1);
    return base.toString() + QString::number(tone);
}

QString toneMarked(QStringView numbered) {
    const int tone = syllableTone(numbered);
    QString base = (tone != 0 ? numbered.chopped(1) : numbered).toString();
    base.replace(QLatin1Char('v'), QChar(0x00FC));
    if (tone == 0 || tone == 5)
        return base;

    // The mark goes on "a" or "e" when present, on the "o" of "ou", otherwise on the last vowel; syllables
    // without a vowel ("m", "n", "ng") carry it on their first letter.
    auto isVowel = [](QChar c) {
        return c == QLatin1Char('a') || c == QLatin1Char('e') || c == QLatin1Char('i') ||
               c == QLatin1Char('o') || c == QLatin1Char('u') || c == QChar(0x00FC);
    };
    qsizetype at = base.indexOf(QLatin1Char('a'));
    if (at < 0)
        at = base.indexOf(QLatin1Char('e'));
    if (at < 0)
        at = base.indexOf(QLatin1String("ou"));
    if (at < 0) {
        for (qsizetype i = base.size() - 1; i >= 0; --i) {
            if (isVowel(base[i])) {
                at = i;
                break;
            }
        }
    }
    if (at < 0)
        at = 0;
    static const char16_t marks[] = {0x0304, 0x0301, 0x030C, 0x0300};
    base.insert(at + 1, QChar(marks[tone - 1]));
    return base.normalized(QString::NormalizationForm_C);
}

} // namespace zk
