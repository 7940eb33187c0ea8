/*
 * Drives the real main window from the fixture: each test gets a fresh folder with the look sheets
 * and wallpapers, plants notes through the library lifecycle, opens them from the note page, and
 * fires the window's actions or keys. Answers to prompts are queued on dialogs_ before the command
 * that asks for them. Bookmarks are read back through the bookmark store's tree, where the test's
 * own entries start at row 1, after a row 0 that stays when the test's bookmark is deleted.
 */
#include "app/BookmarkSide.h"

#include "MainWindowFixture.h"
#include "app/ActionNames.h"
#include "app/EditorSide.h"
#include "app/LookSide.h"
#include "app/StatusArea.h"
#include "app/MainWindow.h"
#include "editor/window/EditorArea.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"
#include "panels/bookmarks/window/BookmarkCommands.h"
#include "panels/bookmarks/window/BookmarkTreeView.h"
#include "store/BookmarkStore.h"
#include "store/LibraryWorkspace.h"
#include "store/Lifecycle.h"
#include "store/Notebook.h"
#include "ui/looks/BackgroundCommands.h"
#include "ui/looks/LookManager.h"
#include "ui/tree/NoteTreeCommands.h"
#include "ui/tree/NoteTreeView.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QTabWidget>
#include <QTest>

using namespace zk;

// The bookmark page and the looks inside the real main window. With ZK_SHOT_DIR set, the look test leaves a
// picture of the window in each look, and of the bookmark page, in that folder.
class BookmarkSideTest : public test::MainWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    // Copies three style sheets and two wallpapers from the build before the window starts, then
    // shows it at 1280 by 800, the size the screenshots have.
    void init();
    void cleanup();

    void theOpenButtonOpensTheNoteWithoutAHistoryEntry();
    void deleteInTheBookmarkTreeDeletesBookmarksAndNoNotes();
    void ctrlQInTheEditorBookmarksTheNote();
    void eachLookDressesTheWindowAtOnce();

private:
    QString plantNote(const QString& caption, const QModelIndex& parent = {});
    void openNote(const QString& id);
    void showPage(const char* name);
    void shoot(const QString& name);
    BookmarkStore& bookmarks() const { return window_->library().bookmarks(); }
};

void BookmarkSideTest::init() {
    QVERIFY(prepareFolder());
    for (const char* file :
         {"Language/ZelkorSystem/WDList/WD1.qss", "Language/ZelkorSystem/WDList/WD2.qss",
          "Language/ZelkorSystem/WDList/WD3.qss", "Language/ZelkorSystem/WallList/Frost.png",
          "Language/ZelkorSystem/WallList/Night.png"})
        QVERIFY(folder_->copyFromBuild(QLatin1String(file)));
    QVERIFY(startWindow());
    QVERIFY(showWindow(QSize(1280, 800)));
}

// Any answer queued with typeText or answerYes that nothing asked for fails the test here. The
// style sheet is cleared because a look sets it on qApp, which outlives the window and would
// otherwise carry into the next test.
void BookmarkSideTest::cleanup() {
    QCOMPARE(dialogs_.unansweredCount(), 0);
    tearDown();
    qApp->setStyleSheet(QString());
}

// Adds a note at the top level when parent is invalid; a failed add returns an empty id instead of
// stopping the test.
QString BookmarkSideTest::plantNote(const QString& caption, const QModelIndex& parent) {
    const Result<QString> id = window_->library().lifecycle().addNote(1, caption, parent, false);
    return id ? id.value() : QString();
}

// Shows the TabSheetBJ page, makes the note the only selection and opens it as the focused note;
// each open counts in the bookmark history, which is why opening alpha and then beta gives a count
// of 2.
void BookmarkSideTest::openNote(const QString& id) {
    showPage("TabSheetBJ");
    window_->notePages().notesView->selectOnly(window_->library().notes().tree().findById(id));
    window_->treeCommands().openFocusedNote();
}

