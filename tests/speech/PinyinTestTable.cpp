/*
 * Builds the shared engine once per program. A failed table load records a test failure yet still
 * yields an engine over an empty table, so every caller gets a reference.
 */
#include "PinyinTestTable.h"

#include <gtest/gtest.h>
#include <memory>

namespace zk {

const PinyinEngine& testPinyinEngine() {
    static const std::unique_ptr<PinyinEngine> shared = [] {
        const auto table =
            PinyinTable::load(QStringLiteral(ZK_TEST_DIST_DIR "/Language/ZelkorSystem/PinyinTable.txt"));
        if (!table)
            ADD_FAILURE() << qPrintable(table.error().text());
        return std::make_unique<PinyinEngine>(table ? table.value() : PinyinTable());
    }();
    return *shared;
}

} // namespace zk
