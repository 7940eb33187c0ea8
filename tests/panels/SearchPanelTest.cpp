/*
 * Drives a SearchPanel through its widgets as a user would. The fixture writes planted notes to a
 * temporary data folder, adds them to a note tree, and gives the panel that tree, the current
 * selection and a NoteBodies reader. Each test types a text into the search box and presses Enter
 * through the search helper. It then checks the hit rows, the counts label, the button states, the
 * stored history or the signals the panel emits. Histories go to a settings file inside the
 * fixture's own temporary folder.
 */
#include "panels/search/window/SearchPanel.h"

#include "SearchFixture.h"
#include "common/SettingsHistory.h"
#include "panels/search/NoteBodies.h"
#include "panels/search/SearchIndex.h"
#include "store/NoteTreeModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace zk;
using namespace zk::test;

namespace {

const QString kNotebook = QStringLiteral("100000000099990001");

class SearchPanelTest : public ::testing::Test {
protected:
    // The expected row counts are derived from this number of planted notes.
    static constexpr int kCount = 60;

    // Members are built in declaration order. dir must exist before dataDir, settingsPath and
    // keys, which read its path, and histories needs settingsPath.
    QTemporaryDir dir;
    QString dataDir = dir.path() + QStringLiteral("/");
    QString settingsPath = dir.filePath(QStringLiteral("SetWindows.SEK"));
    KeyRing keys = keysIn(dir.path());
    QList<PlantedNote> notes = plantNotes(kCount);
    NoteTreeModel tree{NoteTreeModel::Kind::Notes};
    BodyTextCache cache;
    QModelIndexList selection;
    TypedHistories histories{SettingsFile(settingsPath)};
    // Created in SetUp, only after the notes are on disk and in the tree.
    std::unique_ptr<SearchPanel> panel;

    void SetUp() override {
        for (const PlantedNote& note : notes) {
            writeNoteFile(dataDir, keys, note);
        }
        addToTree(tree, notes, kNotebook);
        panel = std::make_unique<SearchPanel>(histories);
        // The tree and selection are handed over as lambdas, so the panel reads them when it
        // searches. A test that assigns selection later changes what the next search sees.
        panel->setNoteSource({[this] { return &tree; },
                              [this] {
                                  return selection;
                              }});
        // This reader has a body cache but no search index, so body searches depend on Enter; the
        // typing tests rely on that.
        panel->setBodies(std::make_shared<NoteBodies>(dataDir, keys, &cache));
        // The first text prefixes the counts label, as the expected "[Found:N]" strings show.
        panel->setTexts(QStringLiteral("Found"), QStringLiteral("Whole notebook"),
                        QStringLiteral("Selected notes"));
        panel->resize(320, 480);
        // Shown so that focus, key clicks and grab() act on a real window.
        panel->show();
    }

    // Sets the body checkbox before the text, then presses Return in the line edit. That is the
    // path that both runs a search and records the text in the history.
    void search(const QString& text, bool bodies) {
        panel->bodyCheck()->setChecked(bodies);
        panel->searchBox()->setEditText(text);
        panel->searchBox()->lineEdit()->setFocus();
        QTest::keyClick(panel->searchBox()->lineEdit(), Qt::Key_Return);
    }
    // Counts only top-level items of the hit tree, so rows() equals the number of hit notes.
    int rows() const { return panel->hitTree()->topLevelItemCount(); }
};

} // namespace

