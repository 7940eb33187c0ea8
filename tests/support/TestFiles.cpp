/*
 * Whole-file read and write helpers built on QFile.
 */
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zk::test {

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    // The result of mkpath is ignored; a folder that could not be made shows up as a failed open.
    // Truncate drops longer old content, and a short write counts as failure.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QString fileWith(const QString& path, const QByteArray& bytes) {
    return writeBytes(path, bytes) ? path : QString();
}

} // namespace zk::test
