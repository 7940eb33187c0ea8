/*
 * Tests BundleSide's export and import of bundle files in the real main window. Export runs
 * through DaoCuBBK, whose dialog is filled by the callback given to setDialogAnswer: it writes
 * path and password into the dialog's fields, and returning true accepts. Import goes through
 * importBundle or the filesDropped signal, and password prompts take their answers from dialogs_.
 * shape() turns the note tree into indented captions, so each test compares the whole tree as one
 * list.
 */
#include "app/BundleSide.h"

#include "MainWindowFixture.h"
#include "app/ActionNames.h"
#include "app/MainWindow.h"
#include "app/NotePages.h"
#include "common/LanguageText.h"
#include "editor/window/BundleExportDialog.h"
#include "platform/FakePlatform.h"
#include "store/LibraryPassword.h"
#include "store/LibraryWorkspace.h"
#include "store/Lifecycle.h"
#include "store/NoteTreeModel.h"
#include "store/Notebook.h"
#include "ui/tree/NoteTreeView.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace zk;

class BundleSideTest : public test::MainWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void theSelectedBranchTravelsThroughAGuardedBundle();
    void aBadBundleIsReportedAndChangesNothing();
    void anUnguardedBundleFromAGuardedLibraryNeedsAYes();
    void anExportWithNothingToWriteSaysWhy();
    void cancellingTheBundlePasswordTakesNothingInSilently();

private:
    // Adds at the top level when under is empty, otherwise below the note with that id; returns an
    // empty id if the add fails.
    QString add(const QString& caption, const QString& under = {});
    QStringList shape() const;
    BundleSide& side() const { return *window_->findChild<BundleSide*>(); }
};

void BundleSideTest::init() {
    QVERIFY(prepareFolder());
    QVERIFY(startWindow());
    QVERIFY(window_->findChild<BundleSide*>());
}

void BundleSideTest::cleanup() {
    tearDown();
}

QString BundleSideTest::add(const QString& caption, const QString& under) {
    Notebook& notes = window_->library().notes();
    const QModelIndex anchor = under.isEmpty() ? QModelIndex() : notes.tree().findById(under);
    const Result<QString> id = window_->library().lifecycle().addNote(1, caption, anchor, false);
    return id ? id.value() : QString();
}

// One line per note in pre-order, indented one space per level: a child of a top-level note reads
// " Child one".
QStringList BundleSideTest::shape() const {
    const NoteTreeModel& tree = window_->library().notes().tree();
    QStringList lines;
    for (const QModelIndex& index : tree.preOrder())
        lines.append(QString(tree.depth(index), QLatin1Char(' ')) + tree.record(index).caption);
    return lines;
}

