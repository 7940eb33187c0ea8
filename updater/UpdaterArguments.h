#pragma once

#include <QString>
#include <QStringList>

namespace zk {

// The updater's command line. Online mode: language file name, version file address, note program file,
// running version, receiver name ("TZelkorNoteM"), window caption. Local mode: language file name, "1",
// note program file, package file.
struct UpdaterArguments {
    QString languageFile;
    QString addressOrLocalMark;
    QString programPath;
    QString versionOrPackage;
    QString receiverName;
    QString caption;

    // `arguments` without the program's own path; missing ones are empty.
    static UpdaterArguments parse(const QStringList& arguments);

    bool localMode() const { return addressOrLocalMark == QLatin1String("1"); }
    // The language file in the updater's own folder; only its file name is used, so the argument cannot
    // point elsewhere. Empty when no language file was named.
    QString languagePath(const QString& updaterDir) const;
};

} // namespace zk
