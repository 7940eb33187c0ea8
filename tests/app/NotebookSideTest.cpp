/*
 * Tests the notebook commands on a full main window built by MainWindowFixture, with every dialog
 * answered by a script. init prepares the folder, then starts and shows the window at 1280x800
 * before each slot; cleanup fails a slot that left scripted answers unused, then tears down.
 * restart destroys the window and starts a new one on the same folder, so slots use it to check
 * what the index and settings files kept. The helpers add notebooks through GKnew, add notes
 * through the lifecycle, and read the tab captions and the archive index.
 */
#include "app/NotebookSide.h"

#include "MainWindowFixture.h"
#include "app/ActionNames.h"
#include "app/EditorSide.h"
#include "app/LookSide.h"
#include "app/MainWindow.h"
#include "app/SidePanel.h"
#include "common/AppPaths.h"
#include "common/SettingsFile.h"
#include "editor/window/EditorArea.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"
#include "store/LibraryWorkspace.h"
#include "store/Lifecycle.h"
#include "store/Notebook.h"
#include "tests/support/TestFiles.h"
#include "ui/looks/BackgroundCommands.h"
#include "ui/tree/NoteTreeCommands.h"
#include "ui/tree/NoteTreeView.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace zk;

// The notebook commands in the real main window, with scripted answers. With ZK_SHOT_DIR set (under Xvfb),
// the menu test leaves a picture of the tab bar with its pop-up menu open in that folder.
class NotebookSideTest : public test::MainWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void aNewNotebookGetsATabAFileAndASection();
    void emptyOrTakenCaptionsAreRefused_data();
    void emptyOrTakenCaptionsAreRefused();
    void aRenameSurvivesARestart();
    void deletingMovesTheNotebookToTheTrashAndClosesItsEditors();
    void theLastNotebookIsNotDeleted();
    void theOrderModeSurvivesARestart();
    void shiftDraggingATabRenumbersTheNotebooks();
    void theEnlargedPageIsStoredAndGivesWayToAnOpenedNote();
    void theTabBarMenuHoldsTheCommandsAndTheNotebooks();
    void theTreeShowsTheOpenNotebooksPictureAfterEveryListChange();

private:
    // The window is shown at a fixed size so that tab and page geometry are the same on every run.
    void start();
    // The old window is destroyed first, so the new one reads only what was written to disk.
    void restart();
    // The caption is queued before GKnew runs. The returned id is the open notebook's: the new one
    // when the caption is accepted, otherwise the one that stays open.
    QString create(const QString& caption);
    // Adds a note to the open notebook without opening it; an empty string means the lifecycle
    // refused it.
    QString plantNote(const QString& caption);
    // Selects only the given note, then opens it the way the open command does for the focused
    // note.
    void openNote(const QString& id);
    QStringList tabCaptions() const;
    AppPaths paths() const { return AppPaths(programDir()); }
    SettingsFile settings() const { return SettingsFile(paths().settingsPath()); }
    // Reads the index fresh from the archive on each call; value() expects the read to succeed.
    IniDocument index() const { return window_->library().archive().readIndex().value(); }
    void trigger(ActionName name) { window_->action(name)->trigger(); }
};

void NotebookSideTest::init() {
    QVERIFY(prepareFolder());
    start();
}

void NotebookSideTest::cleanup() {
    QCOMPARE(dialogs_.unansweredCount(), 0);
    tearDown();
}

void NotebookSideTest::start() {
    QVERIFY(startWindow());
    QVERIFY(showWindow(QSize(1280, 800)));
}

void NotebookSideTest::restart() {
    window_.reset();
    start();
}

QString NotebookSideTest::create(const QString& caption) {
    dialogs_.typeText(caption);
    trigger(actions::GKnew);
    return window_->library().openNotebookId();
}

QString NotebookSideTest::plantNote(const QString& caption) {
    const Result<QString> id = window_->library().lifecycle().addNote(1, caption, {}, false);
    return id ? id.value() : QString();
}

