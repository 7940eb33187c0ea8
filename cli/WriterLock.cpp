#include "cli/WriterLock.h"

#include "platform/Platform.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLockFile>
#include <QThread>

namespace zk::cli {

namespace {

// The note program's single-instance lock.
const QString kNoteProgramLock = QStringLiteral("ZelkorNoteBook2012A");
constexpr int kPatienceMs = 15000;
constexpr int kRetryMs = 50;

// Whether the lock is held by another zelkor command rather than by the note program. A holder that cannot be
// identified counts as the note program: refusing is the safe answer.
bool HeldByThisTool(const QString& path) {
    qint64 pid = 0;
    QString host;
    QString application;
    return QLockFile(path).getLockInfo(&pid, &host, &application) &&
           application == QCoreApplication::applicationName();
}

} // namespace

WriterLock::WriterLock() : lock_(kNoteProgramLock, systemPlatform()) {}

Status WriterLock::acquire() {
    const QDeadlineTimer patience(kPatienceMs);
    while (!lock_.tryLock()) {
        if (!HeldByThisTool(lock_.filePath())) {
            return Status::fail(
                QStringLiteral("The note program is running; close it before changing the library "
                               "from the command line."),
                lock_.filePath());
        }
        if (patience.hasExpired()) {
            return Status::fail(QStringLiteral("Another zelkor command kept the library busy for too long."),
                                lock_.filePath());
        }
        QThread::msleep(kRetryMs);
    }
    return {};
}

} // namespace zk::cli
