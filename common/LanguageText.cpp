/*
 * Reads the language file and the banner file beside it without ever writing them; an empty path
 * gives an empty document at once, so no file is looked at.
 */
#include "common/LanguageText.h"

#include <algorithm>
#include <utility>

namespace zk {

LanguageText::LanguageText(QString languagePath) : path_(std::move(languagePath)) {}

// Example: "lang/zh.ini" gives "lang/zhLCD.ini"; a dot only in a folder name, as in "lang.d/zh",
// is no extension, so "LCD" is appended: "lang.d/zhLCD".
QString LanguageText::bannerPathFor(const QString& languagePath) {
    if (languagePath.isEmpty())
        return {};
    const qsizetype dot = languagePath.lastIndexOf(u'.');
    const qsizetype slash = std::max(languagePath.lastIndexOf(u'/'), languagePath.lastIndexOf(u'\\'));
    if (dot <= slash)
        return languagePath + QStringLiteral("LCD");
    return languagePath.left(dot) + QStringLiteral("LCD") + languagePath.mid(dot);
}

QString LanguageText::bannerPath() const {
    return bannerPathFor(path_);
}

Result<IniDocument> LanguageText::load() const {
    if (path_.isEmpty())
        return IniDocument();
    return IniDocument::load(path_);
}

Result<IniDocument> LanguageText::loadBanner() const {
    if (path_.isEmpty())
        return IniDocument();
    return IniDocument::load(bannerPath());
}

QString LanguageText::text(const QString& section, const QString& key) const {
    const Result<IniDocument> doc = load();
    // A file that fails to load gives the empty text, like a missing key.
    return doc ? doc->value(section, key) : QString();
}

} // namespace zk
