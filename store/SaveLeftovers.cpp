#include "store/SaveLeftovers.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace zk {

bool isSaveLeftover(const QString& fileName) {
    // Store and note files end in ".SKK", the search cache in ".cache".
    static const QRegularExpression pattern(QStringLiteral("^.+\\.(skk|cache)\\.[A-Za-z0-9]{6}$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(fileName).hasMatch();
}

QStringList saveLeftovers(const QString& dataDir) {
    const QDir folder(dataDir);
    QStringList found;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (isSaveLeftover(name))
            found.append(folder.filePath(name));
    }
    return found;
}

QList<Error> removeSaveLeftovers(const QString& dataDir) {
    QList<Error> failures;
    for (const QString& path : saveLeftovers(dataDir)) {
        QFile file(path);
        if (!file.remove())
            failures.append(Error{QStringLiteral("A temporary file left by a save that was cut short could "
                                                 "not be removed: %1.")
                                      .arg(file.errorString()),
                                  path});
    }
    return failures;
}

} // namespace zk
