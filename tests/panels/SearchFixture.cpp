/*
 * Builds the shared data for the search tests: notes with words planted by index, their files
 * written through NoteFile under a key ring, a tree whose shape follows the note index, and a key
 * ring over a generated word list.
 */
#include "SearchFixture.h"

#include "editor/BodyFormat.h"
#include "editor/NoteFile.h"
#include "store/NoteTreeModel.h"
#include "store/Scrambler.h"
#include "store/WordList.h"

#include <gtest/gtest.h>

namespace zk::test {

QList<PlantedNote> plantNotes(int count) {
    QList<PlantedNote> notes;
    for (int i = 0; i < count; ++i) {
        PlantedNote note;
        // Ten fixed digits and the index padded to eight give 18 characters, for example note 7
        // gives "100000000000000007".
        note.id = QStringLiteral("1000000000%1").arg(i, 8, 10, QLatin1Char('0'));
        note.caption =
            i % 10 == 0 ? QStringLiteral("Green APPLE pie %1").arg(i) : QStringLiteral("Note %1").arg(i);
        note.body = QStringLiteral("filler text %1").arg(i);
        if (i % 7 == 0) {
            note.body += QStringLiteral("\n今天吃了苹果派，很好吃。");
        }
        if (i % 13 == 0) {
            note.body += QStringLiteral("\nA ZEBRA crossing");
        }
        notes.append(note);
    }
    return notes;
}

// Note 0 is a multiple of any a or b and so always counts.
int multiplesOfEither(int count, int a, int b) {
    int n = 0;
    for (int i = 0; i < count; ++i) {
        n += (i % a == 0 || i % b == 0) ? 1 : 0;
    }
    return n;
}

Body bodyOf(const QString& text) {
    Body body;
    // With the default KeepEmptyParts, empty lines stay as empty paragraphs and an empty text
    // still gives one paragraph.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        BodyItem item;
        item.text = line;
        BodyParagraph paragraph;
        paragraph.items.append(item);
        body.paragraphs.append(paragraph);
    }
    return body;
}

void writeNoteFile(const QString& dataDir, const KeyRing& keys, const PlantedNote& note) {
    const NoteFile file(dataDir + note.id + QStringLiteral(".SKK"), note.id, keys);
    const Status written = file.write(BodyFormat::write(bodyOf(note.body)), {});
    // An ASSERT in a void helper only returns from this helper, and the calling test carries on.
    ASSERT_TRUE(written) << written.error().text().toStdString();
}

void addToTree(NoteTreeModel& tree, const QList<PlantedNote>& notes, const QString& notebookId) {
    QModelIndex previous;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        NodeRecord record;
        record.id = notes.at(i).id;
        record.notebookId = notebookId;
        record.caption = notes.at(i).caption;
        // previous is the node just added, so notes 1–4 each hang under the one before and note 5
        // starts a new chain of five at top level.
        const Result<QModelIndex> added = tree.appendNode(i % 5 == 0 ? QModelIndex() : previous, record);
        ASSERT_TRUE(added);
        previous = added.value();
    }
}

KeyRing keysIn(const QString& dir) {
    const QString path = dir + QStringLiteral("/words.sek");
    QStringList lines;
    for (int i = 0; i < 80; ++i) {
        // Eighty lines, "s00wxyz" to "s79wxyz". A failed write is recorded, and the key ring is
        // still built over the path.
        lines.append(QStringLiteral("s%1wxyz").arg(i, 2, 10, QLatin1Char('0')));
    }
    const Status written = WordList::write(path, lines, WordList::defaultFileKey());
    EXPECT_TRUE(written.ok()) << written.error().text().toStdString();
    return KeyRing(Scrambler(WordList(path)));
}

} // namespace zk::test
