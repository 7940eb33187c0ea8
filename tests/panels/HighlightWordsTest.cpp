#include "panels/search/window/HighlightWords.h"

#include "editor/window/SearchMarks.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace zk;

namespace {

// Whether the character at `position` is laid out with a yellow background.
bool Marked(const QTextDocument& document, int position) {
    const QTextBlock block = document.findBlock(position);
    const int offset = position - block.position();
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (offset >= range.start && offset < range.start + range.length &&
            range.format.background().color() == QColor(255, 255, 0)) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(HighlightWords, MarksEveryOccurrenceOfEachWordInAnyCaseWithoutEditing) {
    QTextDocument document;
    const QString text = QStringLiteral("Apple pie, APPLE tart\n今天吃了苹果派 and an apple");
    document.setPlainText(text);
    document.setModified(false);
    const QString before = document.toHtml();
    const QTextCharFormat mark = searchMarkFormat(QString(), Qt::black);

    EXPECT_EQ(highlightWords(document, QStringLiteral("apple|苹果"), mark), 4);
    for (const int start : {0, 11, static_cast<int>(text.lastIndexOf(QStringLiteral("apple")))}) {
        for (int i = 0; i < 5; ++i) {
            EXPECT_TRUE(Marked(document, start + i)) << start + i;
        }
    }
    const int chinese = static_cast<int>(text.indexOf(QStringLiteral("苹果")));
    EXPECT_TRUE(Marked(document, chinese));
    EXPECT_TRUE(Marked(document, chinese + 1));
    EXPECT_FALSE(Marked(document, chinese + 2));
    EXPECT_FALSE(Marked(document, 6));
    // The marks are no edit: nothing to undo, nothing to save, the text's own formats as they were.
    EXPECT_FALSE(document.isModified());
    EXPECT_FALSE(document.isUndoAvailable());
    EXPECT_EQ(document.toHtml(), before);

    // A new search replaces the marks of the one before.
    EXPECT_EQ(highlightWords(document, QStringLiteral("tart"), mark), 1);
    EXPECT_FALSE(Marked(document, 0));
    EXPECT_EQ(highlightWords(document, QStringLiteral(" | "), mark), 0);
    EXPECT_FALSE(Marked(document, 17));
}
