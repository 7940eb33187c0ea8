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

private:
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
    QCOMPARE(title, window_->action(actions::DaoCuBBK)->text().remove(QLatin1Char('&')));

    view->selectOnly(window_->library().notes().tree().findById(target));
    dialogs_.typeText(QStringLiteral("wrong"));
    QVERIFY(!side().importBundle(bundle));
    dialogs_.typeText(QStringLiteral("sesame"));
    const Status imported = side().importBundle(bundle);
    QVERIFY2(imported.ok(), qPrintable(imported.ok() ? QString() : imported.error().text()));
    QCOMPARE(shape(),
             (QStringList{QStringLiteral("Parent"), QStringLiteral(" Child one"),
                          QStringLiteral(" Child two"), QStringLiteral("Target"), QStringLiteral(" Parent"),
                          QStringLiteral("  Child one"), QStringLiteral("  Child two")}));
    QVERIFY(!window_->statusArea().gauge2->isVisible());

    // A dropped bundle goes the same way, under the selected note.
    view->selectOnly(window_->library().notes().tree().findById(parent));
    dialogs_.typeText(QStringLiteral("sesame"));
    Q_EMIT window_->filesDropped({bundle});
    QCOMPARE(shape().mid(0, 4), (QStringList{QStringLiteral("Parent"), QStringLiteral(" Parent"),
                                             QStringLiteral("  Child one"), QStringLiteral("  Child two")}));
}

void BundleSideTest::aBadBundleIsReportedAndChangesNothing() {
    add(QStringLiteral("Only note"));
    const QString bundle = folder_->filePath(QStringLiteral("bad.bbg"));
    QFile file(bundle);
    QVERIFY(file.open(QIODevice::WriteOnly));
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
    QCOMPARE(dialogs_.questions().size(), 0);
    QVERIFY(QFile::remove(bundle));

    const LanguageText language(programDir() + QStringLiteral("Language/ZelkorNoteBook_EN.SEK"));
    QCOMPARE(
        LibraryPassword(window_->library().archive(), language, dialogs_).store(QStringLiteral("pw")).value(),
        true);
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

QTEST_MAIN(BundleSideTest)
#include "BundleSideTest.moc"
