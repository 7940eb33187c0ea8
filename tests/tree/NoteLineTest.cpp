/*
 * Tests the fixed-column note line: noteLine writes a record at a given level, parseNoteLine reads
 * one back and returns a status, and columnText and replaceColumns address columns by 1-based
 * counts of characters. The cases cover the start columns of a new record, exact round trips with
 * characters outside the basic plane, removal of line breaks from captions, and refusal of lines
 * that are too short or carry a bad level, in which case the outputs must be left as they were.
 */
#include "store/NoteLine.h"

#include "TreeFixtures.h"

#include <gtest/gtest.h>

using namespace zk;

TEST(NoteLine, NewRecordGetsTheStartColumns) {
    NodeRecord record;
    record.id = QStringLiteral("050312202601130001");
    record.notebookId = QStringLiteral("010110202600000042");
    record.caption = QStringLiteral("会议记录");
    // The columns before the caption add up to 18+2+2+8+7+14+8+18+2 = 79 characters, so a line
    // with a one-character caption has 80.
    EXPECT_EQ(noteLine(record, 3), QStringLiteral("050312202601130001"
                                                  "03"
                                                  "00"
                                                  "00000000"
                                                  "0000000"
                                                  "00000000000000"
                                                  "A0010000"
                                                  "010110202600000042"
                                                  "01"
                                                  "会议记录"));
}

// Columns count characters: a caption or field with characters outside the basic plane must not shift them.
TEST(NoteLine, ParseAndWriteAreInverseAndCountCharacters) {
    // The first character lies outside the basic plane and takes two UTF-16 units in a QString but
    // counts as one column.
    const QString caption = QStringLiteral("𠀀 rare 字 and more");
    const QString line = test::sampleLine(7, 12, caption);
    NodeRecord record;
    int level = -1;
    ASSERT_EQ(parseNoteLine(line, record, level), NoteLineStatus::Ok);
    EXPECT_EQ(level, 12);
    EXPECT_EQ(record.id, QStringLiteral("123456789012300007"));
    EXPECT_EQ(record.number, QStringLiteral("17"));
    // numberValue turns the two-character number field 17 into the integer 17.
    EXPECT_EQ(record.numberValue(), 17);
    EXPECT_EQ(record.reserved4, QStringLiteral("B0029999"));
    EXPECT_EQ(record.notebookId, QStringLiteral("987654321098765432"));
    EXPECT_EQ(record.caption, caption);
    EXPECT_EQ(noteLine(record, level), line);
    // Columns 1 and 2 give the rare character and the space, not the two halves of one character.
    EXPECT_EQ(columnText(caption, 1, 2), QStringLiteral("𠀀 "));
}

TEST(NoteLine, LineBreaksNeverReachTheStoredLine) {
    NodeRecord record;
    record.id = QStringLiteral("050312202601130001");
    record.caption = QStringLiteral("two\r\nlines");
    // Both line-break characters are removed and the two halves are joined with nothing between
    // them.
    EXPECT_TRUE(noteLine(record, 0).endsWith(QStringLiteral("01twolines")));
    // oneLineCaption also trims spaces at both ends, as well as the line breaks.
    EXPECT_EQ(oneLineCaption(QStringLiteral("  a caption\r\n")), QStringLiteral("a caption"));

    int level = -1;
    ASSERT_EQ(parseNoteLine(test::sampleLine(1, 0, QStringLiteral(" read\r")), record, level),
              NoteLineStatus::Ok);
    // Reading drops the trailing carriage return but keeps the leading space.
    EXPECT_EQ(record.caption, QStringLiteral(" read"));
}

TEST(NoteLine, RefusesLinesThatCannotHoldANote) {
    struct Case {
        const char* name;
        QString line;
        NoteLineStatus expected;
    };
    // good is 80 characters: the 79 columns and a one-character caption.
    const QString good = test::sampleLine(1, 0, QStringLiteral("x"));
    // Each case gives a line, a label and the status parseNoteLine must return; level 99 shows
    // that any two ASCII digits are accepted.
    const Case cases[] = {
        {"empty", QString(), NoteLineStatus::TooShort},
        {"79 characters, no caption", good.left(79), NoteLineStatus::TooShort},
        {"80 characters", good, NoteLineStatus::Ok},
        {"caption only a carriage return", good.left(79) + QLatin1Char('\r'), NoteLineStatus::TooShort},
        {"letter in level", replaceColumns(good, 19, 2, QStringLiteral("0a")), NoteLineStatus::BadLevel},
        {"blank in level", replaceColumns(good, 19, 2, QStringLiteral(" 1")), NoteLineStatus::BadLevel},
        {"negative level", replaceColumns(good, 19, 2, QStringLiteral("-1")), NoteLineStatus::BadLevel},
        {"full-width digits", replaceColumns(good, 19, 2, QStringLiteral("１２")), NoteLineStatus::BadLevel},
        {"level 99", replaceColumns(good, 19, 2, QStringLiteral("99")), NoteLineStatus::Ok},
    };
    // For refused lines, level and caption must keep their starting values -7 and untouched, so a
    // failed parse writes nothing back.
    for (const Case& c : cases) {
        NodeRecord record;
        record.caption = QStringLiteral("untouched");
        int level = -7;
        EXPECT_EQ(parseNoteLine(c.line, record, level), c.expected) << c.name;
        if (c.expected != NoteLineStatus::Ok) {
            EXPECT_EQ(level, -7) << c.name;
            EXPECT_EQ(record.caption, QStringLiteral("untouched")) << c.name;
        }
    }
}
