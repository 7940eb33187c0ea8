/*
 * Exercises DocumentSide's import (BJImport) and save-as (BJSaveAs) commands in the real main
 * window. File choices come from files_, a scripted file dialog reset and installed on the side in
 * init, so no queued choice carries over between tests; messages go to dialogs_. Each test writes
 * its input files into the test folder, fires the command, and reads the outcome back from the
 * tree's captions, the opened editor's document or the written file.
 */
#include "app/DocumentSide.h"

#include "MainWindowFixture.h"
#include "app/ActionNames.h"
#include "app/EditorSide.h"
#include "app/MainWindow.h"
#include "editor/rtf/RtfReader.h"
#include "editor/window/EditorArea.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"
#include "store/LibraryWorkspace.h"
#include "store/Lifecycle.h"
#include "store/NoteTreeModel.h"
#include "store/Notebook.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/TestFiles.h"
#include "ui/tree/NoteTreeCommands.h"
#include "ui/tree/NoteTreeView.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QInputDialog>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

using namespace zk;

class DocumentSideTest : public test::MainWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void importPutsEachReadableFileUnderTheSelectedNoteInOrder();
    void refusedDocumentsSayWhyInTheUsersLanguage();
    void droppedFilesStopAtAnUpdatePackage();
    void saveAsWritesRichTextAndUtf8Text();
    void aGuessedEncodingIsAskedAboutWithEachReadingShown();

private:
    QString writeFile(const QString& name, const QByteArray& bytes) const;
    QStringList childCaptions(const QString& parentId) const;

    test::ScriptedFileDialogs files_;
    DocumentSide* side_ = nullptr;
};

// The side is looked up and given files_ only after the window is shown and active, so import and
// save-as take their choices from files_.
void DocumentSideTest::init() {
    QVERIFY(prepareFolder());
    files_ = test::ScriptedFileDialogs();
    QVERIFY(startWindow());
    QVERIFY(showWindow());
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    side_ = window_->findChild<DocumentSide*>();
    QVERIFY(side_);
    side_->setFileDialogs(&files_);
}

void DocumentSideTest::cleanup() {
    tearDown();
}

QString DocumentSideTest::writeFile(const QString& name, const QByteArray& bytes) const {
    return test::fileWith(folder_->filePath(name), bytes);
}

// Captions of the direct children in row order; an empty id means the top level.
QStringList DocumentSideTest::childCaptions(const QString& parentId) const {
    const NoteTreeModel& tree = window_->library().notes().tree();
    const QModelIndex parent = parentId.isEmpty() ? QModelIndex() : tree.findById(parentId);
    QStringList captions;
    for (int row = 0; row < tree.rowCount(parent); ++row)
        captions << tree.record(tree.index(row, 0, parent)).caption;
    return captions;
}

void DocumentSideTest::importPutsEachReadableFileUnderTheSelectedNoteInOrder() {
    const Result<QString> inbox =
        window_->library().lifecycle().addNote(1, QStringLiteral("Inbox"), QModelIndex(), true);
    QVERIFY(inbox.ok());
    window_->notePages().notesView->selectOnly(window_->library().notes().tree().findById(inbox.value()));
    // Chosen in the order zeta, alpha, broken: the notes keep that order rather than an
    // alphabetical one, lose their extensions, and the unreadable RTF is left out.
    files_.chooseToOpen(
        {writeFile(QStringLiteral("zeta.txt"), "first line\nsecond line\n"),
         writeFile(QStringLiteral("alpha.rtf"), "{\\rtf1\\ansi plain {\\b strong} \\u20013?}"),
         writeFile(QStringLiteral("broken.rtf"), "not rich text at all")});

    window_->action(actions::BJImport)->trigger();

    QCOMPARE(childCaptions(inbox.value()), (QStringList{QStringLiteral("zeta"), QStringLiteral("alpha")}));
    QVERIFY(files_.lastFilters().first().contains(QStringLiteral("*.rtf")));
    // Only messages naming a .rtf or .txt file count; there must be one, for broken.rtf, and the
    // progress gauge must be back at 0.
    QStringList reported;
    for (const ScriptedDialogs::Question& question : dialogs_.questions()) {
        if (question.text.contains(QStringLiteral(".rtf")) || question.text.contains(QStringLiteral(".txt")))
            reported << question.text;
    }
    QCOMPARE(reported.size(), 1);
    QVERIFY(reported.at(0).contains(QStringLiteral("broken.rtf")));
    QCOMPARE(window_->statusArea().gauge1->value(), 0);

    const NoteTreeModel& tree = window_->library().notes().tree();
    window_->notePages().notesView->selectOnly(tree.index(1, 0, tree.findById(inbox.value())));
    window_->treeCommands().openFocusedNote();
    NoteEditorWindow* editor = window_->editorSide().area().activeEditor();
    QVERIFY(editor);
    QTextDocument* document = editor->editor()->document();
    QCOMPARE(document->toPlainText(), QStringLiteral("plain strong 中"));
    QTextCursor cursor(document);
    // charFormat reports the character before the cursor, so position 8 checks index 7, the t of
    // strong.
    cursor.setPosition(8);
    QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
}

