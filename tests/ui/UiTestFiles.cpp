#include "UiTestFiles.h"

#include <QFile>
#include <gtest/gtest.h>

namespace zk::test {

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QString sourceDir() {
    return QStringLiteral(ZK_TEST_SOURCE_DIR);
}

QString shippedLanguageFile(const QString& fileName) {
    return sourceDir() + QStringLiteral("/data/Language/") + fileName;
}

} // namespace zk::test
