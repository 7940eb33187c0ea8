#include "store/SaveLeftovers.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace zk {

bool isSaveLeftover(const QString& fileName) {
    // Only after the names the store writes (an 18-digit id + ".SKK", the search cache), so that a file of
    // the user's own in the data folder is left alone unless it is named exactly like a temporary file of
    // ours.
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9]{18}\\.(SKK|SKV|trash)|ZelkorSearch\\.cache)\\.[A-Za-z0-9]{6}$"));
    return pattern.match(fileName).hasMatch();
}

QStringList saveLeftovers(const QString& dataDir) {
    QStringList found;
    // The histories and the trash keep their files in folders of their own.
    for (const QString& path :
         {dataDir, dataDir + QStringLiteral("ZelkorHistory/"), dataDir + QStringLiteral("ZelkorTrash/")}) {
        const QDir folder(path);
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
            if (isSaveLeftover(name))
                found.append(folder.filePath(name));
        }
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
