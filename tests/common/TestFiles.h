#pragma once

#include <QByteArray>
#include <QString>
#include <ostream>

// Lets GoogleTest show texts in failure messages instead of raw object bytes.
inline void printTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace zk::test {

// Whole-file helpers for tests that look at the bytes a writer left on disk.
QByteArray readBytes(const QString& path);
void writeBytes(const QString& path, const QByteArray& bytes);

} // namespace zk::test
