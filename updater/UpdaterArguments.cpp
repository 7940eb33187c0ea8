/*
 * Splits the updater's command line into six positional fields and places the language file in the
 * updater's folder.
 */
#include "updater/UpdaterArguments.h"

#include <QDir>
#include <QFileInfo>

namespace zk {

UpdaterArguments UpdaterArguments::parse(const QStringList& arguments) {
    return {arguments.value(0), arguments.value(1), arguments.value(2),
            arguments.value(3), arguments.value(4), arguments.value(5)};
}

QString UpdaterArguments::languagePath(const QString& updaterDir) const {
    // Backslashes become slashes first, so QFileInfo also strips a Windows-style folder:
    // "a\b\x.lng" gives "x.lng".
    const QString name =
        QFileInfo(QString(languageFile).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    if (name.isEmpty())
        return {};
    return QDir(updaterDir).filePath(name);
}

} // namespace zk
