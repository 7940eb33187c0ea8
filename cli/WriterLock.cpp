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

enum class Holder { Unknown, ThisTool, NoteProgram };

// Who holds the lock. A lock file that is just being replaced reads as Unknown: the caller looks again.
Holder holderOf(const QString& path) {
    qint64 pid = 0;
    QString host;
    QString application;
    if (!QLockFile(path).getLockInfo(&pid, &host, &application)) {
        return Holder::Unknown;
    }
    return application == QCoreApplication::applicationName() ? Holder::ThisTool : Holder::NoteProgram;
}

} // namespace

WriterLock::WriterLock() : lock_(kNoteProgramLock, systemPlatform()) {}

Status WriterLock::acquire() {
    const QDeadlineTimer patience(kPatienceMs);
    while (!lock_.tryLock()) {
        if (holderOf(lock_.filePath()) == Holder::NoteProgram) {
            return Status::fail(
                QStringLiteral("The note program is running; close it before changing the library "
                               "from the command line."),
                lock_.filePath());
        }
        if (patience.hasExpired()) {
            return Status::fail(
                QStringLiteral("The library stayed busy: another zelkor command or the note program "
                               "holds its lock."),
                lock_.filePath());
        }
        QThread::msleep(kRetryMs);
    }
    return {};
}

} // namespace zk::cli
