/*
 * Runs a throwaway pulseaudio server as a child process, serving it on a unix socket in a
 * temporary folder that also stands in for its home, runtime and config folders. start() launches
 * the server, waits for the socket file, then exports PULSE_SERVER. The destructor kills a server
 * that is still running.
 */
#include "NullSink.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

namespace zk::test {

// The kill comes before the members go, and dir_ is declared first, so it is destroyed last and
// its folder is removed only after the server has exited.
NullSink::~NullSink() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

QString NullSink::server() const {
    return QStringLiteral("unix:") + dir_.filePath(QStringLiteral("native"));
}

bool NullSink::start() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (program.isEmpty() || !dir_.isValid())
        return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir_.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.path());
    process_.setProcessEnvironment(env);
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(QProcess::nullDevice());
    process_.start(program, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                             QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disable-shm=yes"),
                             QStringLiteral("-L"), QStringLiteral("module-null-sink"), QStringLiteral("-L"),
                             QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") +
                                 dir_.filePath(QStringLiteral("native"))});
    if (!process_.waitForStarted(5000))
        return false;
    const QDeadlineTimer deadline(10000);
    // Polls every 50 ms for at most 10 seconds until the socket file appears. A server that exits
    // meanwhile fails at once instead of waiting out the deadline.
    while (!QFileInfo::exists(dir_.filePath(QStringLiteral("native")))) {
        if (deadline.hasExpired() || process_.state() == QProcess::NotRunning)
            return false;
        QThread::msleep(50);
    }
    qputenv("PULSE_SERVER", server().toUtf8());
    return true;
}

} // namespace zk::test
