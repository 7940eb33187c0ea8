#pragma once

#include "speech/model/PinyinEngine.h"
#include "tests/support/TextPrinting.h"

namespace zk {

// The pinyin engine over the generated table in the program folder, loaded once per test program.
const PinyinEngine& testPinyinEngine();

} // namespace zk