void NotebookSideTest::openNote(const QString& id) {
    window_->notePages().notesView->selectOnly(window_->library().notes().tree().findById(id));
    window_->treeCommands().openFocusedNote();
}

QStringList NotebookSideTest::tabCaptions() const {
    QStringList captions;
    const QTabBar* tabs = window_->notePages().notebookTabs;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    return captions;
}

void NotebookSideTest::aNewNotebookGetsATabAFileAndASection() {
    const QString first = window_->library().openNotebookId();
    // The caption is typed with surrounding spaces; the tab and the index store it trimmed.
    const QString id = create(QStringLiteral(" 旅行 "));
    QVERIFY(id != first);
    QCOMPARE(tabCaptions(), (QStringList{QStringLiteral("My notebook"), QStringLiteral("旅行")}));
    // The new notebook gets the second tab, becomes current and is the open notebook.
    QCOMPARE(window_->notePages().notebookTabs->currentIndex(), 1);
    QCOMPARE(window_->library().openNotebookId(), id);
    QCOMPARE(index().value(id, QStringLiteral("cap")), QStringLiteral("旅行"));
    // The new notebook's px entry in the index is "00000001", right after the first notebook.
    QCOMPARE(index().value(id, QStringLiteral("px")), QStringLiteral("00000001"));
    QVERIFY(QFileInfo::exists(paths().storeFile(id)));
    QCOMPARE(window_->library().notes().tree().rowCount(), 0);
    // The first question asked is the caption prompt titled "New notebook".
    QCOMPARE(dialogs_.questions().first().text, QStringLiteral("New notebook"));

    // The new notebook takes notes of its own.
    const QString note = plantNote(QStringLiteral("packing list"));
    QVERIFY(!note.isEmpty());
    // The planted note's id starts the first index line of the open notebook, so the note went
    // into the new notebook.
    QVERIFY(window_->library().notes().indexLines().first().startsWith(note));
}

void NotebookSideTest::emptyOrTakenCaptionsAreRefused_data() {
    // true runs GKChMM on the open notebook, false runs GKnew.
    QTest::addColumn<bool>("rename"); // GKChMM, else GKnew
    QTest::addColumn<QString>("typed");
    QTest::newRow("new, empty") << false << "  ";
    QTest::newRow("new, taken") << false << "Home";
    QTest::newRow("new, the first notebook's") << false << "My notebook";
    QTest::newRow("rename to a taken name") << true << "My notebook";
}

void NotebookSideTest::emptyOrTakenCaptionsAreRefused() {
    QFETCH(bool, rename);
    QFETCH(QString, typed);
    const QString home = create(QStringLiteral("Home"));
    // The index text is kept byte for byte so that any write caused by a refused caption shows up.
    const QByteArray before = index().toText();

    dialogs_.typeText(typed);
    window_->action(rename ? actions::GKChMM : actions::GKnew)->trigger();
    // A refusal is reported with an Info message, and the tabs, the index and the open notebook
    // stay as they were.
    QCOMPARE(dialogs_.questions().last().kind, ScriptedDialogs::Kind::Info);
    QCOMPARE(tabCaptions(), (QStringList{QStringLiteral("My notebook"), QStringLiteral("Home")}));
    QCOMPARE(index().toText(), before);
    QCOMPARE(window_->library().openNotebookId(), home);
}

