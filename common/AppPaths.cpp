/*
 * Normalizes the program folder once and builds every library and settings path by appending a
 * fixed relative path to it.
 */
#include "common/AppPaths.h"

#include <QDir>
#include <utility>

namespace zk {

AppPaths::AppPaths(QString programDir) {
    // fromNativeSeparators turns backslashes into '/', and cleanPath folds '.' and '..' and drops
    // a trailing slash. For example, "C:\Notes\" becomes "C:/Notes" and then "C:/Notes/"; an empty
    // input becomes "./", and "/" stays "/" with no doubled separator.
    QString dir = QDir::cleanPath(QDir::fromNativeSeparators(std::move(programDir)));
    if (dir.isEmpty())
        dir = QStringLiteral(".");
    if (!dir.endsWith(u'/'))
        dir += u'/';
    dir_ = dir;
}

QString AppPaths::programDir() const {
    return dir_;
}

QString AppPaths::dataDir() const {
    return dir_ + QStringLiteral("ZelkorDate/");
}

QString AppPaths::languageDir() const {
    return dir_ + QStringLiteral("Language/");
}

QString AppPaths::systemDir() const {
    return languageDir() + QStringLiteral("ZelkorSystem/");
}

QString AppPaths::backgroundDir() const {
    return languageDir() + QStringLiteral("Background/");
}

QString AppPaths::libraryPath() const {
    return dataDir() + QStringLiteral("526914691112923008.SKK");
}

QString AppPaths::bookmarkPath() const {
    return dataDir() + QStringLiteral("516515621112912001.SKK");
}

QString AppPaths::diaryPath() const {
    return dataDir() + QStringLiteral("422334121157808002.SKK");
}

QString AppPaths::settingsPath() const {
    return systemDir() + QStringLiteral("SetWindows.SEK");
}

QString AppPaths::wordListPath() const {
    return systemDir() + QStringLiteral("WDList/WDls.sek");
}

// The id is appended as given, so "abc" gives dataDir() + "abc.SKK".
QString AppPaths::storeFile(const QString& id) const {
    return dataDir() + id + QStringLiteral(".SKK");
}

} // namespace zk
