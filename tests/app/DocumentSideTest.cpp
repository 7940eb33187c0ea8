#include "app/DocumentSide.h"

#include "TestProgramFolder.h"
#include "app/ActionNames.h"
#include "app/EditorSide.h"
#include "app/MainWindow.h"
#include "common/FileDialogs.h"
#include "editor/rtf/RtfReader.h"
#include "editor/window/EditorArea.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"
#include "platform/FakePlatform.h"
#include "store/LibraryWorkspace.h"
#include "store/Lifecycle.h"
#include "store/NoteTreeModel.h"
#include "store/Notebook.h"
#include "ui/ScriptedDialogs.h"
#include "ui/tree/NoteTreeCommands.h"
#include "ui/tree/NoteTreeView.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <deque>
#include <memory>

using namespace zk;

namespace {

// File dialogs answered from paths chosen beforehand; the filters offered are kept.
class ScriptedFileDialogs : public FileDialogs {
public:
    std::deque<QStringList> opened;
    std::deque<SaveChoice> saved;
    QStringList lastFilters;

    QStringList openFiles(const QString&, const QStringList& filters) override {
        lastFilters = filters;
        if (opened.empty())
            return {};
        QStringList paths = opened.front();
        opened.pop_front();
        return paths;
    }
    SaveChoice saveFile(const QString&, const QString&, const QStringList& filters) override {
        lastFilters = filters;
        if (saved.empty())
            return {};
        SaveChoice choice = saved.front();
        saved.pop_front();
        return choice;
    }
};

} // namespace

class DocumentSideTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void importPutsEachReadableFileUnderTheSelectedNoteInOrder();
    void droppedFilesStopAtAnUpdatePackage();
    void saveAsWritesRichTextAndUtf8Text();

private:
    QString writeFile(const QString& name, const QByteArray& bytes) const;
    QStringList childCaptions(const QString& parentId) const;

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<FakePlatform> platform_;
    ScriptedDialogs dialogs_;
    ScriptedFileDialogs files_;
    std::unique_ptr<MainWindow> window_;
    DocumentSide* side_ = nullptr;
};

void DocumentSideTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    const QString programDir = dir_->path() + QLatin1Char('/');
    QVERIFY(test::prepareProgramFolder(programDir, dir_->filePath(QStringLiteral("run"))));
    platform_ = std::make_unique<FakePlatform>();
    platform_->runtime = dir_->filePath(QStringLiteral("run"));
    dialogs_ = ScriptedDialogs();
    files_ = ScriptedFileDialogs();

    window_ = test::startWindow(programDir, *platform_, dialogs_);
    QVERIFY(window_);
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    window_->action(actions::ShowSave)->setChecked(false);
    side_ = window_->findChild<DocumentSide*>();
    QVERIFY(side_);
    side_->setFileDialogs(&files_);
}

void DocumentSideTest::cleanup() {
    window_.reset();
    platform_.reset();
    dir_.reset();
}

QString DocumentSideTest::writeFile(const QString& name, const QByteArray& bytes) const {
    const QString path = dir_->filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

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
    files_.opened.push_back(
        {writeFile(QStringLiteral("zeta.txt"), "first line\nsecond line\n"),
         writeFile(QStringLiteral("alpha.rtf"), "{\\rtf1\\ansi plain {\\b strong} \\u20013?}"),
         writeFile(QStringLiteral("broken.rtf"), "not rich text at all")});

    window_->action(actions::BJImport)->trigger();

    QCOMPARE(childCaptions(inbox.value()), (QStringList{QStringLiteral("zeta"), QStringLiteral("alpha")}));
    QVERIFY(files_.lastFilters.first().contains(QStringLiteral("*.rtf")));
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
    cursor.setPosition(8);
    QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
}

void DocumentSideTest::droppedFilesStopAtAnUpdatePackage() {
    window_->clientArea().pages->setCurrentWidget(window_->findChild<QWidget*>(QStringLiteral("TabSheetBJ")));
    const QStringList before = childCaptions({});
    Q_EMIT window_->filesDropped({writeFile(QStringLiteral("kept.txt"), "kept"),
                                  writeFile(QStringLiteral("update.sbg"), "package"),
                                  writeFile(QStringLiteral("after.txt"), "after")});
    QCOMPARE(childCaptions({}), before + QStringList{QStringLiteral("kept")});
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

    const QString rtf = dir_->filePath(QStringLiteral("out"));
    files_.saved.push_back({rtf, 1});
    window_->action(actions::BJSaveAs)->trigger();
    QTextDocument read;
    QVERIFY(RtfReader::readFile(rtf + QStringLiteral(".rtf"), read).ok());
    QCOMPARE(read.toPlainText(), QStringLiteral("笔记 bold"));
    QTextCursor at(&read);
    at.setPosition(5);
    QCOMPARE(at.charFormat().fontWeight(), int(QFont::Bold));

    const QString text = dir_->filePath(QStringLiteral("out.txt"));
    files_.saved.push_back({text, 0});
    window_->action(actions::BJSaveAs)->trigger();
    QFile file(text);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QStringLiteral("笔记 bold\n").toUtf8());
    for (const ScriptedDialogs::Question& question : dialogs_.questions())
        QVERIFY(!question.text.contains(QStringLiteral("out")));
}

QTEST_MAIN(DocumentSideTest)
#include "DocumentSideTest.moc"
