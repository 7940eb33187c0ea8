/*
 * Fills a temporary program folder by copying files from the built program folder under the same
 * relative paths. The build and source folders come from compile-time definitions, and
 * ZK_SOURCE_DIR in the environment can replace the source folder.
 */
#include "tests/support/ProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace zk::test {

QString sourceDir() {
    return qEnvironmentVariable("ZK_SOURCE_DIR", QStringLiteral(ZK_TEST_SOURCE_DIR));
}

QString builtProgramDir() {
    return QStringLiteral(ZK_TEST_DIST_DIR);
}

bool ProgramFolder::copyFromBuild(const QString& relative) const {
    // The target's parent folders are made first because QFile::copy does not create them; the
    // copy also fails when the target already exists.
    const QString target = dir_.filePath(relative);
    return QDir().mkpath(QFileInfo(target).absolutePath()) &&
           QFile::copy(builtProgramDir() + QLatin1Char('/') + relative, target);
}

bool ProgramFolder::copyFolderFromBuild(const QString& relative) const {
    const QString from = builtProgramDir() + QLatin1Char('/') + relative;
    if (!QFileInfo(from).isDir())
        return false;
    // Walks every file in all subfolders, hidden ones included, and stops at the first failed
    // copy. Each path's part after `from` is added to `relative`: for relative Language, the file
    // Language/a/b.sek gives "/a/b.sek", so it becomes Language/a/b.sek.
    QDirIterator files(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        if (!copyFromBuild(relative + source.mid(from.size())))
            return false;
    }
    return true;
}

// The steps run in order and stop at the first failure; the runtime folder's permissions are
// narrowed to its owner before any file is copied.
bool ProgramFolder::prepareForWindow() const {
    return QDir().mkpath(runtimeDir()) &&
           QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) &&
           copyFromBuild(QStringLiteral("Language/ZelkorSystem/WDList/WDls.sek")) &&
           copyFromBuild(QStringLiteral("Language/ZelkorNoteBook_EN.SEK")) &&
           copyFromBuild(QStringLiteral("Language/Background/bj.jpg"));
}

} // namespace zk::test
