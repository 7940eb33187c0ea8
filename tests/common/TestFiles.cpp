/*
 * Whole-file test helpers: reading a file that cannot be opened gives empty bytes, and writing
 * creates missing parent folders but skips a file it cannot open.
 */
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zk::test {

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

} // namespace zk::test
