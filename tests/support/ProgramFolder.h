#pragma once

#include "common/AppPaths.h"

#include <QString>
#include <QTemporaryDir>

namespace zk::test {

// The source tree the tests were built from; ZK_SOURCE_DIR, when set, points to another copy.
QString sourceDir();
// The program folder the build fills: programs, language files, word list, pictures.
QString builtProgramDir();

// A program folder of its own in a temporary place, gone with the object. It starts empty; a test copies in
// what it needs from the built program folder.
class ProgramFolder {
public:
    bool isValid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& relative) const { return dir_.filePath(relative); }
    const AppPaths& paths() const { return paths_; }

    // Copies a file of the built program folder (path relative to it) to the same place here.
    bool copyFromBuild(const QString& relative) const;
    // Copies a folder of the built program folder with everything in it.
    bool copyFolderFromBuild(const QString& relative) const;

    // Where the programs started here keep their locks and sockets: a folder inside, open to this user only.
    QString runtimeDir() const { return dir_.filePath(QStringLiteral("run")); }
    // What the note program needs to start: the word list (the library's keys come from it), the English
    // language file, the default background picture and the runtime folder.
    bool prepareForWindow() const;

private:
    QTemporaryDir dir_;
    AppPaths paths_{dir_.path()};
};

} // namespace zk::test
