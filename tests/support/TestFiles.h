#pragma once

#include <QByteArray>
#include <QString>

namespace zk::test {

// Whole-file helpers for tests that look at the bytes a writer left on disk. An unreadable file reads as no
// bytes.
QByteArray readBytes(const QString& path);
// Writes `bytes` as the whole file at `path`, making its folders; false when it cannot.
bool writeBytes(const QString& path, const QByteArray& bytes);
// The same for a file a test builds in place: returns `path`, or an empty path when it could not be written.
QString fileWith(const QString& path, const QByteArray& bytes);

} // namespace zk::test
