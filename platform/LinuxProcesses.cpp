#include "platform/LinuxPlatform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zk {

namespace {

// The program file of a process; the kernel marks one that was replaced or removed while running.
QString programPath(const QString& procDir) {
    QString path = QFile::symLinkTarget(procDir + QStringLiteral("/exe"));
    const QString deleted = QStringLiteral(" (deleted)");
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return path;
}

QString fileNamePart(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The program file's name; the first argument's when the image cannot be read. comm is no use: it is cut
// to 15 characters.
QStringList imageNames(const QString& procDir) {
    QStringList names;
    const QString image = programPath(procDir);
    if (!image.isEmpty())
        names << fileNamePart(image);
    QFile cmdline(procDir + QStringLiteral("/cmdline"));
    if (cmdline.open(QIODevice::ReadOnly)) {
        const QByteArray arguments = cmdline.read(4096);
        const QByteArray first = arguments.left(arguments.indexOf('\0'));
        if (!first.isEmpty())
            names << fileNamePart(QFile::decodeName(first));
    }
    return names;
}

std::vector<pid_t> ownProcessIds() {
    std::vector<pid_t> ids;
    const uid_t user = ::getuid();
    const pid_t self = ::getpid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const pid_t pid = entry.toInt(&numeric);
        if (!numeric || pid == self)
            continue;
        struct stat info {};
        const QByteArray path = QFile::encodeName(QStringLiteral("/proc/") + entry);
        if (::stat(path.constData(), &info) == 0 && info.st_uid == user)
            ids.push_back(pid);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

bool LinuxPlatform::killProcessByName(const QString& name) {
    const QString wanted = fileNamePart(name).toLower();
    if (wanted.isEmpty())
        return false;
    for (const pid_t pid : ownProcessIds()) {
        const QStringList names = imageNames(QStringLiteral("/proc/") + QString::number(pid));
        const bool matches = std::any_of(names.begin(), names.end(),
                                         [&](const QString& n) -> bool { return n.toLower() == wanted; });
        // A process that ended between the scan and the signal is no longer there to end; the next match is.
        if (matches && ::kill(pid, SIGKILL) == 0)
            return true;
    }
    return false;
}

QString LinuxPlatform::peerProgram(qintptr socketDescriptor) const {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.pid <= 0)
        return {};
    return programPath(QStringLiteral("/proc/") + QString::number(peer.pid));
}

} // namespace zk
