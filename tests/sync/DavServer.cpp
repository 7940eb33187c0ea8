/*
 * Starts a WebDAV server as a child process and waits until its port accepts connections. Apache
 * or rclone is run with configuration kept in the temporary directory, serving its folder `root`.
 * A server that does not answer within 15 seconds leaves a reason in problem_ instead of throwing.
 * url() and storage() name the same folder `lib`, once over HTTP and once on disk.
 */
#include "DavServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <unistd.h>

namespace zk::test {

namespace {

// Listening on port 0 lets the system pick a free loopback port; the probe closes on return,
// leaving the port for the server.
int freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// True once something accepts a connection within 200 ms; used to poll for startup.
bool answers(int port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    return socket.waitForConnected(200);
}

} // namespace

DavServer::DavServer(Kind kind) : kind_(kind) {
    // Merged channels let the failure report below get both output streams in one readAll.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    port_ = freePort();
    const QString root = dir_.filePath(QStringLiteral("root"));
    QDir().mkpath(root);
    if (kind_ == Kind::Rclone) {
        // --config names a file inside the temporary directory rather than rclone's default config
        // file.
        process_.start(QStringLiteral("rclone"),
                       {QStringLiteral("serve"), QStringLiteral("webdav"), root, QStringLiteral("--addr"),
                        QStringLiteral("127.0.0.1:%1").arg(port_), QStringLiteral("--user"),
                        QString::fromLatin1(kUser), QStringLiteral("--pass"), QString::fromLatin1(kPassword),
                        QStringLiteral("--config"), dir_.filePath(QStringLiteral("rclone.conf"))});
    } else {
        QDir().mkpath(dir_.filePath(QStringLiteral("lock")));
        QProcess htpasswd;
        // -b takes the password from the command line and -c creates the users file that
        // AuthUserFile reads.
        htpasswd.start(QStringLiteral("htpasswd"),
                       {QStringLiteral("-bc"), dir_.filePath(QStringLiteral("users")),
                        QString::fromLatin1(kUser), QString::fromLatin1(kPassword)});
        htpasswd.waitForFinished();
        const QString modules = QStringLiteral("/usr/lib/apache2/modules/");
        QString conf;
        for (const char* module : {"mpm_event", "authz_core", "authn_core", "authn_file", "auth_basic",
                                   "authz_user", "dav", "dav_fs"}) {
            conf += QStringLiteral("LoadModule %1_module %2mod_%1.so\n")
                        .arg(QString::fromLatin1(module), modules);
        }
        // The first arg fills %1 with the port; the second fills %2 with the temporary directory
        // and %3 with the served root.
        conf += QStringLiteral(
                    "ServerName 127.0.0.1\nListen 127.0.0.1:%1\nPidFile %2/httpd.pid\nErrorLog %2/error.log\n"
                    "DAVLockDB %2/lock/DAVLock\nDocumentRoot %3\n"
                    "<Directory %3>\n  DAV On\n  AuthType Basic\n  AuthName zk\n  AuthUserFile %2/users\n"
                    "  Require valid-user\n</Directory>\n")
                    .arg(port_)
                    .arg(dir_.path(), root);
        if (::getuid() == 0) {
            // httpd will not serve as root: its workers run as www-data, which must own what they write.
            conf += QStringLiteral("User www-data\nGroup www-data\n");
            QProcess::execute(QStringLiteral("chown"),
                              {QStringLiteral("-R"), QStringLiteral("www-data:www-data"), root,
                               dir_.filePath(QStringLiteral("lock"))});
            // Search permission for others on the temporary directory lets the workers reach the
            // files beneath it.
            QFile::setPermissions(dir_.path(), QFile::permissions(dir_.path()) | QFileDevice::ExeOther);
        }
        QFile file(dir_.filePath(QStringLiteral("httpd.conf")));
        file.open(QIODevice::WriteOnly);
        file.write(conf.toUtf8());
        file.close();
        process_.start(QStringLiteral("/usr/sbin/apache2"),
                       {QStringLiteral("-f"), file.fileName(), QStringLiteral("-DFOREGROUND")});
    }
    QElapsedTimer timer;
    timer.start();
    // Polls every 50 ms; gives up once the process has exited or 15 seconds have passed, leaving
    // any process for the destructor.
    while (!answers(port_)) {
        if (process_.state() == QProcess::NotRunning || timer.elapsed() > 15000) {
            problem_ =
                QStringLiteral("the server did not start: ") + QString::fromLocal8Bit(process_.readAll());
            // Only Apache is configured to write error.log; for rclone the open fails and the
            // process output alone is reported.
            QFile log(dir_.filePath(QStringLiteral("error.log")));
            if (log.open(QIODevice::ReadOnly)) {
                problem_ += QString::fromLocal8Bit(log.readAll());
            }
            return;
        }
        QThread::msleep(50);
    }
}

DavServer::~DavServer() {
    // The process is killed only if it has not exited within 5 seconds of being asked to stop.
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished();
    }
}

QString DavServer::url() const {
    return QStringLiteral("http://127.0.0.1:%1/lib").arg(port_);
}

QString DavServer::storage() const {
    return dir_.filePath(QStringLiteral("root/lib"));
}

} // namespace zk::test
