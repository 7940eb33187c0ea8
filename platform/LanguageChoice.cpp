#include "platform/Platform.h"

#include <QLocale>

namespace zk {

QString languageSuffix(LanguageFile file) {
    switch (file) {
    case LanguageFile::Simplified:
        return QStringLiteral("GB");
    case LanguageFile::Traditional:
        return QStringLiteral("BG5");
    case LanguageFile::English:
        break;
    }
    return QStringLiteral("EN");
}

LanguageFile languageFileForLocale(const QString& localeName) {
    if (localeName.trimmed().isEmpty())
        return LanguageFile::English;
    // QLocale fills in the likely script from the territory ("zh_TW" is Hant, "zh_SG" is Hans), and an
    // explicit script wins over the territory, which is what a user who asked for "zh-Hans-HK" expects.
    const QLocale locale(localeName);
    if (locale.language() != QLocale::Chinese)
        return LanguageFile::English;
    if (locale.script() == QLocale::TraditionalHanScript)
        return LanguageFile::Traditional;
    if (locale.script() == QLocale::SimplifiedHanScript)
        return LanguageFile::Simplified;
    switch (locale.territory()) {
    case QLocale::Taiwan:
    case QLocale::HongKong:
    case QLocale::Macao:
        return LanguageFile::Traditional;
    default:
        return LanguageFile::Simplified;
    }
}

} // namespace zk