void NotebookSideTest::aRenameSurvivesARestart() {
    const QString id = create(QStringLiteral("Home"));
    dialogs_.typeText(QStringLiteral("Family"));
    trigger(actions::GKChMM);
    // The rename prompt offers the current caption as its default text.
    QCOMPARE(dialogs_.questions().last().defaultText, QStringLiteral("Home"));
    QCOMPARE(tabCaptions(), (QStringList{QStringLiteral("My notebook"), QStringLiteral("Family")}));
    QCOMPARE(window_->library().openNotebookId(), id);

    // A name left as it was changes nothing.
    dialogs_.typeText(QStringLiteral("Family"));
    trigger(actions::GKChMM);
    // The last question is still the caption prompt, so no Info message followed the unchanged
    // name.
    QCOMPARE(dialogs_.questions().last().kind, ScriptedDialogs::Kind::Text);

    restart();
    QCOMPARE(tabCaptions(), (QStringList{QStringLiteral("My notebook"), QStringLiteral("Family")}));
    QCOMPARE(index().value(id, QStringLiteral("cap")), QStringLiteral("Family"));
}

void NotebookSideTest::deletingMovesTheNotebookToTheTrashAndClosesItsEditors() {
    window_->action(actions::BJWindowsM)->setChecked(true); // one editor window per note
    const QString first = window_->library().openNotebookId();
    const QString kept = plantNote(QStringLiteral("kept"));
    openNote(kept);
    const QString travel = create(QStringLiteral("Travel"));
    // The Travel notebook gets two notes, both opened, so three editors are open across the two
    // notebooks.
    const QStringList notes = {plantNote(QStringLiteral("tickets")), plantNote(QStringLiteral("hotels"))};
    for (const QString& note : notes)
        openNote(note);
    EditorArea& editors = window_->editorSide().area();
    QCOMPARE(editors.editors().size(), 3);
    editors.editorOfNote(notes.first())->editor()->insertPlainText(QStringLiteral("typed, not yet saved"));
    // A picture setting is stored for Travel so that the test can check the setting is kept in the
    // trash.
    QVERIFY(settings().write(QStringLiteral("JM"), QStringLiteral("BJ") + travel, QStringLiteral("sea.jpg")));

    // The changed note is closed the way closing does it: with the save question when that is asked for.
    window_->action(actions::ShowSave)->setChecked(true);
    // The first yes confirms the deletion and the second answers the save question for the changed
    // note.
    dialogs_.answerYes();
    dialogs_.answerYes();
    trigger(actions::GKdel);
    QVERIFY(dialogs_.allAnswersUsed());
    const QList<ScriptedDialogs::Question>& asked = dialogs_.questions();
    // The second-last question asks to delete "Travel" and gives its note count as 2; the last is
    // the save question.
    const QString question = asked.at(asked.size() - 2).text;
    QVERIFY2(question.contains(QStringLiteral("\"Travel\"")) && question.contains(QStringLiteral(": 2")),
             qPrintable(question));
    QVERIFY2(asked.last().text.endsWith(QStringLiteral("The note has changed. Save it?")),
             qPrintable(asked.last().text));

    QCOMPARE(tabCaptions(), QStringList{QStringLiteral("My notebook")});
    // Afterwards only the first notebook is left and open, Travel's section is gone from the
    // index, and only the kept note's editor remains.
    QCOMPARE(window_->library().openNotebookId(), first);
    QVERIFY(!index().hasSection(travel));
    QCOMPARE(editors.editors().size(), 1);
    QVERIFY(editors.editorOfNote(kept));
    // Nothing writes the deleted notebook's file again once another notebook is open.
    const QByteArray travelFile = test::readBytes(paths().storeFile(travel));
    plantNote(QStringLiteral("later"));
    QCOMPARE(test::readBytes(paths().storeFile(travel)), travelFile);

    // The notebook waits in the trash with its notes and its picture; the status bar counts them.
    for (const QString& id : notes + QStringList{travel, kept})
        QVERIFY2(QFileInfo::exists(paths().storeFile(id)), qPrintable(id));
    QCOMPARE(settings().read(QStringLiteral("JM"), QStringLiteral("BJ") + travel).value(),
             QStringLiteral("sea.jpg"));
    // The status bar text is updated later, so it is polled until it shows two notes in the trash.
    QTRY_VERIFY2(window_->statusArea().noteCount->text().endsWith(QStringLiteral(" · trash 2")),
                 qPrintable(window_->statusArea().noteCount->text()));
    const ClientArea& client = window_->clientArea();
    client.pages->setCurrentWidget(client.trashPage);
    // The trash page lists the notebook as one entry whose text starts with its quoted caption and
    // a line break.
    auto* listed = client.trashPage->findChild<QTreeWidget*>(QStringLiteral("TreeHS"));
    QVERIFY(listed);
    QCOMPARE(listed->topLevelItemCount(), 1);
    QVERIFY2(listed->topLevelItem(0)->text(0).startsWith(QStringLiteral("Notebook \"Travel\"\n")),
             qPrintable(listed->topLevelItem(0)->text(0)));
    // With ZK_SHOT_DIR set, the window is saved as a picture after a short wait so that the page
    // is painted.
    const QString folder = qEnvironmentVariable("ZK_SHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        QTest::qWait(200);
        QVERIFY(window_->grab().save(folder + QStringLiteral("/trash-page-notebook.png")));
    }

    // Restored, it comes back with its tab and its notes, and opens.
    client.trashPage->findChild<QPushButton*>(QStringLiteral("TrashRestore"))->click();
    QCOMPARE(tabCaptions(), (QStringList{QStringLiteral("My notebook"), QStringLiteral("Travel")}));
    QCOMPARE(window_->library().openNotebookId(), travel);
    QCOMPARE(index().value(travel, QStringLiteral("cap")), QStringLiteral("Travel"));
    for (const QString& note : notes)
        QVERIFY(window_->library().notes().tree().findById(note).isValid());
    // Restoring empties the trash list, and the trash count leaves the status bar.
    QCOMPARE(listed->topLevelItemCount(), 0);
    QTRY_VERIFY2(!window_->statusArea().noteCount->text().contains(QStringLiteral("trash")),
                 qPrintable(window_->statusArea().noteCount->text()));
}

