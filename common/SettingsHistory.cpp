#include "common/SettingsHistory.h"

namespace zk {

QStringList readHistory(const IniDocument& doc, const QString& section) {
    QStringList texts;
    for (const QString& key : doc.keys(section)) {
        if (!key.isEmpty())
            texts.append(key);
    }
    return texts;
}

QStringList readHistory(const SettingsFile& settings, const QString& section) {
    const Result<IniDocument> doc = settings.load();
    return doc ? readHistory(doc.value(), section) : QStringList();
}

Status AddToHistory(const SettingsFile& settings, const QString& section, QStringList& box,
                    const QString& text) {
    const QString entry = text.trimmed().toLower();
    if (entry.isEmpty() || box.contains(entry, Qt::CaseInsensitive))
        return {};
    box.prepend(entry);
    return settings.update([&](IniDocument& doc) -> bool {
        doc.removeSection(section);
        int stored = 0;
        for (const QString& item : std::as_const(box)) {
            if (stored == historyLimit)
                break;
            if (doc.setValue(section, item, QString()))
                ++stored;
        }
        return true;
    });
}

} // namespace zk
