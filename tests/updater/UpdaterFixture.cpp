/*
 * Provides the shared helpers of the updater tests: one QCoreApplication, two key pairs made once
 * per test run, a folder digest, and a python3 HTTP server on 127.0.0.1. Each helper that returns
 * a reference keeps its object in a function-local static, so every caller gets the same object.
 */
#include "UpdaterFixture.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace zk::test {

QCoreApplication& updaterApp() {
    // QCoreApplication keeps references to argc and argv, so both are static and outlive it.
    static int argc = 1;
    static char name[] = "updater_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

const signature::KeyPair& releaseKeys() {
    // Generated on first use and kept, so a file signed in one test verifies in any other.
    static const signature::KeyPair keys = signature::generateKeyPair();
    return keys;
}

const signature::KeyPair& strangerKeys() {
    static const signature::KeyPair keys = signature::generateKeyPair();
    return keys;
}

QByteArray folderHash(const QString& dir) {
    QStringList entries;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(QDir(dir).relativeFilePath(it.next()));
    // Sorting makes the digest independent of the order the folder is walked in.
    std::sort(entries.begin(), entries.end());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& entry : entries) {
        const QFileInfo info(QDir(dir).filePath(entry));
        hash.addData(entry.toUtf8());
        hash.addData(info.isDir() ? QByteArrayView("/dir") : QByteArrayView(readBytes(info.filePath())));
        // Permissions go into the digest too, so losing an execute bit counts as a change.
        hash.addData(QByteArray::number(int(info.permissions())));
    }
    return hash.result().toHex();
}

HttpServer::HttpServer(const QString& dir) {
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // Port 0 lets the system choose a free port. -u unbuffers output, so the port line reaches the
    // pipe at once.
    process_.start(QStringLiteral("python3"),
                   {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"),
                    QStringLiteral("0"), QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                    QStringLiteral("--directory"), dir});
    if (!process_.waitForStarted(5000))
        return;
    static const QRegularExpression port(QStringLiteral("port (\\d+)"));
    QByteArray output;
    // Output is gathered until "port N" shows up or 5 s pass with nothing new. If it never shows,
    // base_ stays empty and running() is false.
    while (process_.waitForReadyRead(5000)) {
        output += process_.readAll();
        const QRegularExpressionMatch match = port.match(QString::fromUtf8(output));
        if (match.hasMatch()) {
            base_ = QStringLiteral("http://127.0.0.1:") + match.captured(1);
            return;
        }
    }
}

HttpServer::~HttpServer() {
    process_.kill();
    process_.waitForFinished(5000);
}

} // namespace zk::test
