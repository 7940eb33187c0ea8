/*
 * Drives the bookmark panel through BookmarkCommands, using scripted dialogs, a fixed clock and a
 * real BookmarkStore saved in a fresh temporary program folder for each test. init builds the
 * store, the tree view inside a shown window, and the commands. It wires the commands' callbacks
 * to members that each test changes between calls: the active page, the open notebook, the note to
 * bookmark and which notes exist. Results are checked in three places: the store's tree as a
 * caption string, the lines saved to the bookmark file and read back from disk, and the questions
 * the scripted dialogs were asked.
 */
#include "common/AppPaths.h"
#include "common/LanguageText.h"
#include "panels/bookmarks/BookmarkCaption.h"
#include "panels/bookmarks/window/BookmarkCommands.h"
#include "panels/bookmarks/window/BookmarkTreeView.h"
#include "store/BookmarkStore.h"
#include "store/History.h"
#include "store/ListContainer.h"
#include "tests/support/ProgramFolder.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <memory>

namespace zk {

namespace {

// The only notebook that notebookExists accepts, and the one open by default; a test clears
// openNotebook_ to have none open.
const QString kNotebook = QStringLiteral("100000000000000001");

QString NoteId(int n) {
    // Pads n to five digits after a fixed 13-character prefix, so NoteId(7) ends in 00007 and
    // every id has 18 characters, the same length as kNotebook.
    return QStringLiteral("2000000000000%1").arg(n, 5, 10, QLatin1Char('0'));
}

// The tree as "a(b,c),d".
QString treeShape(const NoteTreeModel& model, const QModelIndex& parent = {}) {
    QStringList parts;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex child = model.index(row, 0, parent);
        // Only the caption is taken, so two nodes with the same caption cannot be told apart in
        // the result.
        QString part = model.record(child).caption;
        // A childless node stays a bare caption, so a tree of one top-level bookmark yields just
        // that caption.
        if (model.rowCount(child) > 0) {
            part += QLatin1Char('(') + treeShape(model, child) + QLatin1Char(')');
        }
        parts.append(part);
    }
    return parts.join(QLatin1Char(','));
}

// Walks the tree in pre-order and returns the first node with the caption, or an invalid index
// when none matches; tests keep captions unique so that the first match is the one meant.
QModelIndex findCaption(const NoteTreeModel& model, const QString& caption) {
    for (const QModelIndex& node : model.preOrder()) {
        if (model.record(node).caption == caption) {
            return node;
        }
    }
    return {};
}

} // namespace

