#include "panels/search/window/HighlightWords.h"

#include "editor/StyleSheet.h"

#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace zk;

namespace {

// Whether the character at `position` shows a yellow background.
bool Marked(QTextDocument& document, int position) {
    QTextCursor cursor(&document);
    cursor.setPosition(position + 1);
    return cursor.charFormat().background().color() == QColor(255, 255, 0);
}

} // namespace

TEST(HighlightWords, MarksEveryOccurrenceOfEachWordInAnyCase) {
    QTextDocument document;
    const QString text = QStringLiteral("Apple pie, APPLE tart\n今天吃了苹果派 and an apple");
    document.setPlainText(text);
    document.setModified(true);
    StyleSheet sheet = StyleSheet::standardSheet();

    EXPECT_EQ(highlightWords(document, sheet, QStringLiteral("apple|苹果")), 4);
    for (const int start : {0, 11, static_cast<int>(text.indexOf(QStringLiteral("apple")))}) {
        for (int i = 0; i < 5; ++i) {
            EXPECT_TRUE(Marked(document, start + i)) << start + i;
        }
    }
    const int chinese = static_cast<int>(text.indexOf(QStringLiteral("苹果")));
    EXPECT_TRUE(Marked(document, chinese));
    EXPECT_TRUE(Marked(document, chinese + 1));
    EXPECT_FALSE(Marked(document, chinese + 2));
    EXPECT_FALSE(Marked(document, 6));
    EXPECT_FALSE(document.isModified());

    EXPECT_EQ(highlightWords(document, sheet, QStringLiteral(" | ")), 0);
}
