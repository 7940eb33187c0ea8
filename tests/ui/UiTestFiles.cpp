/*
 * Builds paths to shipped language files inside the source tree.
 */
#include "UiTestFiles.h"

namespace zk::test {

QString shippedLanguageFile(const QString& fileName) {
    return sourceDir() + QStringLiteral("/data/Language/") + fileName;
}

} // namespace zk::test
