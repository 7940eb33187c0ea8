#include "platform/LibraryLock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zk {

namespace {

constexpr int kRetryMs = 50;
// The description a holder writes is a few short lines; more is not one of ours.
constexpr qsizetype kDescriptionLimit = 4096;

// Open file description locks (not classic record locks): one process may hold and test several without one
// close releasing another's lock, and a test with F_OFD_GETLK takes nothing.
struct flock wholeFile(short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 0;
    return range;
}

QString errnoText() {
    return qt_error_string(errno);
}

LockHolder readHolder(int fd) {
    QByteArray text(kDescriptionLimit, '\0');
    const ssize_t got = ::pread(fd, text.data(), static_cast<size_t>(text.size()), 0);
    text.truncate(got > 0 ? got : 0);
    LockHolder holder;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0)
            continue;
        const QByteArray key = line.left(equals);
        const QString value = QString::fromUtf8(line.mid(equals + 1));
        if (key == "program")
            holder.program = value;
        else if (key == "pid")
            holder.pid = value.toLongLong();
        else if (key == "host")
            holder.host = value;
        else if (key == "hold")
            holder.brief = value == QLatin1String("brief");
    }
    return holder;
}

bool sameFile(int fd, const QString& path) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

} // namespace

QString LockHolder::describe() const {
    QString text = program.isEmpty() ? QStringLiteral("another program") : program;
    if (pid > 0)
        text += QStringLiteral(" (process %1").arg(pid) +
                (host.isEmpty() || host == QSysInfo::machineHostName() ? QString()
                                                                       : QStringLiteral(" on ") + host) +
                QLatin1Char(')');
    return text;
}

LibraryLock::LibraryLock(QString dataDir) : dataDir_(std::move(dataDir)) {}

LibraryLock::~LibraryLock() {
    release();
}

QString LibraryLock::filePath() const {
    return QDir(dataDir_).filePath(fileName());
}

Result<bool> LibraryLock::acquire(Hold hold, int patienceMs) {
    if (isLocked())
        return true;
    if (!QFileInfo(dataDir_).isDir())
        return Result<bool>::fail(QStringLiteral("There is no library here: its data folder is missing."),
                                  dataDir_);
    const QDeadlineTimer patience(patienceMs);
    while (true) {
        Result<bool> taken = tryOnce(hold);
        if (!taken || taken.value())
            return taken;
        // A holder that has not written its description yet is most likely a moment from doing so.
        const bool worthWaiting = holder_.brief || holder_.program.isEmpty();
        if (!worthWaiting || patience.hasExpired())
            return false;
        QThread::msleep(kRetryMs);
    }
}

Result<bool> LibraryLock::tryOnce(Hold hold) {
    const QString path = filePath();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return Result<bool>::fail(
            QStringLiteral("The library's lock file could not be opened: %1.").arg(errnoText()), path);
    struct flock range = wholeFile(F_WRLCK);
    if (::fcntl(fd, F_OFD_SETLK, &range) != 0) {
        const int failure = errno;
        if (failure == EAGAIN || failure == EACCES) {
            holder_ = readHolder(fd);
            ::close(fd);
            return false;
        }
        ::close(fd);
        errno = failure;
        return Result<bool>::fail(
            QStringLiteral("The library cannot be locked against a second writer: %1.").arg(errnoText()),
            path);
    }
    // The holder before may have removed the file between our open and our lock: the lock then guards a
    // file nobody else will find, and the try starts again on the file now at the path.
    if (!sameFile(fd, path)) {
        ::close(fd);
        return tryOnce(hold);
    }
    fd_ = fd;
    describeSelf(hold);
    return true;
}

void LibraryLock::describeSelf(Hold hold) const {
    const QByteArray text = "program=" + QCoreApplication::applicationName().toUtf8() +
                            "\npid=" + QByteArray::number(QCoreApplication::applicationPid()) +
                            "\nhost=" + QSysInfo::machineHostName().toUtf8() +
                            "\nhold=" + (hold == Hold::Brief ? "brief" : "lasting") + '\n';
    // The description only helps a refused writer say who holds the library; the lock holds without it.
    if (::ftruncate(fd_, 0) == 0)
        (void)::pwrite(fd_, text.constData(), static_cast<size_t>(text.size()), 0);
}

void LibraryLock::release() {
    if (fd_ < 0)
        return;
    // Removed while still held, so no writer can lock this file after we let go and believe it holds the
    // library while another locks a new file at the path. Only our own file: when the data folder was
    // exchanged under us (a library merged in by a sync), the file at the path is another holder's.
    if (sameFile(fd_, filePath()))
        ::unlink(QFile::encodeName(filePath()).constData());
    ::close(fd_);
    fd_ = -1;
}

std::optional<LockHolder> LibraryLock::currentHolder(const QString& dataDir) {
    const int fd =
        ::open(QFile::encodeName(QDir(dataDir).filePath(fileName())).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct flock range = wholeFile(F_WRLCK);
    std::optional<LockHolder> holder;
    if (::fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK)
        holder = readHolder(fd);
    ::close(fd);
    return holder;
}

} // namespace zk
