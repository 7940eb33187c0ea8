#include "common/SettingsHistory.h"

#include <algorithm>

namespace zk {

QStringList readHistory(const IniDocument& doc, const QString& section) {
    QStringList texts;
    // Two texts that differ only after an "=" come back as the same key; the box shows it once.
    for (const QString& key : doc.keys(section)) {
        if (!key.isEmpty() && !texts.contains(key, Qt::CaseInsensitive))
            texts.append(key);
    }
    return texts;
}

QStringList readHistory(const SettingsFile& settings, const QString& section) {
    const Result<IniDocument> doc = settings.load();
    return doc ? readHistory(doc.value(), section) : QStringList();
}

Status addToHistory(const SettingsFile& settings, const QString& section, QStringList& box,
                    const QString& text) {
    const QString entry = text.trimmed().toLower();
    if (entry.isEmpty() || box.contains(entry, Qt::CaseInsensitive))
        return {};
    box.prepend(entry);
    return settings.update([&](IniDocument& doc) -> bool {
        doc.removeSection(section);
        for (const QString& item : box.first(std::min<qsizetype>(box.size(), historyLimit)))
            doc.setValue(section, item, QString());
        return true;
    });
}

} // namespace zk
