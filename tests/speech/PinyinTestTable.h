#pragma once

#include "speech/model/PinyinEngine.h"

#include <QString>
#include <iosfwd>

// Lets test failures show texts as they read.
void printTo(const QString& text, std::ostream* os);

namespace zk {

// The pinyin engine over the generated table in the program folder, loaded once per test program.
const PinyinEngine& testPinyinEngine();

} // namespace zk