void BundleSideTest::theSelectedBranchTravelsThroughAGuardedBundle() {
    const QString parent = add(QStringLiteral("Parent"));
    add(QStringLiteral("Child one"), parent);
    add(QStringLiteral("Child two"), parent);
    const QString target = add(QStringLiteral("Target"));
    NoteTreeView* view = window_->notePages().notesView;
    view->selectOnly(window_->library().notes().tree().findById(parent));

    const QString bundle = folder_->filePath(QStringLiteral("branch.bbg"));
    QString title;
    // The title is captured inside the callback, while the dialog exists; if a label text is wrong
    // the callback returns false and the file check right after fails.
    side().setDialogAnswer([&](BundleExportDialog& dialog) -> bool {
        title = dialog.windowTitle();
        // The dialog's texts come from the language file by component name.
        if (dialog.fileLabel()->text() != QStringLiteral("Backup file:") ||
            dialog.scopeBox()->itemText(1) != QStringLiteral("Whole notebook"))
            return false;
        dialog.pathEdit()->setText(bundle);
        dialog.passwordEdit()->setText(QStringLiteral("sesame"));
        return true;
    });
    window_->action(actions::DaoCuBBK)->trigger();
    QVERIFY(QFile::exists(bundle));
    // The dialog's title is the command's text without the & of its shortcut.
    QCOMPARE(title, window_->action(actions::DaoCuBBK)->text().remove(QLatin1Char('&')));

    view->selectOnly(window_->library().notes().tree().findById(target));
    // A wrong password makes importBundle fail; the right one brings the branch in under the
    // selected Target, as the last three lines of the shape show.
    dialogs_.typeText(QStringLiteral("wrong"));
    QVERIFY(!side().importBundle(bundle));
    dialogs_.typeText(QStringLiteral("sesame"));
    const Status imported = side().importBundle(bundle);
    QVERIFY2(imported.ok(), qPrintable(imported.ok() ? QString() : imported.error().text()));
    QCOMPARE(shape(),
             (QStringList{QStringLiteral("Parent"), QStringLiteral(" Child one"),
                          QStringLiteral(" Child two"), QStringLiteral("Target"), QStringLiteral(" Parent"),
                          QStringLiteral("  Child one"), QStringLiteral("  Child two")}));
    // The progress gauge is hidden again once the import is done.
    QVERIFY(!window_->statusArea().gauge2->isVisible());

    // A dropped bundle goes the same way, under the selected note.
    view->selectOnly(window_->library().notes().tree().findById(parent));
    dialogs_.typeText(QStringLiteral("sesame"));
    // With Parent selected the dropped copy lands as Parent's first child, ahead of its own two
    // children, so the first four lines read Parent, then the copy with its children one level
    // deeper.
    Q_EMIT window_->filesDropped({bundle});
    QCOMPARE(shape().mid(0, 4), (QStringList{QStringLiteral("Parent"), QStringLiteral(" Parent"),
                                             QStringLiteral("  Child one"), QStringLiteral("  Child two")}));
}

void BundleSideTest::aBadBundleIsReportedAndChangesNothing() {
    add(QStringLiteral("Only note"));
    const QString bundle = folder_->filePath(QStringLiteral("bad.bbg"));
    QFile file(bundle);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file's bytes do not form a valid bundle; the error must name the file, and the tree
    // stays as the one note.
    file.write("PK\x03\x04 not really a bundle");
    file.close();
    const Status imported = side().importBundle(bundle);
    QVERIFY(!imported.ok());
    QVERIFY(imported.error().text().contains(bundle));
    QCOMPARE(shape(), QStringList{QStringLiteral("Only note")});
}

// A bundle without a password opens in any installation of the program; from a library with a password it is
// written only after the user agreed to that.
void BundleSideTest::anUnguardedBundleFromAGuardedLibraryNeedsAYes() {
    const QString note = add(QStringLiteral("Private"));
    window_->notePages().notesView->selectOnly(window_->library().notes().tree().findById(note));
    const QString bundle = folder_->filePath(QStringLiteral("open.bbg"));
    side().setDialogAnswer([&bundle](BundleExportDialog& dialog) -> bool {
        dialog.pathEdit()->setText(bundle);
        return true;
    });
    QAction* exportCommand = window_->action(actions::DaoCuBBK);
    exportCommand->trigger();
    QVERIFY(QFile::exists(bundle));
    // With no library password the export asks nothing.
    QCOMPARE(dialogs_.questions().size(), 0);
    QVERIFY(QFile::remove(bundle));

    // The library password is set through LibraryPassword with the English language file; store
    // must report true.
    const LanguageText language(programDir() + QStringLiteral("Language/ZelkorNoteBook_EN.SEK"));
    QCOMPARE(
        LibraryPassword(window_->library().archive(), language, dialogs_).store(QStringLiteral("pw")).value(),
        true);
    // A no writes no file and leaves one Yes/No question saying anyone can read the bundle; after
    // a yes the same export writes the file and the count reaches two.
    dialogs_.answerNo();
    exportCommand->trigger();
    QVERIFY(!QFile::exists(bundle));
    QCOMPARE(dialogs_.questions().size(), 1);
    QCOMPARE(dialogs_.questions().at(0).kind, ScriptedDialogs::Kind::YesNo);
    QVERIFY2(
        dialogs_.questions().at(0).text.contains(QStringLiteral("anyone with the program can read them")),
        qPrintable(dialogs_.questions().at(0).text));
    dialogs_.answerYes();
    exportCommand->trigger();
    QVERIFY(QFile::exists(bundle));
    QCOMPARE(dialogs_.questions().size(), 2);
}

