#include "platform/LinuxPlatform.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace zk {

namespace {

// Only real programs are started directly: on some mounts every file carries the execute bit, and a
// document must still go to its application rather than be run.
bool isProgram(const QFileInfo& info) {
    if (!info.isFile() || !info.isExecutable())
        return false;
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    return head == QByteArrayLiteral("\x7f"
                                     "ELF") ||
           head.startsWith("#!");
}

bool hasDefaultApplication(const QString& mimeType) {
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty())
        return false;
    QProcess process;
    process.start(query, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitCode() == 0 && !process.readAllStandardOutput().trimmed().isEmpty();
}

int openWithDesktop(const QString& target, const QString& mimeType) {
    if (!hasDefaultApplication(mimeType))
        return ShellNoAssociation;
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return ShellNoAssociation;
    return QProcess::startDetached(opener, {target}) ? ShellOk : ShellStartFailed;
}

} // namespace

int LinuxPlatform::openWithShell(const QString& file, const QString& parameters) {
    if (file.isEmpty())
        return ShellFileNotFound;
    const QUrl url(file);
    // A one-letter scheme is a Windows drive ("C:"), not a URL; an existing file named like "note:1.txt" is a
    // file.
    if (url.isValid() && url.scheme().size() > 1 && url.scheme() != QStringLiteral("file") &&
        !QFileInfo::exists(file))
        return openWithDesktop(file, QStringLiteral("x-scheme-handler/") + url.scheme().toLower());

    const QFileInfo info(url.scheme() == QStringLiteral("file") ? url.toLocalFile() : file);
    if (!info.exists())
        return ShellFileNotFound;
    if (isProgram(info)) {
        const bool started =
            QProcess::startDetached(info.absoluteFilePath(), QProcess::splitCommand(parameters));
        return started ? ShellOk : ShellStartFailed;
    }
    const QString mimeType = QMimeDatabase().mimeTypeForFile(info).name();
    return openWithDesktop(info.absoluteFilePath(), mimeType);
}

} // namespace zk