void BookmarkSideTest::showPage(const char* name) {
    window_->clientArea().pages->setCurrentWidget(window_->findChild<QWidget*>(QLatin1String(name)));
}

// Without ZK_SHOT_DIR no picture is taken, so the look test runs the same either way; the folder
// is created on demand and each picture is saved as name.png.
void BookmarkSideTest::shoot(const QString& name) {
    const QString folder = qEnvironmentVariable("ZK_SHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    // Layouts and repaints wait in the event queue; the picture shows them done.
    QCoreApplication::sendPostedEvents();
    QVERIFY(window_->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

void BookmarkSideTest::theOpenButtonOpensTheNoteWithoutAHistoryEntry() {
    const QString alpha = plantNote(QStringLiteral("Alpha"));
    const QString beta = plantNote(QStringLiteral("Beta"));
    openNote(alpha);
    // The empty answer lets SQnew keep the note's own caption, which is why the bookmark at row 1
    // reads Alpha.
    dialogs_.typeText(QString());
    window_->action(actions::SQnew)->trigger();
    openNote(beta);
    QCOMPARE(bookmarks().historyCount(), 2);

    showPage("TabSheetSQ");
    BookmarkTreeView* tree = window_->bookmarkSide().view();
    const QModelIndex mark =
        bookmarks().tree().findById(bookmarks().tree().record(bookmarks().tree().index(1, 0)).id);
    QCOMPARE(bookmarks().tree().record(mark).caption, QStringLiteral("Alpha"));
    // The click hits the row's button, not the row; the history count staying at 2 shows the jump
    // added no entry.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->buttonRect(mark).center());
    QCOMPARE(window_->editorSide().area().activeEditor()->noteId(), alpha);
    QCOMPARE(bookmarks().historyCount(), 2);
    QVERIFY(!window_->library().lifecycle().isBusy());
}

void BookmarkSideTest::deleteInTheBookmarkTreeDeletesBookmarksAndNoNotes() {
    const QString alpha = plantNote(QStringLiteral("Alpha"));
    openNote(alpha);
    dialogs_.typeText(QStringLiteral("Mark"));
    window_->action(actions::SQnew)->trigger();
    const int notes = window_->library().notes().tree().nodeCount();

    showPage("TabSheetSQ");
    BookmarkTreeView* tree = window_->bookmarkSide().view();
    tree->selectOnly(bookmarks().tree().index(1, 0));
    // Key events reach the tree only while the window is active and the tree holds focus, so both
    // are awaited before Delete.
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    tree->setFocus();
    QTRY_VERIFY(tree->hasFocus());
    // The yes is queued before the key because the confirmation is asked while Delete is handled;
    // afterwards only row 0 remains and the note count is unchanged.
    dialogs_.answerYes();
    QTest::keyClick(tree, Qt::Key_Delete);
    QCOMPARE(bookmarks().tree().rowCount(), 1);
    QCOMPARE(window_->library().notes().tree().nodeCount(), notes);
}

void BookmarkSideTest::ctrlQInTheEditorBookmarksTheNote() {
    const QString alpha = plantNote(QStringLiteral("Alpha"));
    openNote(alpha);
    NoteTextEdit* editor = window_->editorSide().area().activeEditor()->editor();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());
    // Ctrl+Q takes the bookmark name from the queued text, adds one row and leaves focus in the
    // editor.
    const int before = bookmarks().tree().rowCount();
    dialogs_.typeText(QStringLiteral("From the editor"));
    QTest::keyClick(editor, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(bookmarks().tree().rowCount(), before + 1);
    QVERIFY(editor->hasFocus());

    // The other keys of the first hour answer from the editor too: a new note beside the open one, and a save
    // that says so.
    QTest::keyClick(editor, Qt::Key_N, Qt::ControlModifier);
    // One planted note plus the one Ctrl+N made.
    QCOMPARE(window_->library().notes().tree().nodeCount(), 2);
    // Escape goes to whichever widget took focus after the new note; the editor is fetched again
    // after reopening alpha because the active editor may have changed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    openNote(alpha);
    editor = window_->editorSide().area().activeEditor()->editor();
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());
    QTest::keyClicks(editor, QStringLiteral("milk"));
    // After typing, Ctrl+S must name the note in the status hint and show a body size other than
    // zero bytes.
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(window_->statusArea().hints->text().contains(QStringLiteral("Alpha")),
             qPrintable(window_->statusArea().hints->text()));
    QVERIFY(!window_->statusArea().bodySize->text().endsWith(QStringLiteral(" 0B")));
}

void BookmarkSideTest::eachLookDressesTheWindowAtOnce() {
    const QString diary = plantNote(QStringLiteral("Travel diary"));
    const QModelIndex folder = window_->library().notes().tree().findById(diary);
    const QString day = plantNote(QStringLiteral("Day one: the harbour"), folder);
    plantNote(QStringLiteral("Day two: the hills"), folder);
    const QString recipes = plantNote(QStringLiteral("Recipes"));
    plantNote(QStringLiteral("Dumplings"), window_->library().notes().tree().findById(recipes));
    const QString ideas = plantNote(QStringLiteral("Ideas for the garden"));
    window_->notePages().notesView->expandAll();
    for (const QString& id : {recipes, ideas, day}) {
        openNote(id);
    }
    NoteEditorWindow* editor = window_->editorSide().area().activeEditor();
    QVERIFY(editor);
    editor->editor()->insertPlainText(
        QStringLiteral("Left early; the ferry was late, the sea calm and grey.\n"
                       "Lunch by the fish market, then up the old stairs."));
    window_->clientArea().mdiArea->tileSubWindows();

    // Nested bookmarks: a folder with a bookmark and a bookmark below that.
    showPage("TabSheetSQ");
    BookmarkTreeView* tree = window_->bookmarkSide().view();
    // Clearing the selection makes Trips top-level; selecting the last bookmark in pre-order after
    // each one puts Harbour day under Trips and Ferry times under Harbour day.
    tree->clearSelection();
    for (const char* caption : {"Trips", "Harbour day", "Ferry times"}) {
        dialogs_.typeText(QLatin1String(caption));
        window_->action(actions::SQnew)->trigger();
        tree->selectOnly(
            bookmarks().tree().findById(bookmarks().tree().record(bookmarks().tree().preOrder().last()).id));
    }
    tree->expandAll();
    tree->clearSelection();

    const QString frost = programDir() + QStringLiteral("Language/ZelkorSystem/WallList/Frost.png");
    const QString night = programDir() + QStringLiteral("Language/ZelkorSystem/WallList/Night.png");
    const std::pair<int, ActionName> looks[] = {
        {1, actions::JM1}, {2, actions::JM2}, {3, actions::JM3}, {4, actions::JM4}, {0, actions::JM0}};
    // Visits looks 1 to 4 and ends at 0, leaving the window in look 0 with an empty application
    // style sheet; each switch is awaited, and look 3 gets the Night wallpaper, the others Frost.
    for (const auto& [look, item] : looks) {
        window_->action(item)->trigger();
        QTRY_COMPARE(window_->findChild<LookSide*>()->looks().currentLook(), look);
        QCOMPARE(qApp->styleSheet().isEmpty(), look == 0);
        QVERIFY(window_->action(item)->isChecked());
        window_->findChild<LookSide*>()->backgrounds().applyBackground(false, BackgroundScope::Notebook,
                                                                       look == 3 ? night : frost);
        showPage("TabSheetBJ");
        shoot(QStringLiteral("look-%1").arg(look));
        if (look == 1) {
            showPage("TabSheetSQ");
            shoot(QStringLiteral("bookmarks"));
        }
    }
    // Three questions, one per bookmark named above, so no look or wallpaper change asked the user
    // anything.
    QCOMPARE(dialogs_.questions().size(), 3);
}

QTEST_MAIN(BookmarkSideTest)
#include "BookmarkSideTest.moc"
