/*
 * Drives the note tree commands through a TreeHarness the way a user would: it triggers actions,
 * clicks rows, types into the caption editor and sends drag and drop events. It then checks the
 * trees, the saved files, the signals emitted and the questions asked. Each slot gets a fresh
 * harness in init, and cleanup requires unansweredCount to be zero before discarding it. Expected
 * shapes list captions in tree order with a node's children in parentheses, so "A(a1),New note" is
 * A holding a1, followed by a top-level New note.
 */
#include "TreeHarness.h"
#include "store/History.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

using namespace zk;
using namespace zk::test;

class NoteTreeCommandsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TreeHarness> h;

    // Drops the nodes selected in the note tree onto the middle of `target`, as the mouse would.
    bool dropSelectionOnto(const QModelIndex& target) {
        // The row centre falls in the on-row zone, so the dropped nodes become children of target,
        // as dropPositionChoosesTheAttachMode shows.
        return dropSelectionAt(h->notesView->visualRect(target).center());
    }
    // Sends the enter, move and drop events that a real drag produces, all carrying one payload
    // built from the selected rows. It returns false without dropping when the view refuses the
    // move.
    bool dropSelectionAt(const QPoint& at) {
        NoteTreeView& view = *h->notesView;
        // The events do not take the payload, so the unique_ptr frees it once the drop is done.
        std::unique_ptr<QMimeData> mime(h->notes.tree().mimeData(view.selectionModel()->selectedRows()));
        QDragEnterEvent enter(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
        if (!move.isAccepted()) {
            return false;
        }
        QDropEvent drop(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &drop);
        return true;
    }

    // Ends the caption editing a new note opens with, keeping what the box shows.
    void acceptCaption() {
        // The editor must already be open with focus in the tree, since a new note's caption
        // editor is expected to open by itself.
        QVERIFY(h->notesView->isEditing());
        QVERIFY(h->notesView->hasFocus() || h->notesView->isAncestorOf(QApplication::focusWidget()));
        auto* editor = h->notesView->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor != nullptr);
        QTest::keyClick(editor, Qt::Key_Return);
        // QTRY keeps polling until editing ends, instead of assuming the key click finishes it at
        // once.
        QTRY_VERIFY(!h->notesView->isEditing());
    }