// The bookmark page as the main window builds it, over a real bookmark store in a program folder of its own.
// The open notebook, the page, the note to bookmark and the notes that exist are set by each test.
class BookmarkPanelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<AppPaths> paths_;
    std::unique_ptr<LanguageText> language_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<BookmarkStore> store_;
    std::unique_ptr<QWidget> window_;
    // Owned by window_ as its Qt child and destroyed with it, so it is never deleted here.
    BookmarkTreeView* view_ = nullptr;
    std::unique_ptr<BookmarkCommands> commands_;
    SidePage page_ = SidePage::Bookmarks;
    QString openNotebook_ = kNotebook;
    // What currentSource hands to the commands; an empty one means there is nothing to mark.
    BookmarkSource source_;
    // Notes that openNote accepts; this starts empty, so nothing opens until a test lists the
    // note.
    QStringList existingNotes_;
    // Every note id that openNote accepted, in order.
    QStringList opened_;
    // The time the store reads through its clock callback; recordOpened advances it.
    QDateTime clock_;

    void recordOpened(int n) {
        // Each open is one second later than the last, starting one second after the time set in
        // init, so every history entry gets a distinct, increasing time.
        clock_ = clock_.addSecs(1);
        QVERIFY(recordOpenedNote(*store_, QStringLiteral("note %1").arg(n), kNotebook, NoteId(n)));
    }

    // Makes a bookmark of note `n` captioned as typed, under whatever is selected in the tree.
    QString addBookmark(int n, const QString& caption) {
        // The note's text is "note n", the same as the history caption that recordOpened gives it.
        source_ = {NoteId(n), QStringLiteral("note %1").arg(n)};
        // The answer is queued before the command, which then asks for the caption and takes this
        // answer.
        dialogs_->typeText(caption);
        commands_->addBookmark();
        // The id is looked up by caption afterwards, so captions must be unique within a test.
        return store_->tree().record(findCaption(store_->tree(), caption)).id;
    }

    void selectOnly(const QStringList& captions) {
        // Clearing first makes the listed rows the whole selection.
        view_->clearSelection();
        for (const QString& caption : captions) {
            view_->selectionModel()->select(findCaption(store_->tree(), caption),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    // With ZK_SHOT_DIR set, leaves a picture of the panel in that folder.
    void shoot(const QString& name) {
        // Without the variable the test runs unchanged and leaves no files.
        const QString folder = qEnvironmentVariable("ZK_SHOT_DIR");
        if (folder.isEmpty()) {
            return;
        }
        QDir().mkpath(folder);
        QVERIFY(window_->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    QStringList savedLines(int list) const {
        // Reads the file from disk, not the store in memory, so a check proves what was saved; the
        // file must load for this helper to be used.
        return ListContainer::load(paths_->bookmarkPath()).value().list(list);
    }

    int savedSections() const {
        // Counts lines of the target list that open with '[', one per saved target section.
        int count = 0;
        for (const QString& line : savedLines(BookmarkStore::kTargetList)) {
            count += line.startsWith(QLatin1Char('[')) ? 1 : 0;
        }
        return count;
    }

private Q_SLOTS:
    void init() {
        // A new temporary folder for each test, so no saved bookmarks carry over from one test to
        // the next.
        dir_ = std::make_unique<QTemporaryDir>();
        paths_ = std::make_unique<AppPaths>(dir_->path());
        QDir().mkpath(paths_->dataDir());
        language_ = std::make_unique<LanguageText>(test::sourceDir() +
                                                   QStringLiteral("/data/Language/ZelkorNoteBook_EN.SEK"));
        dialogs_ = std::make_unique<ScriptedDialogs>();
        store_ = std::make_unique<BookmarkStore>();
        // A fixed start time makes keys built from the clock predictable, which lets the
        // thirty-one-opens test rebuild the first key by hand.
        clock_ = QDateTime(QDate(2026, 12, 13), QTime(10, 0, 0));
        store_->setClock([this]() -> QDateTime { return clock_; });
        window_ = std::make_unique<QWidget>();
        view_ = new BookmarkTreeView(window_.get());
        view_->resize(260, 400);
        page_ = SidePage::Bookmarks;
        openNotebook_ = kNotebook;
        existingNotes_.clear();
        opened_.clear();

        // Each callback reads its member at call time, so a test changes behaviour by setting
        // page_, openNotebook_, source_ or existingNotes_ between commands.
        BookmarkSetup setup;
        setup.activePage = [this]() -> SidePage {
            return page_;
        };
        setup.notebookId = [this]() -> QString {
            return openNotebook_;
        };
        setup.currentSource = [this]() -> BookmarkSource {
            return source_;
        };
        setup.openNote = [this](const QString& notebookId, const QString& noteId) -> bool {
            // Refuses a note from any notebook but the open one, and any note not listed as
            // existing; only accepted ids reach opened_.
            if (notebookId != openNotebook_ || !existingNotes_.contains(noteId)) {
                return false;
            }
            opened_.append(noteId);
            return true;
        };
        // Only kNotebook exists, so a bookmark naming any other notebook is reported as leading
        // nowhere.
        setup.notebookExists = [](const QString& notebookId) -> bool {
            return notebookId == kNotebook;
        };
        setup.tabCaption = []() -> QString {
            return QStringLiteral("Bookmarks");
        };
        setup.storePath = paths_->bookmarkPath();
        setup.view = view_;
        setup.bookmarks = store_.get();
        setup.dialogs = dialogs_.get();
        setup.language = language_.get();
        commands_ = std::make_unique<BookmarkCommands>(setup);
        // An empty string means the load reported nothing; with a fresh folder there is nothing to
        // report.
        QCOMPARE(commands_->reloadBookmarks(), QString());
        window_->show();
        // Clicks and visual rects need the window shown and exposed first.
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    void cleanup() {
        // Fails a test that scripted fewer answers than questions asked, or queued an answer that
        // was never used.
        QCOMPARE(dialogs_->unansweredCount(), 0);
        QVERIFY(dialogs_->allAnswersUsed());
        // The commands go first, before the window and the store that their setup pointed at.
        commands_.reset();
        window_.reset();
        store_.reset();
    }

    // The oldest entry goes with its target section, in the file as well as in the tree.
    void thirtyOneOpensLeaveThirtyEntriesAndTheirSections() {
        for (int n = 1; n <= 31; ++n) {
            // The history holds at most 30 entries, so the 31st open drops the first.
            recordOpened(n);
        }
        // The key of the first open's entry: the clock time one second after the start, written as
        // year through seconds, followed by 01.
        const QString firstKey = QStringLiteral("20261213100001") + QStringLiteral("01");
        QCOMPARE(commands_->reloadBookmarks(), QString());
        QCOMPARE(store_->historyCount(), 30);
        // historyEntry counts from 1, so entry 1 is now note 2 and entry 30 is note 31.
        QCOMPARE(store_->tree().record(store_->historyEntry(1)).caption, QStringLiteral("note 2"));
        QCOMPARE(store_->tree().record(store_->historyEntry(30)).caption, QStringLiteral("note 31"));
        QVERIFY(!store_->target(firstKey).isComplete());
        QCOMPARE(savedSections(), 30);
        // The file holds 31 tree lines for the 30 entries, one line beyond the entries themselves.
        QCOMPARE(savedLines(BookmarkStore::kTreeList).size(), 31);
    }

    // The list names each note once: one opened again moves to the end, and its old entry's target goes.
    void openingANoteAgainMovesItsEntryToTheEnd() {
        // Opening 4, then 5, then 4 again leaves two entries, 5 then 4, and two saved sections
        // rather than three.
        recordOpened(4);
        recordOpened(5);
        recordOpened(4);
        QCOMPARE(treeShape(store_->tree()), QStringLiteral("Recently opened notes(note 5,note 4)"));
        QCOMPARE(savedSections(), 2);
    }

    void newBookmarkUnderASelectedHistoryEntryGoesToTheTopLevel() {
        recordOpened(1);
        recordOpened(2);
        view_->selectOnly(store_->historyEntry(1));
        // The Notes page is active here, and the command still adds the bookmark from it.
        page_ = SidePage::Notes;
        addBookmark(7, QStringLiteral("mark"));
        QCOMPARE(treeShape(store_->tree()), QStringLiteral("Recently opened notes(note 1,note 2),mark"));
        // Characters 16 and 17 of the last saved tree line hold the level: 00 here for the top
        // level, and 03 for level3 in the next test.
        QCOMPARE(savedLines(BookmarkStore::kTreeList).last().mid(16, 2), QStringLiteral("00"));
    }

    // The top-level ancestor test climbs every level, so a deep folder is never mistaken for the history.
    void newBookmarkUnderALevelTwoBookmarkBecomesItsChild() {
        recordOpened(1);
        // Each new bookmark goes under the one just made, which gives levels 0 to 3 starting at
        // top.
        addBookmark(1, QStringLiteral("top"));
        selectOnly({QStringLiteral("top")});
        addBookmark(2, QStringLiteral("level1"));
        selectOnly({QStringLiteral("level1")});
        addBookmark(3, QStringLiteral("level2"));
        selectOnly({QStringLiteral("level2")});
        addBookmark(4, QStringLiteral("level3"));
        QCOMPARE(treeShape(store_->tree()),
                 QStringLiteral("Recently opened notes(note 1),top(level1(level2(level3)))"));
        // Reloading from the file before checking shows that the nesting survives a save and a
        // load.
        QCOMPARE(commands_->reloadBookmarks(), QString());
        const QModelIndex deepest = findCaption(store_->tree(), QStringLiteral("level3"));
        QCOMPARE(store_->tree().depth(deepest), 3);
        // The saved line is the key, then the two-digit level 03, then 0000, then the caption.
        QCOMPARE(savedLines(BookmarkStore::kTreeList).last(),
                 store_->tree().record(deepest).id + QStringLiteral("030000level3"));
        QCOMPARE(store_->target(deepest).noteId, NoteId(4));
    }

    void proposedCaptionIsTheStartOfTheNoteOnOneLine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("proposal");
        const QString han = QStringLiteral("测试书签的标题很长很长很长很长很长很长很长很长很长");
        // Twenty-five characters are cut to the first 20.
        QTest::newRow("25 CJK characters") << han << han.left(20);
        const QString astral = QString::fromUtf8("\xF0\xA0\x80\x80").repeated(25);
        // Each of these characters takes two UTF-16 units, so left(40) is 20 characters: the limit
        // counts characters, not units.
        QTest::newRow("characters outside the basic plane") << astral << astral.left(40);
        // Outer spaces go, square brackets become round ones, and the line break is dropped.
        QTest::newRow("brackets and line breaks") << QStringLiteral(" [a]\r\nb ") << QStringLiteral("(a)b");
    }

    void proposedCaptionIsTheStartOfTheNoteOnOneLine() {
        QFETCH(QString, text);
        QFETCH(QString, proposal);
        source_ = {NoteId(1), text};
        // An empty answer accepts the proposal, so the bookmark takes that caption.
        dialogs_->typeText(QString());
        commands_->addBookmark();
        // defaultText is the caption that the question offered.
        QCOMPARE(dialogs_->questions().last().defaultText, proposal);
        QCOMPARE(treeShape(store_->tree()), proposal);
    }

    void newBookmarkIsNotAddedWhenNothingIsThereToMark() {
        // Four attempts each end without a bookmark: a cancelled caption, no open notebook, an
        // empty source, and the Diary page.
        source_ = {NoteId(1), QStringLiteral("note")};
        dialogs_->cancelText();
        commands_->addBookmark();
        openNotebook_.clear();
        commands_->addBookmark();
        openNotebook_ = kNotebook;
        source_ = {};
        commands_->addBookmark();
        source_ = {NoteId(1), QStringLiteral("note")};
        page_ = SidePage::Diary;
        dialogs_->typeText(QStringLiteral("elsewhere"));
        commands_->addBookmark();
        QVERIFY(store_->tree().isEmpty());
        // Only two of the four attempts reach a question; the others stop before asking.
        QCOMPARE(dialogs_->questions().size(), 2);
    }

    void deletingAFolderAsksOnceListingEveryBookmarkAndRemovesEverySection() {
        recordOpened(1);
        const QStringList keys{addBookmark(1, QStringLiteral("folder"))};
        selectOnly({QStringLiteral("folder")});
        addBookmark(2, QStringLiteral("inner"));
        selectOnly({QStringLiteral("inner")});
        addBookmark(3, QStringLiteral("deep"));
        view_->clearSelection();
        addBookmark(4, QStringLiteral("other"));
        // Five sections: the history entry plus the four bookmarks.
        QCOMPARE(savedSections(), 5);

        selectOnly({QStringLiteral("folder")});
        // A single yes answer is queued, so cleanup fails if the delete asks more than once.
        dialogs_->answerYes();
        commands_->deleteBookmark();
        const QList<ScriptedDialogs::Question> asked = dialogs_->questions();
        QCOMPARE(asked.last().kind, ScriptedDialogs::Kind::YesNo);
        // The question counts the folder and its two descendants, and lists them in tree order.
        QVERIFY2(asked.last().text.startsWith(QStringLiteral("Bookmarks: (3) \n\nfolder\ninner\ndeep\n")),
                 qPrintable(asked.last().text));
        QCOMPARE(treeShape(store_->tree()), QStringLiteral("Recently opened notes(note 1),other"));
        // What remains is the history entry and "other".
        QCOMPARE(savedSections(), 2);
        // keys.first() is the folder's id; its target is no longer complete.
        QVERIFY(!store_->target(keys.first()).isComplete());
    }

    void historyRootSurvivesADeleteEvenWhenSelected() {
        recordOpened(1);
        addBookmark(2, QStringLiteral("mark"));
        view_->clearSelection();
        selectOnly({QStringLiteral("Recently opened notes")});
        // With only the root selected the delete asks nothing, so the count stays at the single
        // caption question from addBookmark.
        commands_->deleteBookmark();
        QCOMPARE(dialogs_->questions().size(), 1);

        // Selecting everything includes the root, yet the question lists only the two other nodes.
        view_->selectEveryNode();
        dialogs_->answerYes();
        commands_->deleteBookmark();
        QVERIFY(dialogs_->questions().last().text.startsWith(
            QStringLiteral("Bookmarks: (2) \n\nnote 1\nmark\n")));
        QCOMPARE(commands_->reloadBookmarks(), QString());
        QCOMPARE(treeShape(store_->tree()), QStringLiteral("Recently opened notes"));
        QCOMPARE(savedSections(), 0);
        // The root also cannot be renamed.
        QVERIFY(!(store_->tree().flags(store_->tree().historyRoot()) & Qt::ItemIsEditable));
    }

    void deleteAnsweredNoChangesNothing() {
        addBookmark(1, QStringLiteral("keep"));
        selectOnly({QStringLiteral("keep")});
        dialogs_->answerNo();
        // A "no" answer leaves both the tree and the file's section as they were.
        commands_->deleteBookmark();
        QCOMPARE(treeShape(store_->tree()), QStringLiteral("keep"));
        QCOMPARE(savedSections(), 1);
    }

    void openButtonOpensTheNoteOfItsRow() {
        addBookmark(5, QStringLiteral("five"));
        existingNotes_ = {NoteId(5)};
        const QModelIndex row = findCaption(store_->tree(), QStringLiteral("five"));
        // A click on the row's open button opens the note and makes that row current.
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, view_->buttonRect(row).center());
        QCOMPARE(opened_, QStringList{NoteId(5)});
        QCOMPARE(view_->currentIndex().siblingAtColumn(0), row);
        // A click on the caption only selects the row, so opened_ keeps one entry.
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, view_->visualRect(row).center());
        QCOMPARE(opened_.size(), 1);
    }

    // However narrow the panel, a caption ends before the open button of its row: it is cut short with an
    // ellipsis, never painted under the button or pushed off to the side, and its tip shows it whole.
    void longCaptionsEndBeforeTheOpenButton() {
        // Enough rows for a vertical scroll bar, which narrows the room left for the captions.
        for (int n = 1; n <= 16; ++n) {
            recordOpened(n);
        }
        const QString caption = QStringLiteral("Harbour walk, ferry times and the fish market lunch");
        addBookmark(1, QStringLiteral("Trips"));
        selectOnly({QStringLiteral("Trips")});
        addBookmark(2, caption);
        view_->clearSelection();
        view_->expandAll();
        const QModelIndex longRow = findCaption(store_->tree(), caption);
        // Checked at a wide and a narrow width; at 150 px the long caption has to be cut short.
        for (const int width : {420, 150}) {
            window_->resize(width, 300);
            view_->resize(width, 300);
            // Lets the resize reach the view's layout before any rects are read.
            QApplication::processEvents();
            for (const QModelIndex& node : store_->tree().preOrder()) {
                const QRect cell = view_->visualRect(node);
                // visualRect is the caption cell; for every node it must end left of the button.
                QVERIFY2(
                    cell.right() < view_->buttonRect(node).left(),
                    qPrintable(
                        QStringLiteral("%1 px: %2").arg(width).arg(store_->tree().record(node).caption)));
            }
            // A maximum of zero means nothing is pushed past the right edge.
            QCOMPARE(view_->horizontalScrollBar()->maximum(), 0);
            QVERIFY(view_->verticalScrollBar()->isVisible());
            shoot(QStringLiteral("bookmarks-%1px").arg(width));
        }
        const QPoint on = view_->visualRect(longRow).center();
        // A tooltip event at the centre of the long row, with the point given in both viewport and
        // global coordinates.
        QHelpEvent help(QEvent::ToolTip, on, view_->viewport()->mapToGlobal(on));
        QApplication::sendEvent(view_->viewport(), &help);
        // QTRY_COMPARE retries until the tip's text matches or the wait runs out.
        QTRY_COMPARE(QToolTip::text(), caption);
    }

    // A bookmark that leads nowhere says why beside the button instead of doing nothing.
    void openButtonOfABookmarkThatLeadsNowhereSaysWhy_data() {
        QTest::addColumn<QString>("notebook");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("notice");
        QTest::newRow("note deleted") << kNotebook << NoteId(9) << QStringLiteral("no longer exists");
        // A notebook id other than kNotebook, which notebookExists refuses.
        QTest::newRow("notebook deleted") << QStringLiteral("900000000000000009") << NoteId(9)
                                          << QStringLiteral("notebook of the bookmark");
        // An empty note id: the section names a notebook but no note.
        QTest::newRow("section without the note") << kNotebook << QString() << QStringLiteral("does not say");
    }

    void openButtonOfABookmarkThatLeadsNowhereSaysWhy() {
        QFETCH(QString, notebook);
        QFETCH(QString, note);
        QFETCH(QString, notice);
        // Added straight to the store, bypassing the commands and the caption question, so a
        // target that leads nowhere can be saved.
        QVERIFY(store_->addBookmark(QStringLiteral("lost"), notebook, note, QString()));
        QVERIFY(store_->saveBookmarks());
        const QModelIndex row = findCaption(store_->tree(), QStringLiteral("lost"));
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, view_->buttonRect(row).center());
        QVERIFY(opened_.isEmpty());
        // No note opens; instead the notice gives the reason and the caption in quotes.
        QVERIFY2(commands_->lastNotice().contains(notice), qPrintable(commands_->lastNotice()));
        QVERIFY(commands_->lastNotice().contains(QStringLiteral("\"lost\"")));
    }

    void openButtonOnAnotherPageDoesNothing() {
        addBookmark(5, QStringLiteral("five"));
        existingNotes_ = {NoteId(5)};
        page_ = SidePage::Notes;
        // openBookmark is called directly while the Notes page is active, and it neither opens a
        // note nor sets a notice.
        commands_->openBookmark(findCaption(store_->tree(), QStringLiteral("five")));
        QVERIFY(opened_.isEmpty());
        QVERIFY(commands_->lastNotice().isEmpty());
    }

    // The damaged file is kept beside the store, byte for byte, and bookmarks work again at once.
    void damagedStoreIsSetAsideAndAnEmptyOneStarted() {
        // The length 30 is passed so that the bytes after the embedded zero bytes are kept.
        const QByteArray garbage("ZLC1\x05\x00\x00\x00 not a list container", 30);
        QFile file(paths_->bookmarkPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(garbage);
        file.close();

        // The load reports the damage as a message instead of an empty string, and shows that same
        // text once as a question.
        const QString message = commands_->reloadBookmarks();
        QCOMPARE(dialogs_->questions().size(), 1);
        QCOMPARE(dialogs_->questions().first().text, message);
        // The first copy set aside gets the suffix .damaged1.
        const QString kept = paths_->bookmarkPath() + QStringLiteral(".damaged1");
        QVERIFY2(message.contains(paths_->bookmarkPath()) && message.contains(kept), qPrintable(message));
        QFile keptFile(kept);
        QVERIFY(keptFile.open(QIODevice::ReadOnly));
        QCOMPARE(keptFile.readAll(), garbage);

        addBookmark(1, QStringLiteral("fresh"));
        // The store works at once: a new bookmark saves and reloads with nothing to report.
        QCOMPARE(commands_->reloadBookmarks(), QString());
        QCOMPARE(treeShape(store_->tree()), QStringLiteral("fresh"));
    }
};

} // namespace zk

// QTEST_MAIN creates the QApplication that the widgets and tooltips need.
QTEST_MAIN(zk::BookmarkPanelTest)
#include "BookmarkPanelTest.moc"
