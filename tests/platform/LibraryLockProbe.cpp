// Holds a library as the note program does: takes the lock of the data folder given and keeps it until it is
// killed. With "--child" it first starts a long-lived program, as the note program starts editors and the
// updater, and prints "child:<pid>". Prints "locked" once it holds the lock, "busy" when another writer does.
#include "platform/LibraryLock.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    zk::LibraryLock lock(arguments.value(0));
    const zk::Result<bool> taken = lock.acquire(zk::LibraryLock::Hold::Lasting);
    if (!taken || !taken.value()) {
        out << "busy" << Qt::endl;
        return 1;
    }
    if (arguments.contains(QStringLiteral("--child"))) {
        qint64 pid = 0;
        if (!QProcess::startDetached(QStringLiteral("sleep"), {QStringLiteral("60")}, QString(), &pid))
            return 2;
        out << "child:" << pid << Qt::endl;
    }
    out << "locked" << Qt::endl;
    return QCoreApplication::exec();
}