// Each refused file gets the sentence of its cause from the language file (English here) and its path on a
// line of its own.
void DocumentSideTest::refusedDocumentsSayWhyInTheUsersLanguage() {
    const QString missing = folder_->filePath(QStringLiteral("missing.txt"));
    const QString unknown = writeFile(QStringLiteral("drawing.xyz"), "no converter reads this");
    const QString broken = writeFile(QStringLiteral("broken.rtf"), "not rich text at all");
    files_.chooseToOpen({missing, unknown, broken});

    window_->action(actions::BJImport)->trigger();

    // All three refusals share one message, in the chosen order, each cause line followed by its
    // path.
    QCOMPARE(dialogs_.questions().size(), 1);
    QCOMPARE(dialogs_.questions().first().text.split(QLatin1Char('\n')),
             (QStringList{QStringLiteral("This file does not exist:"), missing,
                          QStringLiteral("Documents of the kind .xyz cannot be taken in:"), unknown,
                          QStringLiteral("The document could not be read or converted and was not taken in:"),
                          broken}));
}

void DocumentSideTest::droppedFilesStopAtAnUpdatePackage() {
    // With nothing selected kept is appended at the top level; update.sbg stops the run, so
    // after.txt is never taken in.
    window_->clientArea().pages->setCurrentWidget(window_->findChild<QWidget*>(QStringLiteral("TabSheetBJ")));
    const QStringList before = childCaptions({});
    Q_EMIT window_->filesDropped({writeFile(QStringLiteral("kept.txt"), "kept"),
                                  writeFile(QStringLiteral("update.sbg"), "package"),
                                  writeFile(QStringLiteral("after.txt"), "after")});
    QCOMPARE(childCaptions({}), before + QStringList{QStringLiteral("kept")});
}

void DocumentSideTest::aGuessedEncodingIsAskedAboutWithEachReadingShown() {
    // Two characters common in GB2312 and in Big5: no reading is clearly right.
    files_.chooseToOpen({writeFile(QStringLiteral("short.txt"), "\xB0\xA1\xB0\xA2")});
    QStringList offered;
    QString prompt;
    QTimer answer;
    // The import blocks in the dialog's modal loop, so a 20 ms timer looks for the active modal
    // input dialog, stops at the first one, records its label and items, and accepts.
    answer.setInterval(20);
    connect(&answer, &QTimer::timeout, this, [&]() {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        answer.stop();
        prompt = dialog->labelText();
        offered = dialog->comboBoxItems();
        // The second reading, Big5's, is the right one.
        dialog->setTextValue(offered.value(1));
        dialog->accept();
    });
    answer.start();
    window_->action(actions::BJImport)->trigger();

    QVERIFY(prompt.contains(QStringLiteral("short.txt")));
    // Each item is the encoding, a colon and a space, then the text, which is why the stored body
    // prefixed with "Big5: " must equal the chosen item.
    QCOMPARE(offered.size(), 6);
    QCOMPARE(offered.at(0), QStringLiteral("GB18030: 啊阿"));
    QVERIFY(offered.at(1).startsWith(QStringLiteral("Big5: ")));
    const QStringList captions = childCaptions({});
    QCOMPARE(captions.last(), QStringLiteral("short"));
    const NoteTreeModel& tree = window_->library().notes().tree();
    window_->notePages().notesView->selectOnly(tree.index(tree.rowCount() - 1, 0));
    window_->treeCommands().openFocusedNote();
    NoteEditorWindow* editor = window_->editorSide().area().activeEditor();
    QVERIFY(editor);
    QCOMPARE(QStringLiteral("Big5: ") + editor->editor()->document()->toPlainText(), offered.at(1));
}

void DocumentSideTest::saveAsWritesRichTextAndUtf8Text() {
    const Result<QString> id =
        window_->library().lifecycle().addNote(1, QStringLiteral("Out"), QModelIndex(), true);
    QVERIFY(id.ok());
    window_->notePages().notesView->selectOnly(window_->library().notes().tree().findById(id.value()));
    window_->treeCommands().openFocusedNote();
    NoteEditorWindow* editor = window_->editorSide().area().activeEditor();
    QVERIFY(editor);
    QTextCursor cursor(editor->editor()->document());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("笔记 "));
    cursor.insertText(QStringLiteral("bold"), bold);

    const QString rtf = folder_->filePath(QStringLiteral("out"));
    // The path has no extension and filter 1 is chosen, so the file is read back as out.rtf;
    // position 5 checks index 4, the o of bold, after the three characters of the first insert.
    files_.chooseToSave(rtf, 1);
    window_->action(actions::BJSaveAs)->trigger();
    QTextDocument read;
    QVERIFY(RtfReader::readFile(rtf + QStringLiteral(".rtf"), read).ok());
    QCOMPARE(read.toPlainText(), QStringLiteral("笔记 bold"));
    QTextCursor at(&read);
    at.setPosition(5);
    QCOMPARE(at.charFormat().fontWeight(), int(QFont::Bold));

    const QString text = folder_->filePath(QStringLiteral("out.txt"));
    // Filter 0 writes plain text: the document as UTF-8 with a trailing newline.
    files_.chooseToSave(text, 0);
    window_->action(actions::BJSaveAs)->trigger();
    QFile file(text);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QStringLiteral("笔记 bold\n").toUtf8());
    // No message may name an out file, so neither save reported a problem.
    for (const ScriptedDialogs::Question& question : dialogs_.questions())
        QVERIFY(!question.text.contains(QStringLiteral("out")));
}

QTEST_MAIN(DocumentSideTest)
#include "DocumentSideTest.moc"