private Q_SLOTS:
    void init() {
        // Each slot starts from a new harness shown on screen, because clicks and drags need real
        // row rectangles.
        h = std::make_unique<TreeHarness>();
        h->show();
        QVERIFY(QTest::qWaitForWindowExposed(h.get()));
    }
    void cleanup() {
        QCOMPARE(h->dialogs.unansweredCount(), 0);
        h.reset();
    }

    void newNotesGoUnderOrBesideTheSelectionNumberedAndOpenForTyping() {
        h->addNote(QStringLiteral("A"));
        h->addNote(QStringLiteral("a1"), QStringLiteral("A"));
        // With a1 added last, addSibling puts the new note beside A at the top level. The view
        // makes it current and the only selection, and opens its caption editor.
        h->trigger(h->actions.addSibling);
        QCOMPARE(h->shape(), QStringLiteral("A(a1),New note"));
        const QModelIndex first = h->node(QStringLiteral("New note"));
        QCOMPARE(h->notesView->currentIndex().siblingAtColumn(0), first);
        QCOMPARE(h->notesView->selectedNodes(), QModelIndexList{first});
        acceptCaption();
        // Named, the note opens for its text.
        QCOMPARE(h->opened, QStringList{h->notes.tree().record(first).id});

        h->select({QStringLiteral("A")});
        // addChild on A appends after a1, numbered 2 because New note is already taken.
        h->trigger(h->actions.addChild);
        QCOMPARE(h->shape(), QStringLiteral("A(a1,New note 2),New note"));
        acceptCaption();

        h->select({QStringLiteral("a1")});
        // addOnPage with a1 selected adds a note beside a1, at the end of A's children.
        h->trigger(h->actions.addOnPage);
        QCOMPARE(h->shape(), QStringLiteral("A(a1,New note 2,New note 3),New note"));
        auto* editor = h->notesView->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor != nullptr);
        editor->setText(QStringLiteral("Plans"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!h->notesView->isEditing());
        QCOMPARE(h->shape(), QStringLiteral("A(a1,New note 2,Plans),New note"));

        h->select({QStringLiteral("a1")});
        // Shift turns addChild on a1 into a top-level add at the end. Its number is 3 again
        // because the earlier New note 3 is now Plans, so numbering follows the captions in the
        // tree rather than a running count.
        h->modifiers = Qt::ShiftModifier;
        h->trigger(h->actions.addChild);
        QCOMPARE(h->shape(), QStringLiteral("A(a1,New note 2,Plans),New note,New note 3"));
        acceptCaption();
        // Every add has been saved, and no add asked a question.
        QCOMPARE(h->savedShape(), h->shape());
        QVERIFY(h->dialogs.questions().isEmpty());
    }

    void aClickedNoteOpensAndTheKeysStayInTheTree() {
        h->addNote(QStringLiteral("A"));
        // The editor takes the focus when it shows a note, as the real one does.
        auto* elsewhere = new QLineEdit(h.get());
        elsewhere->show();
        QSignalSpy opened(h->commands.get(), &NoteTreeCommands::openNoteRequested);
        QObject::connect(h->commands.get(), &NoteTreeCommands::openNoteRequested, elsewhere,
                         [elsewhere]() { elsewhere->setFocus(); });
        // Opening moves focus to the other edit; the tree must take it back so that keyboard
        // navigation carries on there.
        h->click(*h->notesView, h->node(QStringLiteral("A")));
        QCOMPARE(opened.count(), 1);
        QVERIFY(h->notesView->hasFocus());
    }

    void addWhileOpeningANoteDoesNothing() {
        // While a note is being opened the add is ignored: no node is made and no question is
        // asked.
        h->lifecycle.setBusy(true);
        h->trigger(h->actions.addChild);
        h->lifecycle.setBusy(false);
        QCOMPARE(h->shape(), QString());
        QVERIFY(h->dialogs.questions().isEmpty());
    }

    void diaryEntriesAreCaptionedYearMonthDateTime() {
        // With nothing selected, the diary page builds a year node. With the year selected it adds
        // a month node, and with the month selected it adds an entry captioned with date and time.
        h->page = SidePage::Diary;
        h->trigger(h->actions.addOnPage);
        const NoteTreeModel& diary = h->diary.tree();
        QCOMPARE(shapeOf(diary), QStringLiteral("2026"));
        h->diaryView->selectOnly(diary.index(0, 0));
        h->trigger(h->actions.addOnPage);
        h->diaryView->selectOnly(diary.index(0, 0, diary.index(0, 0)));
        h->trigger(h->actions.addOnPage);
        QCOMPARE(shapeOf(diary), QStringLiteral("2026(2026-12(2026-12-13 10:30:05))"));
        // Reading the diary file afresh shows every entry was saved, while the notes tree stays
        // empty.
        DiaryStore reread;
        QVERIFY(reread.open(h->paths.diaryPath()).ok());
        QCOMPARE(shapeOf(reread.tree()), shapeOf(diary));
        QCOMPARE(h->shape(), QString());

        // Diary entries open like notes but leave no history entry.
        const QModelIndex year = diary.index(0, 0);
        h->click(*h->diaryView, year);
        QCOMPARE(h->opened, QStringList{diary.record(year).id});
        QCOMPARE(h->bookmarks.historyCount(), 0);
    }

    void renameKeepsCleanCaptionAndReportsTypedTitle_data() {
        // A stored caption loses blanks and line breaks, even those inside the text. A caption
        // that cleans to nothing leaves Old in place and emits no rename.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("blanks and line break") << QStringLiteral("  Plans\r\n") << QStringLiteral("Plans");
        QTest::newRow("line break inside") << QStringLiteral("Two\nlines ") << QStringLiteral("Twolines");
        QTest::newRow("only blanks") << QStringLiteral("   ") << QStringLiteral("Old");
        QTest::newRow("only a line break") << QStringLiteral("\r\n") << QStringLiteral("Old");
    }
    void renameKeepsCleanCaptionAndReportsTypedTitle() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        const QString id = h->addNote(QStringLiteral("Old"));
        QSignalSpy renamed(h->commands.get(), &NoteTreeCommands::noteRenamed);
        h->select({QStringLiteral("Old")});
        h->trigger(h->actions.rename);
        QVERIFY(h->notesView->isEditing());
        auto* editor = h->notesView->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor != nullptr);
        editor->setText(typed);
        // The signal carries the editor's text as the editor held it, not the cleaned caption, so
        // the expectation reads it back from the editor.
        const QString asTyped = editor->text();
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!h->notesView->isEditing());

        QCOMPARE(h->notes.tree().record(h->notes.tree().findById(id)).caption, stored);
        QCOMPARE(h->savedShape(), stored);
        if (stored == QStringLiteral("Old")) {
            QCOMPARE(renamed.count(), 0);
            return;
        }
        QCOMPARE(renamed.count(), 1);
        QCOMPARE(renamed.at(0).at(0).toString(), id);
        QCOMPARE(renamed.at(0).at(1).toString(), asTyped);
        // The third argument is the fixed "Notes: Book | " prefix followed by the typed title.
        QCOMPARE(renamed.at(0).at(2).toString(), QStringLiteral("Notes: Book | ") + asTyped);
    }

    void dropOfThreeNodesKeepsTheirOrderAndSavesOnce() {
        for (const char* caption : {"A", "B", "C", "D", "T"}) {
            h->addNote(QLatin1String(caption));
        }
        h->addNote(QStringLiteral("t1"), QStringLiteral("T"));
        // The nodes are selected in the order D, A, B, yet they land after t1 in tree order A, B,
        // D. The whole drop gives one treeEdited signal and one save.
        h->select({QStringLiteral("D"), QStringLiteral("A"), QStringLiteral("B")});
        QSignalSpy edits(&h->notes.tree(), &NoteTreeModel::treeEdited);
        QVERIFY(dropSelectionOnto(h->node(QStringLiteral("T"))));
        QCOMPARE(h->shape(), QStringLiteral("C,T(t1,A,B,D)"));
        QCOMPARE(edits.count(), 1);
        QCOMPARE(h->savedShape(), h->shape());
    }

    void dropPositionChoosesTheAttachMode_data() {
        QTest::addColumn<int>("where");
        QTest::addColumn<QString>("shape");
        QTest::newRow("above") << -1 << QStringLiteral("B,A,C,D");
        QTest::newRow("on") << 0 << QStringLiteral("B,D(A,C)");
        QTest::newRow("below") << 1 << QStringLiteral("B,D,A,C");
    }
    void dropPositionChoosesTheAttachMode() {
        QFETCH(int, where);
        QFETCH(QString, shape);
        for (const char* caption : {"A", "B", "C", "D"}) {
            h->addNote(QLatin1String(caption));
        }
        h->select({QStringLiteral("C"), QStringLiteral("A")});
        const QRect row = h->notesView->visualRect(h->node(QStringLiteral("D")));
        // One pixel inside the top edge of D's row means insert above, the centre means become
        // children, and one pixel inside the bottom edge means insert below. Each time C and A
        // keep their tree order A, C.
        const QPoint at(row.center().x(), where < 0   ? row.top() + 1
                                          : where > 0 ? row.bottom() - 1
                                                      : row.center().y());
        QVERIFY(dropSelectionAt(at));
        QCOMPARE(h->shape(), shape);
        QCOMPARE(h->savedShape(), shape);
    }

    void dropOntoOwnDescendantChangesNothing() {
        h->addNote(QStringLiteral("P"));
        h->addNote(QStringLiteral("c"), QStringLiteral("P"));
        h->addNote(QStringLiteral("Q"));
        // Expanding gives c a visible row to drop on.
        h->notesView->expandAll();
        h->select({QStringLiteral("P"), QStringLiteral("Q")});
        QSignalSpy edits(&h->notes.tree(), &NoteTreeModel::treeEdited);
        // The result goes unchecked because the refusal may come at the move or at the drop.
        // Either way nothing moves, not even Q, which is no ancestor of c.
        dropSelectionOnto(h->node(QStringLiteral("c")));
        QCOMPARE(edits.count(), 0);
        QCOMPARE(h->shape(), QStringLiteral("P(c),Q"));
        QCOMPARE(h->savedShape(), h->shape());
    }

    void deleteOfParentWithFortyDescendantsListsThirtyAndRemovesEveryFile() {
        QStringList ids{h->addNote(QStringLiteral("Parent"))};
        // Parent holds n1 to n20 and n20 holds n21 to n40. n25 is also selected but lies inside
        // Parent, so 41 nodes are deleted, not 42.
        for (int i = 1; i <= 40; ++i) {
            ids.append(h->addNote(QStringLiteral("n%1").arg(i),
                                  i <= 20 ? QStringLiteral("Parent") : QStringLiteral("n20")));
        }
        h->addNote(QStringLiteral("Keep"));
        for (const QString& id : std::as_const(ids)) {
            QVERIFY(QFile::exists(h->paths.storeFile(id)));
        }
        QSignalSpy closing(h->commands.get(), &NoteTreeCommands::closeEditorsRequested);
        h->select({QStringLiteral("Parent"), QStringLiteral("n25")});
        h->dialogs.answerYes();
        h->trigger(h->actions.remove);

        QCOMPARE(h->dialogs.questions().size(), 1);
        const QString question = h->dialogs.questions().first().text;
        // The question lists at most thirty captions in tree order, Parent then n1 to n29,
        // followed by an ellipsis line, a blank line and the trash hint.
        QStringList expected{QStringLiteral("Notes: (41) "), QString(), QStringLiteral("Parent")};
        for (int i = 1; i <= 29; ++i) {
            expected.append(QStringLiteral("n%1").arg(i));
        }
        expected << QStringLiteral("......") << QString()
                 << h->language.text(QStringLiteral("Mess"), QStringLiteral("ShowTrash"));
        QCOMPARE(question, expected.join(QLatin1Char('\n')));
        // A missing language text would leave the last line empty and let the comparison pass
        // without the hint.
        QVERIFY(!expected.last().isEmpty());

        for (const QString& id : std::as_const(ids)) {
            QVERIFY2(!QFile::exists(h->paths.storeFile(id)), qPrintable(id));
        }
        // One close request goes out per deleted node.
        QCOMPARE(closing.count(), 41);
        QCOMPARE(h->shape(), QStringLiteral("Keep"));
        QCOMPARE(h->savedShape(), QStringLiteral("Keep"));
    }

    void deleteAnsweredNoOrWithNothingSelectedChangesNothing() {
        const QString id = h->addNote(QStringLiteral("A"));
        // Nothing is selected, so remove asks nothing.
        h->trigger(h->actions.remove);
        QVERIFY(h->dialogs.questions().isEmpty());

        h->select({QStringLiteral("A")});
        // Answering No keeps the note and its file.
        h->dialogs.answerNo();
        h->trigger(h->actions.remove);
        QCOMPARE(h->dialogs.questions().size(), 1);
        QCOMPARE(h->savedShape(), QStringLiteral("A"));
        QVERIFY(QFile::exists(h->paths.storeFile(id)));

        // On a page without a tree, remove asks no further question.
        h->page = SidePage::Other;
        h->trigger(h->actions.remove);
        QCOMPARE(h->dialogs.questions().size(), 1);
    }

    void clickOpensTheNoteAndHistoryStepsBackAndForward() {
        const QStringList ids{h->addNote(QStringLiteral("A")), h->addNote(QStringLiteral("B")),
                              h->addNote(QStringLiteral("C"))};
        for (const char* caption : {"A", "B", "C"}) {
            h->click(*h->notesView, h->node(QLatin1String(caption)));
        }
        QCOMPARE(h->opened, ids);
        QCOMPARE(h->bookmarks.historyCount(), 3);
        QCOMPARE(h->commands->currentNote().id, ids.at(2));
        QVERIFY(!h->lifecycle.isBusy());

        // Back three times from C opens B and A, then stops at the start. Forward three times
        // opens B and C, then stops at the end, so four opens follow the three clicks.
        QAction* const steps[] = {h->actions.back,    h->actions.back,    h->actions.back,
                                  h->actions.forward, h->actions.forward, h->actions.forward};
        for (QAction* step : steps) {
            h->trigger(step);
        }
        QCOMPARE(h->opened, ids + QStringList({ids.at(1), ids.at(0), ids.at(1), ids.at(2)}));
        QCOMPARE(h->bookmarks.historyCount(), 3);
        // Stepping adds no history entries, and the position ends on the last of the three.
        QCOMPARE(h->bookmarks.historyPosition(), 3);
        QCOMPARE(h->notesView->selectedNodes(), QModelIndexList{h->node(QStringLiteral("C"))});
    }

    void clickWhileANoteIsOpeningDoesNothing() {
        h->addNote(QStringLiteral("A"));
        // While busy, the click neither opens the note nor records history.
        h->lifecycle.setBusy(true);
        h->click(*h->notesView, h->node(QStringLiteral("A")));
        h->lifecycle.setBusy(false);
        QVERIFY(h->opened.isEmpty());
        QCOMPARE(h->bookmarks.historyCount(), 0);
    }

    void navigationStopsAtTheEndsAndOpensWithoutHistory() {
        const QString first = h->addNote(QStringLiteral("A"));
        const QString child = h->addNote(QStringLiteral("a1"), QStringLiteral("A"));
        const QString last = h->addNote(QStringLiteral("B"));
        h->notesView->selectOnly(h->node(QStringLiteral("A")));
        // At the first top-level node, previous and parent do nothing.
        h->trigger(h->actions.previous);
        h->trigger(h->actions.parent);
        QVERIFY(h->opened.isEmpty());
        QCOMPARE(h->notesView->selectedNodes(), QModelIndexList{h->node(QStringLiteral("A"))});

        // next walks tree order into the child a1, then to B, then stops at the end. Each move
        // opens its note.
        h->trigger(h->actions.next);
        h->trigger(h->actions.next);
        h->trigger(h->actions.next);
        QCOMPARE(h->opened, (QStringList{child, last}));
        QCOMPARE(h->notesView->selectedNodes(), QModelIndexList{h->node(QStringLiteral("B"))});

        // previous from B returns to a1 and parent climbs to A, and none of these moves records
        // history.
        h->trigger(h->actions.previous);
        h->trigger(h->actions.parent);
        QCOMPARE(h->opened, (QStringList{child, last, child, first}));
        QCOMPARE(h->bookmarks.historyCount(), 0);
    }

    void selectionCommandsActOnTheTreeOfThePage() {
        h->addNote(QStringLiteral("A"));
        h->addNote(QStringLiteral("a1"), QStringLiteral("A"));
        h->addNote(QStringLiteral("B"));
        // selectAll counts the child a1 as well.
        h->trigger(h->actions.selectAll);
        QCOMPARE(h->notesView->selectedNodes().size(), 3);
        h->select({QStringLiteral("A")});
        h->trigger(h->actions.invertSelection);
        QCOMPARE(h->notesView->selectedNodes(),
                 (QModelIndexList{h->node(QStringLiteral("a1")), h->node(QStringLiteral("B"))}));
        // A middle click on a row clears the whole selection.
        QTest::mouseClick(h->notesView->viewport(), Qt::MiddleButton, Qt::NoModifier,
                          h->notesView->visualRect(h->node(QStringLiteral("A"))).center());
        QVERIFY(h->notesView->selectedNodes().isEmpty());

        h->page = SidePage::Other;
        // On a page without a tree, selectAll leaves the notes view untouched.
        h->trigger(h->actions.selectAll);
        QVERIFY(h->notesView->selectedNodes().isEmpty());
    }

    void rightClickShowsTheMenuOfItsTree() {
        h->addNote(QStringLiteral("A"));
        // A right click shows the menu of the tree that was clicked and does not open the note.
        h->click(*h->notesView, h->node(QStringLiteral("A")), Qt::RightButton);
        QMenu* notesMenu = h->notesMenu;
        QTRY_VERIFY(notesMenu->isVisible());
        notesMenu->close();
        QVERIFY(h->opened.isEmpty());

        h->page = SidePage::Diary;
        h->trigger(h->actions.addOnPage);
        h->click(*h->diaryView, h->diary.tree().index(0, 0), Qt::RightButton);
        QMenu* diaryMenu = h->diaryMenu;
        QTRY_VERIFY(diaryMenu->isVisible());
        // The diary's menu shows while the notes menu stays hidden.
        QVERIFY(!notesMenu->isVisible());
        diaryMenu->close();
    }

    void sizeAndTimeColumnsShowAtTheirWidths() {
        const QString id = h->addNote(QStringLiteral("A"));
        QFile file(h->paths.storeFile(id));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 1536 bytes appear below as 1.50KB, that is 1536 / 1024 with two decimals.
        file.write(QByteArray(1536, 'x'));
        file.close();
        // The size column is only checked, not triggered. After the time trigger, columns 1 and 2
        // both show, column 3 stays hidden and the diary view follows.
        h->actions.sizeColumn->setChecked(true);
        h->trigger(h->actions.timeColumn);
        QCOMPARE(h->notes.tree().columnCount(), 4);
        QCOMPARE(h->notesView->isColumnHidden(1), false);
        QCOMPARE(h->notesView->isColumnHidden(2), false);
        QCOMPARE(h->notesView->isColumnHidden(3), true);
        QCOMPARE(h->notesView->header()->sectionSize(1), NoteTreeView::SizeColumnWidth);
        QVERIFY(h->notesView->header()->sectionSize(2) >= NoteTreeView::TimeColumnWidth);
        QCOMPARE(h->diaryView->isColumnHidden(2), false);
        const QModelIndex a = h->node(QStringLiteral("A"));
        QCOMPARE(a.siblingAtColumn(1).data().toString(), QStringLiteral("1.50KB"));

        // Triggering both again unchecks them, and the model drops back to one column.
        h->trigger(h->actions.sizeColumn);
        h->trigger(h->actions.timeColumn);
        QCOMPARE(h->notes.tree().columnCount(), 1);
    }

    void editModeIsStoredAndAnnounced() {
        QSignalSpy changed(h->commands.get(), &NoteTreeCommands::editModeChanged);
        // editable starts checked, so the first trigger turns editing off and stores 0 under
        // SYS/EditM; the second trigger stores 1.
        h->trigger(h->actions.editable);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toBool(), false);
        QCOMPARE(h->settings.read(QStringLiteral("SYS"), QStringLiteral("EditM")).value(),
                 QStringLiteral("0"));
        h->trigger(h->actions.editable);
        QCOMPARE(h->settings.read(QStringLiteral("SYS"), QStringLiteral("EditM")).value(),
                 QStringLiteral("1"));
    }

    void noteCountFollowsTheTree() {
        QSignalSpy count(h->commands.get(), &NoteTreeCommands::noteCountTextChanged);
        h->addNote(QStringLiteral("A"));
        h->addNote(QStringLiteral("B"));
        // QTRY waits for the count signal, and the last emission reports both notes.
        QTRY_VERIFY(!count.isEmpty());
        QCOMPARE(count.last().at(0).toString(), QStringLiteral("Notes: 2"));
    }
};

// QTEST_MAIN supplies main and runs each private slot between init and cleanup, with each _data
// slot feeding rows to its test.
QTEST_MAIN(NoteTreeCommandsTest)
#include "NoteTreeCommandsTest.moc"
