/*
 * Loads the phrase table and answers look-ups against it. load parses tab-separated V and P lines.
 * All keys are appended into one string and all readings into another, each record keeping its
 * offsets and lengths. The records are then sorted by key so that find can use a binary search.
 * simplified is a hash look-up with the character itself as the fallback.
 */
#include "speech/model/PinyinTable.h"

#include <QFile>
#include <algorithm>

namespace zk {

Result<PinyinTable> PinyinTable::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<PinyinTable>::fail(QStringLiteral("The pinyin table cannot be read."), path);
    const QByteArray bytes = file.readAll();

    PinyinTable table;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        const QByteArray line = QByteArray::fromRawData(bytes.constData() + start, end - start);
        start = end + 1;
        // Only lines with a tag byte, a tab right after it and at least four bytes are examined;
        // lines whose tag is neither V nor P, comments included, are ignored.
        if (line.size() < 4 || line[1] != '\t')
            continue;
        const QList<QByteArray> fields = line.mid(2).split('\t');
        if (line[0] == 'V' && fields.size() == 2) {
            const QList<uint> t = QString::fromUtf8(fields[0]).toUcs4();
            const QList<uint> s = QString::fromUtf8(fields[1]).toUcs4();
            // A variant is kept only when each side is exactly one code point.
            if (t.size() == 1 && s.size() == 1)
                table.variants_.insert(t.front(), s.front());
        } else if (line[0] == 'P' && fields.size() == 3) {
            const QString key = QString::fromUtf8(fields[0]);
            const QString reading = QString::fromUtf8(fields[1]);
            // Lengths are stored as quint16, so longer keys or readings are skipped, as are empty
            // keys.
            if (key.isEmpty() || key.size() > 0xFFFF || reading.size() > 0xFFFF)
                continue;
            // A weight that does not parse gives 0, and a negative weight is raised to 0, so
            // totalWeight_ never decreases.
            const float weight = std::max(0.0f, QString::fromUtf8(fields[2]).toFloat());
            // The offsets are the string lengths before this key and reading are appended.
            table.records_.push_back(
                {static_cast<quint32>(table.keys_.size()), static_cast<quint32>(table.readings_.size()),
                 static_cast<quint16>(key.size()), static_cast<quint16>(reading.size()), weight});
            table.keys_ += key;
            table.readings_ += reading;
            table.longestKey_ = std::max(table.longestKey_, static_cast<int>(key.size()));
            table.totalWeight_ += weight;
        }
    }
    if (table.records_.empty())
        return Result<PinyinTable>::fail(QStringLiteral("The pinyin table holds no phrase."), path);
    // The generator sorts, but a table edited by hand must not break the binary search.
    std::stable_sort(table.records_.begin(), table.records_.end(),
                     [&table](const Record& a, const Record& b) { return table.keyOf(a) < table.keyOf(b); });
    return table;
}

char32_t PinyinTable::simplified(char32_t c) const {
    return variants_.value(c, c);
}

bool PinyinTable::find(QStringView phrase, Entry& entry) const {
    // The comparison is the same UTF-16 ordering of keyOf used by the sort, which the binary
    // search requires.
    const auto it = std::lower_bound(records_.begin(), records_.end(), phrase,
                                     [this](const Record& r, QStringView key) { return keyOf(r) < key; });
    if (it == records_.end() || keyOf(*it) != phrase)
        return false;
    entry.reading = QStringView(readings_).mid(it->readingOffset, it->readingLength);
    entry.weight = it->weight;
    return true;
}

} // namespace zk
