#pragma once

#include <QByteArray>
#include <QString>
#include <ostream>

// Lets GoogleTest show texts in failure messages instead of raw object bytes.
inline void printTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace zk::test {

void writeBytes(const QString& path, const QByteArray& bytes);

// The source tree this test was built from.
QString sourceDir();
// A shipped file of the program folder's "Language" folder, read from the source tree.
QString shippedLanguageFile(const QString& fileName);

} // namespace zk::test