void NotebookSideTest::theLastNotebookIsNotDeleted() {
    const QString id = window_->library().openNotebookId();
    const QString note = plantNote(QStringLiteral("only"));
    trigger(actions::GKdel);
    // Exactly one Info message, naming the notebook, and neither its file nor its note's file is
    // removed.
    QCOMPARE(dialogs_.questions().size(), 1);
    QCOMPARE(dialogs_.questions().first().kind, ScriptedDialogs::Kind::Info);
    QVERIFY(dialogs_.questions().first().text.contains(QStringLiteral("My notebook")));
    QVERIFY(QFileInfo::exists(paths().storeFile(id)));
    QVERIFY(QFileInfo::exists(paths().storeFile(note)));
    QCOMPARE(tabCaptions(), QStringList{QStringLiteral("My notebook")});
}

void NotebookSideTest::theOrderModeSurvivesARestart() {
    create(QStringLiteral("Zeta"));
    create(QStringLiteral("Alpha"));
    // Gpx2 orders the tabs by caption and stores "2" as Gpx, while the open notebook stays Alpha.
    trigger(actions::Gpx2);
    const QStringList byCaption = {QStringLiteral("Alpha"), QStringLiteral("My notebook"),
                                   QStringLiteral("Zeta")};
    QCOMPARE(tabCaptions(), byCaption);
    QCOMPARE(window_->libraryCommands().notebookCaption(), QStringLiteral("Alpha"));
    QCOMPARE(settings().read(QStringLiteral("SET"), QStringLiteral("Gpx")).value(), QStringLiteral("2"));

    restart();
    QCOMPARE(tabCaptions(), byCaption);
    // After the restart the stored mode checks Gpx2 again and gives the same order.
    QVERIFY(window_->action(actions::Gpx2)->isChecked());
    QCOMPARE(window_->libraryCommands().notebookCaption(), QStringLiteral("Alpha"));

    trigger(actions::Gpx1);
    // Gpx1 puts the tabs back in creation order and leaves Gpx empty.
    QCOMPARE(tabCaptions(),
             (QStringList{QStringLiteral("My notebook"), QStringLiteral("Zeta"), QStringLiteral("Alpha")}));
    QVERIFY(settings().read(QStringLiteral("SET"), QStringLiteral("Gpx")).value().isEmpty());
}