void BundleSideTest::anExportWithNothingToWriteSaysWhy() {
    const QString bundle = folder_->filePath(QStringLiteral("none.bbg"));
    // Each case gives a scope, whether a note is added, and the part of the reason the Info
    // message must hold.
    const struct {
        BundleExportDialog::Scope scope;
        bool withNote;
        const char* why;
    } cases[] = {
        {BundleExportDialog::Scope::Notebook, false, "holds no notes"},
        {BundleExportDialog::Scope::Selected, true, "No note is selected"},
    };
    // The first case runs on the still empty notebook; the second adds a note but clears the
    // selection, so Selected has nothing to take. The lambda reads c by reference, which holds
    // because the command runs within the same iteration.
    for (const auto& c : cases) {
        if (c.withNote)
            add(QStringLiteral("Not selected"));
        window_->notePages().notesView->clearSelection();
        side().setDialogAnswer([&](BundleExportDialog& dialog) -> bool {
            dialog.pathEdit()->setText(bundle);
            dialog.passwordEdit()->setText(QStringLiteral("pw"));
            // The scope's numeric value is used as the combo box row.
            dialog.scopeBox()->setCurrentIndex(int(c.scope));
            return true;
        });
        const qsizetype asked = dialogs_.questions().size();
        window_->action(actions::DaoCuBBK)->trigger();
        QVERIFY(!QFile::exists(bundle));
        // Exactly one more question, an Info one, and no file.
        QCOMPARE(dialogs_.questions().size(), asked + 1);
        QCOMPARE(dialogs_.questions().last().kind, ScriptedDialogs::Kind::Info);
        QVERIFY2(dialogs_.questions().last().text.contains(QLatin1String(c.why)),
                 qPrintable(dialogs_.questions().last().text));
    }
}

// Cancel, or OK with no password, at a guarded bundle's prompt is the user's "not now": nothing is taken in
// and no error follows, whether the bundle was chosen or dropped.
void BundleSideTest::cancellingTheBundlePasswordTakesNothingInSilently() {
    const QString note = add(QStringLiteral("Kept"));
    window_->notePages().notesView->selectOnly(window_->library().notes().tree().findById(note));
    const QString bundle = folder_->filePath(QStringLiteral("guarded.bbg"));
    side().setDialogAnswer([&bundle](BundleExportDialog& dialog) -> bool {
        dialog.pathEdit()->setText(bundle);
        dialog.passwordEdit()->setText(QStringLiteral("sesame"));
        return true;
    });
    window_->action(actions::DaoCuBBK)->trigger();
    QVERIFY(QFile::exists(bundle));

    // Cancel, then OK with an empty password, each give a good status; the third prompt is
    // cancelled for the drop. Only Kept remains, all three queued answers are used, and every
    // question asked was a password prompt, so no error message followed.
    dialogs_.cancelText();
    QVERIFY(side().importBundle(bundle).ok());
    dialogs_.typeText(QString());
    QVERIFY(side().importBundle(bundle).ok());
    dialogs_.cancelText();
    Q_EMIT window_->filesDropped({bundle});
    QCOMPARE(shape(), QStringList{QStringLiteral("Kept")});
    QVERIFY(dialogs_.allAnswersUsed());
    for (const ScriptedDialogs::Question& question : dialogs_.questions())
        QCOMPARE(question.kind, ScriptedDialogs::Kind::Text);
}

QTEST_MAIN(BundleSideTest)
#include "BundleSideTest.moc"
