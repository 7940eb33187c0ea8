/*
 * Keeps the typed-text histories of the combo boxes as key names in settings sections, newest
 * first, one key with an empty value per entry. TypedHistories reads and adds either through the
 * file or through an in-memory session copy, and moves the histories from file to session when
 * keeping them in the file is turned off.
 */
#include "common/SettingsHistory.h"

#include <algorithm>

namespace zk {

namespace {

// Puts the entry of `text` at the top of `box`; false when it is empty or already there.
bool prependTo(QStringList& box, const QString& text) {
    // Entries are stored trimmed and lower-cased, so " Foo" and "foo" count as one.
    const QString entry = text.trimmed().toLower();
    if (entry.isEmpty() || box.contains(entry, Qt::CaseInsensitive))
        return false;
    box.prepend(entry);
    return true;
}

} // namespace

QStringList readHistory(const IniDocument& doc, const QString& section) {
    QStringList texts;
    // Two texts that differ only after an "=" come back as the same key; the box shows it once.
    for (const QString& key : doc.keys(section)) {
        // Empty names come from entry lines without "=" and are skipped.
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
    if (!prependTo(box, text))
        return {};
    return settings.update([&](IniDocument& doc) -> bool {
        doc.removeSection(section);
        // The whole section is rewritten from the box in its order, at most historyLimit entries,
        // so the newest entry is first in the file too.
        for (const QString& item : box.first(std::min<qsizetype>(box.size(), historyLimit)))
            doc.setValue(section, item, QString());
        return true;
    });
}

TypedHistories::TypedHistories(SettingsFile settings) : settings_(std::move(settings)) {}

QStringList TypedHistories::sections() {
    return {QStringLiteral("ComboBoxSS"), QStringLiteral("ComboBoxFind"), QStringLiteral("ComboBoxRep")};
}

Status TypedHistories::erase(const SettingsFile& settings) {
    return settings.update([](IniDocument& doc) -> bool {
        bool changed = false;
        for (const QString& section : sections()) {
            // changed is true when any of the sections existed, so the file is left untouched when
            // none did.
            changed = doc.hasSection(section) || changed;
            doc.removeSection(section);
        }
        return changed;
    });
}

Status TypedHistories::keepInFile(bool kept) {
    // Turning it off while already off erases the file sections again, for entries that reached
    // the file since.
    if (kept == keptInFile_)
        return kept ? Status() : erase(settings_);
    keptInFile_ = kept;
    if (kept) {
        // Switching on drops the session copy without writing it to the file.
        session_.clear();
        return {};
    }
    // Switching off copies what the file holds into the session first, so the boxes keep their
    // entries after the file sections are erased.
    for (const QString& section : sections())
        session_.insert(section, readHistory(settings_, section));
    return erase(settings_);
}

QStringList TypedHistories::read(const QString& section) const {
    return keptInFile_ ? readHistory(settings_, section) : session_.value(section);
}

Status TypedHistories::add(const QString& section, QStringList& box, const QString& text) {
    if (keptInFile_)
        return addToHistory(settings_, section, box, text);
    if (prependTo(box, text))
        session_.insert(section, box);
    return {};
}

} // namespace zk