void NotebookSideTest::shiftDraggingATabRenumbersTheNotebooks() {
    const QString zeta = create(QStringLiteral("Zeta"));
    QTabBar* tabs = window_->notePages().notebookTabs;
    // The drag starts at the centre of the second tab and ends two pixels inside the left edge of
    // the first.
    const QPoint from = tabs->tabRect(1).center();
    const int toX = tabs->tabRect(0).left() + 2;
    QTest::mousePress(tabs, Qt::LeftButton, Qt::ShiftModifier, from);
    // Moving in 5-pixel steps, with Shift held, lets the tab bar see a drag instead of a jump.
    for (int x = from.x(); x >= toX; x -= 5)
        QTest::mouseMove(tabs, QPoint(x, from.y()));
    QTest::mouseRelease(tabs, Qt::LeftButton, Qt::ShiftModifier, QPoint(toX, from.y()));
    QTRY_COMPARE(tabCaptions(), (QStringList{QStringLiteral("Zeta"), QStringLiteral("My notebook")}));
    // Zeta's px becomes "00000000" and the mode switches to Gpx3, stored as "3"; both are polled
    // because the drop may be handled later.
    QTRY_COMPARE(index().value(zeta, QStringLiteral("px")), QStringLiteral("00000000"));
    QVERIFY(window_->action(actions::Gpx3)->isChecked());
    QCOMPARE(settings().read(QStringLiteral("SET"), QStringLiteral("Gpx")).value(), QStringLiteral("3"));

    restart();
    QCOMPARE(tabCaptions(), (QStringList{QStringLiteral("Zeta"), QStringLiteral("My notebook")}));
}

void NotebookSideTest::theEnlargedPageIsStoredAndGivesWayToAnOpenedNote() {
    const QString note = plantNote(QStringLiteral("note"));
    const ClientArea& client = window_->clientArea();
    trigger(actions::GKMax);
    QVERIFY(client.mdiArea->isHidden());
    // Enlarging hides the editor area and widens the pages to more than half the window; the width
    // is polled because the layout changes later.
    QTRY_VERIFY(client.pages->width() > window_->width() / 2);
    QCOMPARE(settings().read(QStringLiteral("JM"), QStringLiteral("GKMax")).value(), QStringLiteral("1"));

    // The enlarged state is stored under JM/GKMax and comes back after the restart.
    restart();
    const ClientArea& again = window_->clientArea();
    QVERIFY(window_->action(actions::GKMax)->isChecked());
    QVERIFY(again.mdiArea->isHidden());
    // Opening a note shows the editor area again, puts the pages back to their designed width,
    // unchecks GKMax and stores 0.
    openNote(note);
    QVERIFY(!again.mdiArea->isHidden());
    QCOMPARE(again.pages->width(), SidePanelSplitter::DesignedWidth);
    QVERIFY(!window_->action(actions::GKMax)->isChecked());
    QCOMPARE(settings().read(QStringLiteral("JM"), QStringLiteral("GKMax")).value(), QStringLiteral("0"));
}

