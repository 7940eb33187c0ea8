#pragma once

#include "tests/support/ProgramFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TextPrinting.h"

#include <QString>

namespace zk::test {

// A shipped file of the program folder's "Language" folder, read from the source tree.
QString shippedLanguageFile(const QString& fileName);

} // namespace zk::test