TEST_F(SearchPanelTest, ListsHitsOfTitlesAndBodiesWithTheirCounts) {
    // Title-only search. The label shows six found, then 60 of 60 notes searched.
    search(QStringLiteral("Apple"), false);
    EXPECT_EQ(rows(), multiplesOfEither(kCount, 10, 10));
    EXPECT_EQ(panel->countsLabel()->text(), QStringLiteral("[Found:6]60/60"));

    // A bar makes any one word enough. With bodies on, notes whose body holds the Chinese term add
    // rows beyond the title hits.
    search(QStringLiteral("apple|苹果派"), true);
    EXPECT_EQ(rows(), multiplesOfEither(kCount, 10, 7));
    // Row 1 holds note 7 rather than note 10, so rows follow note order instead of listing title
    // hits before body hits.
    EXPECT_EQ(panel->hitTree()->topLevelItem(1)->text(0), notes.at(7).caption);
    EXPECT_TRUE(panel->searchButton()->isEnabled());
    EXPECT_FALSE(panel->stopButton()->isEnabled());
    // firstWord() returns the first parsed word of the last search, here the part before the bar.
    EXPECT_EQ(panel->firstWord(), QStringLiteral("apple"));

    panel->hitTree()->setCurrentItem(panel->hitTree()->topLevelItem(1));
    // Saves a picture with a current row selected into the working folder; only the save's success
    // is checked.
    const QImage picture = panel->grab().toImage();
    EXPECT_TRUE(picture.save(QDir::current().filePath(QStringLiteral("search-panel.png"))));
}

TEST_F(SearchPanelTest, HistoryKeepsOneLowerCaseEntryPerTextAndThirtyInTheFile) {
    // Two texts differing only in case must leave a single lower-case entry.
    search(QStringLiteral("Apple"), false);
    search(QStringLiteral("apple"), false);
    EXPECT_EQ(readHistory(SettingsFile(settingsPath), QStringLiteral("ComboBoxSS")),
              QStringList{QStringLiteral("apple")});

    // With "apple" this makes 32 texts. The file keeps the newest 30, newest first, so "apple" and
    // "word0" drop out of it.
    for (int i = 0; i < 31; ++i) {
        search(QStringLiteral("Word%1").arg(i), false);
    }
    const QStringList stored = readHistory(SettingsFile(settingsPath), QStringLiteral("ComboBoxSS"));
    EXPECT_EQ(stored.size(), 30);
    EXPECT_EQ(stored.first(), QStringLiteral("word30"));
    // The combo box still holds "apple" for this session, although the file dropped it.
    EXPECT_NE(panel->searchBox()->findText(QStringLiteral("apple")), -1)
        << "the box keeps it for the session";

    // A later panel of a later run starts with the stored history.
    TypedHistories laterRun{SettingsFile(settingsPath)};
    // A panel built from the same settings file fills its box with the 30 stored entries.
    SearchPanel later{laterRun};
    EXPECT_EQ(later.searchBox()->count(), 30);
}

TEST_F(SearchPanelTest, SeparatorsAloneAndAnEmptySelectionListNothing) {
    search(QStringLiteral("apple"), false);
    ASSERT_GT(rows(), 0);
    // Only separators, so there are no words. The panel keeps the previous hits and stays ready
    // for the next search.
    search(QStringLiteral(" | "), false);
    EXPECT_GT(rows(), 0) << "a text without words leaves the last hits";
    EXPECT_TRUE(panel->searchButton()->isEnabled());

    // Scope index 1 searches the selected notes. With the selection still empty, the counts label
    // stays blank.
    panel->scopeBox()->setCurrentIndex(1);
    search(QStringLiteral("note"), false);
    EXPECT_TRUE(panel->countsLabel()->text().isEmpty());

    // With one note selected, the label's 5/5 shows five notes in scope, and four of them match
    // "note".
    selection = {tree.findById(notes.at(10).id)};
    search(QStringLiteral("note"), false);
    EXPECT_EQ(rows(), 4);
    EXPECT_EQ(panel->countsLabel()->text(), QStringLiteral("[Found:4]5/5(4)"));
}

TEST_F(SearchPanelTest, StopEndsTheSearchAndKeepsTheHits) {
    // Clicks Stop from the progress signal once 25 notes are done, so the search ends part way
    // without relying on a timer.
    QObject::connect(panel.get(), &SearchPanel::progressChanged, panel.get(), [this](int value, int) {
        if (value == 25) {
            panel->stopButton()->click();
        }
    });
    search(QStringLiteral("苹果派"), true);
    // Only the first 25 notes were searched, so the rows count hits among those alone and the
    // label shows 25 of 60.
    EXPECT_EQ(rows(), multiplesOfEither(25, 7, 7));
    EXPECT_TRUE(panel->countsLabel()->text().startsWith(QStringLiteral("[Found:4]25/60")));
    EXPECT_TRUE(panel->searchButton()->isEnabled());
    EXPECT_FALSE(panel->stopButton()->isEnabled());
}