void NotebookSideTest::theTabBarMenuHoldsTheCommandsAndTheNotebooks() {
    create(QStringLiteral("Travel"));
    create(QStringLiteral("Recipes"));
    QMenu* menu = window_->menus().notebookPopup;
    QStringList items;
    // Separators are written as "|", submenus by object name and commands by caption, so the
    // comparison shows the menu's full layout.
    for (const QAction* item : menu->actions())
        items << (item->isSeparator() ? QStringLiteral("|")
                  : item->menu()      ? item->menu()->objectName()
                                      : item->text());
    QCOMPARE(items, (QStringList{QStringLiteral("New notebook"), QStringLiteral("Rename notebook"),
                                 QStringLiteral("Delete notebook"), QStringLiteral("|"),
                                 QStringLiteral("Refresh notebooks"), QStringLiteral("Enlarge notebooks"),
                                 QStringLiteral("|"), QStringLiteral("Gop"), QStringLiteral("|"),
                                 QStringLiteral("My notebook"), QStringLiteral("Travel"),
                                 QStringLiteral("Recipes")}));
    for (const QAction* item : menu->actions())
        QVERIFY2(item->isSeparator() || item->isEnabled(), qPrintable(item->text()));
    // The last item, Recipes, is checked because it was the last notebook created and is open.
    QVERIFY(menu->actions().last()->isChecked());

    // Choosing a notebook in the menu opens it.
    menu->actions().at(menu->actions().size() - 2)->trigger();
    QCOMPARE(window_->libraryCommands().notebookCaption(), QStringLiteral("Travel"));

    QTabBar* tabs = window_->notePages().notebookTabs;
    // Asking for the menu at the bottom edge of the second tab must open the same pop-up menu.
    Q_EMIT tabs->customContextMenuRequested(QPoint(tabs->tabRect(1).center().x(), tabs->height()));
    QTRY_VERIFY(menu->isVisible());
    const QString folder = qEnvironmentVariable("ZK_SHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        // With ZK_SHOT_DIR set, the whole screen is saved once the menu is exposed, so the picture
        // holds the tab bar with the open menu.
        QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(folder +
                                                                     QStringLiteral("/notebook-menu.png")));
    }
    // The menu is hidden so that it does not stay open after the slot.
    menu->hide();
}

// Creating, deleting and refreshing fill the notebook list with the tab signal blocked and then open a
// notebook; the tree must show that notebook's picture, not the one of the notebook open before.
void NotebookSideTest::theTreeShowsTheOpenNotebooksPictureAfterEveryListChange() {
    const QColor red(200, 30, 30);
    QImage picture(16, 16, QImage::Format_RGB32);
    // A plain 16x16 picture lets the test read one pixel of the tree background and compare it
    // with this exact colour.
    picture.fill(red);
    const QString redFile = folder_->filePath(QStringLiteral("red.png"));
    QVERIFY(picture.save(redFile));
    BackgroundCommands& backgrounds = window_->findChild<LookSide*>()->backgrounds();
    // The picture is chosen for the first notebook only, then applied to the tree.
    QVERIFY(backgrounds.backgrounds()
                .choose(BackgroundScope::Notebook, window_->library().openNotebookId(), redFile)
                .ok());
    backgrounds.applyNotebookBackground(true);
    // The tree counts as red only when it has a background picture whose top-left pixel is this
    // colour.
    const auto treeIsRed = [this, red]() -> bool {
        const QPixmap shown = BackgroundCommands::treeBackground(*window_->notePages().notesView);
        return !shown.isNull() && QColor(shown.toImage().pixel(0, 0)) == red;
    };
    QVERIFY(treeIsRed());

    create(QStringLiteral("Plain")); // opens the new notebook, which has no picture of its own
    QVERIFY(!treeIsRed());
    trigger(actions::GKup); // the refreshed list opens the first notebook again
    QVERIFY(treeIsRed());
    // Switching to the second tab opens Plain, which has no picture.
    window_->notePages().notebookTabs->setCurrentIndex(1);
    QVERIFY(!treeIsRed());
    // One yes answers the deletion question for Plain.
    dialogs_.answerYes();
    trigger(actions::GKdel); // deleting "Plain" opens the first notebook
    QCOMPARE(tabCaptions(), QStringList{QStringLiteral("My notebook")});
    QVERIFY(treeIsRed());
}

QTEST_MAIN(NotebookSideTest)
#include "NotebookSideTest.moc"