TEST_F(SearchPanelTest, ColumnsOfAHitAskToOpenHighlightOrFind) {
    search(QStringLiteral("apple pie"), false);
    ASSERT_GT(rows(), 1);
    QStringList asked;
    QObject::connect(
        panel.get(), &SearchPanel::openNoteRequested, panel.get(),
        [&](const QString& book, const QString& id) { asked << QStringLiteral("open ") + book + id; });
    QObject::connect(panel.get(), &SearchPanel::highlightRequested, panel.get(),
                     [&](const QString&, const QString& id, const QString& text) {
                         asked << QStringLiteral("mark ") + id + text;
                     });
    QObject::connect(panel.get(), &SearchPanel::findRequested, panel.get(),
                     [&](const QString&, const QString& id, const QString& text) {
                         asked << QStringLiteral("find ") + id + text;
                     });
    QTreeWidgetItem* hit = panel->hitTree()->topLevelItem(1);
    // Column 0 asks to open the note in its notebook, column 1 to highlight the whole search text,
    // and column 2 to find the first word only.
    for (int column = 0; column < 3; ++column) {
        panel->openHit(hit, column);
    }
    const QString id = notes.at(10).id;
    EXPECT_EQ(asked, (QStringList{QStringLiteral("open ") + kNotebook + id,
                                  QStringLiteral("mark ") + id + QStringLiteral("apple pie"),
                                  QStringLiteral("find ") + id + QStringLiteral("apple")}));
}

// Typing searches once typing pauses, without touching the history; a body search that would open every
// note file waits for Enter.
TEST_F(SearchPanelTest, SearchesAsTypedWhenItAnswersAtOnce) {
    // Titles only: they are answered at once without an index.
    panel->bodyCheck()->setChecked(false);
    QLineEdit* box = panel->searchBox()->lineEdit();
    box->setFocus();
    // Typed in two bursts. The search runs once typing pauses, and qWaitFor allows up to three
    // seconds for it.
    QTest::keyClicks(box, QStringLiteral("appl"));
    QTest::keyClicks(box, QStringLiteral("e"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return rows() == multiplesOfEither(kCount, 10, 10); }, 3000));
    EXPECT_EQ(box->text(), QStringLiteral("apple"));
    // A search started by typing leaves the history file untouched.
    EXPECT_TRUE(readHistory(SettingsFile(settingsPath), QStringLiteral("ComboBoxSS")).isEmpty());

    panel->bodyCheck()->setChecked(true);
    // Turning bodies on and adding a bar makes an any-word search that needs note bodies.
    QTest::keyClicks(box, QStringLiteral("|zebra"));
    // Gives a search started by typing time to run. The rows must stay those of the title search.
    QTest::qWait(600);
    EXPECT_EQ(rows(), multiplesOfEither(kCount, 10, 10)) << "no index: the body search waits for Enter";
    // Enter runs the body search, which adds the notes whose body holds "zebra".
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(rows(), multiplesOfEither(kCount, 10, 13));
}

// With a search index, bodies are searched as typed too.
TEST_F(SearchPanelTest, SearchesBodiesAsTypedThroughAnIndex) {
    // The index needs a data key. A freshly generated one is set in the slot directly, and the
    // slot has a default-constructed loader.
    auto slot = std::make_shared<DataKeySlot>(DataKeySlot::Loader{});
    slot->set(DataKey::generate().value());
    SearchIndex index(dataDir, slot);
    // No body cache this time; the index is passed so NoteBodies can answer body searches through
    // it.
    panel->setBodies(std::make_shared<NoteBodies>(dataDir, keys, nullptr, &index));
    panel->bodyCheck()->setChecked(true);
    QLineEdit* box = panel->searchBox()->lineEdit();
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("zebra"));
    // No Enter is pressed. Through the index the body search runs as typed, and five seconds are
    // allowed for it.
    EXPECT_TRUE(QTest::qWaitFor([this] { return rows() == multiplesOfEither(kCount, 13, 13); }, 5000));
    EXPECT_EQ(panel->countsLabel()->text(), QStringLiteral("[Found:5]60/60"));
}
