/*
 * Checks the note history window by driving the main window through the fixture. Each test
 * prepares a program folder with a language file, sets the history spacing to zero, and starts and
 * shows the window. It then adds a note, opens it in the active editor and saves texts through the
 * save action, so that the bodies those saves replace become versions. The window is reached only
 * through the BJLiShi action. Checks read both the window's model and views and the note's history
 * file, the latter through versionsOf. The cases are restore with the fixture's queued answers,
 * replace-all from the find box, and a history file cut in half.
 */
#include "editor/window/HistoryWindow.h"

#include "MainWindowFixture.h"
#include "app/ActionNames.h"
#include "app/EditorSide.h"
#include "app/MainWindow.h"
#include "common/AppPaths.h"
#include "common/SettingsFile.h"
#include "editor/VersionListModel.h"
#include "editor/window/EditorArea.h"
#include "editor/window/FindReplaceDialog.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"
#include "store/LibraryWorkspace.h"
#include "store/Lifecycle.h"
#include "store/NoteHistory.h"
#include "store/NoteTreeModel.h"
#include "store/Notebook.h"
#include "tests/support/TestFiles.h"
#include "ui/tree/NoteTreeCommands.h"
#include "ui/tree/NoteTreeView.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

using namespace zk;
using namespace Qt::StringLiterals;

namespace {

// Each stretch of a document's text with its format, in order.
QList<std::pair<QString, QTextCharFormat>> fragmentsOf(const QTextDocument& document) {
    QList<std::pair<QString, QTextCharFormat>> fragments;
    // Blocks are walked in document order and the fragments of each block in turn, so the list
    // follows the text and no fragment joins text from two blocks.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            fragments.append({it.fragment().text(), it.fragment().charFormat()});
        }
    }
    return fragments;
}

} // namespace

// QTest runs each private slot as a test function, runs cleanup after each one, and feeds the rows
// of a _data slot to the function of the same name.
class HistoryWindowTest : public test::MainWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void listsTheVersionsOfANoteSavedSeveralTimes();
    void closesWhenItsEditorGoesOnToAnotherNote();
    void showsAVersionWithItsFormattingAndPictures();
    void showsWhatChangedInTheUsersLanguage_data();
    void showsWhatChangedInTheUsersLanguage();
    void restoresOnlyAfterAskingAndTheRestoreCanBeUndone();
    void replaceAllLeavesAVersion();
    void aDamagedHistoryIsNamedAndNeitherRestoreNorReplaceAllGoesOn();

private:
    bool start(const QString& languageFile = QStringLiteral("Language/ZelkorNoteBook_EN.SEK"));
    NoteEditorWindow* openNote(const QString& caption);
    void saveText(NoteEditorWindow& editor, const QString& text);
    HistoryWindow* openHistory(NoteEditorWindow& editor);
    QList<NoteVersion> versionsOf(const NoteEditorWindow& editor) const;
};

// The language rows call QLocale::setDefault, so the system locale is put back here before the
// fixture tears down; otherwise a later test would format times in the previous row's locale.
void HistoryWindowTest::cleanup() {
    QLocale::setDefault(QLocale::system());
    tearDown();
}

bool HistoryWindowTest::start(const QString& languageFile) {
    // This fails when the folder cannot be prepared, or when the language file is neither already
    // in it nor can be copied from the build.
    if (!prepareFolder() ||
        (!QFile::exists(folder_->filePath(languageFile)) && !folder_->copyFromBuild(languageFile)))
        return false;
    // Every save keeps the body it replaces, so a test need not wait out the spacing of versions.
    if (!SettingsFile(AppPaths(programDir()).settingsPath())
             .write(QStringLiteral("History"), QStringLiteral("Spacing"), QStringLiteral("0")))
        return false;
    // The window starts with the same language file and is shown at a fixed size, so layouts are
    // the same on every run.
    return startWindow(languageFile) && showWindow(QSize(1100, 760));
}

NoteEditorWindow* HistoryWindowTest::openNote(const QString& caption) {
    // A failed Result from the lifecycle gives nullptr at once, before any tree lookup.
    const Result<QString> id = window_->library().lifecycle().addNote(1, caption, QModelIndex(), true);
    if (!id)
        return nullptr;
    // The note is opened as a user would open it: it is selected alone in the notes tree, then
    // opened by the tree command that acts on the focused note.
    window_->notePages().notesView->selectOnly(window_->library().notes().tree().findById(id.value()));
    window_->treeCommands().openFocusedNote();
    NoteEditorWindow* editor = window_->editorSide().area().activeEditor();
    // The active editor is returned only if it holds the new note, so a caller never edits some
    // other note by mistake.
    return editor && editor->noteId() == id.value() ? editor : nullptr;
}

// The whole body is replaced, then saved through the action. As the counts below show, the first
// save of a new note keeps no version, and each later save keeps the body it replaced. QVERIFY in
// a void helper returns only from the helper, so a failed save is recorded while the test goes on.
void HistoryWindowTest::saveText(NoteEditorWindow& editor, const QString& text) {
    editor.editor()->selectAll();
    editor.editor()->textCursor().insertText(text);
    window_->action(actions::ISaveDoc)->trigger();
    QVERIFY(!editor.editor()->document()->isModified());
}

HistoryWindow* HistoryWindowTest::openHistory(NoteEditorWindow& editor) {
    QAction* history = window_->action(actions::BJLiShi);
    // This gives nullptr unless the command is enabled and also listed in the editor's popup menu,
    // so each test also checks that the command is offered there.
    if (!history->isEnabled() || !editor.popupMenu()->actions().contains(history))
        return nullptr;
    history->trigger();
    // The window is looked up as a child of the editor. Waiting until it is exposed makes sure
    // that later key and mouse clicks reach a shown window.
    auto* shown = editor.findChild<HistoryWindow*>();
    return shown && QTest::qWaitForWindowExposed(shown) ? shown : nullptr;
}

QList<NoteVersion> HistoryWindowTest::versionsOf(const NoteEditorWindow& editor) const {
    // The versions are read from the note's history file itself, apart from the window's model, so
    // the two can be compared. As the tests show, the newest version comes first.
    return window_->editorSide().history()->file(editor.noteId()).list().value();
}

void HistoryWindowTest::listsTheVersionsOfANoteSavedSeveralTimes() {
    QVERIFY(start());
    NoteEditorWindow* editor = openNote(QStringLiteral("Diary of edits"));
    QVERIFY(editor);
    // There are four saves. The first replaces the empty new body and keeps nothing, and each
    // later save keeps the draft before it, which gives three versions.
    for (const char* text : {"first draft", "second draft", "third draft", "final text"})
        saveText(*editor, QLatin1String(text));

    HistoryWindow* history = openHistory(*editor);
    QVERIFY(history);
    const QList<NoteVersion> kept = versionsOf(*editor);
    QCOMPARE(kept.size(), 3);
    const VersionListModel& list = history->versions();
    QCOMPARE(list.rowCount(), 3);
    QStringList words;
    for (int row = 0; row < list.rowCount(); ++row)
        words.append(list.index(row, VersionListModel::WordsColumn).data().toString());
    // The rows run newest first, in the same order as the file's list.
    QCOMPARE(words, QStringList({u"third draft"_s, u"second draft"_s, u"first draft"_s}));
    // The time column shows the version's time converted to local time, in the short format of the
    // default locale.
    QCOMPARE(list.index(0, VersionListModel::TimeColumn).data().toString(),
             QLocale().toString(kept.first().time.toLocalTime(), QLocale::ShortFormat));
    QVERIFY(!list.index(0, VersionListModel::SizeColumn).data().toString().isEmpty());
    // The newest version is chosen and shown at once.
    QCOMPARE(history->versionView()->toPlainText(), QStringLiteral("third draft"));

    // The command opens the same window again rather than a second one.
    window_->action(actions::BJLiShi)->trigger();
    QCOMPARE(editor->findChildren<HistoryWindow*>().size(), 1);
    // QPointer becomes null only once the window is deleted, so the wait below proves that Escape
    // destroys the window and does not merely hide it.
    QPointer<HistoryWindow> closing = history;
    QTest::keyClick(history, Qt::Key_Escape);
    QTRY_VERIFY(closing.isNull());
}

// With one editor window for all notes, a history left open must not restore one note's version into another.
void HistoryWindowTest::closesWhenItsEditorGoesOnToAnotherNote() {
    QVERIFY(start());
    // The test needs BJWindowsM unchecked from the start. The comparison below then confirms that
    // the second note reused the first note's editor window.
    QVERIFY(!window_->action(actions::BJWindowsM)->isChecked());
    NoteEditorWindow* first = openNote(QStringLiteral("First"));
    QVERIFY(first);
    saveText(*first, QStringLiteral("one"));
    saveText(*first, QStringLiteral("two"));
    QPointer<HistoryWindow> history = openHistory(*first);
    QVERIFY(history);
    NoteEditorWindow* second = openNote(QStringLiteral("Second"));
    QCOMPARE(second, first);
    // QTRY_VERIFY processes events while it polls, since the window may close only after the
    // editor has moved on to the new note.
    QTRY_VERIFY(history.isNull());
}

void HistoryWindowTest::showsAVersionWithItsFormattingAndPictures() {
    QVERIFY(start());
    NoteEditorWindow* editor = openNote(QStringLiteral("Pictured"));
    QVERIFY(editor);
    NoteTextEdit& text = *editor->editor();
    text.textCursor().insertText(QStringLiteral("bold words"));
    text.selectAll();
    // The whole text is selected when bold is applied, so all of it carries the bold weight.
    window_->action(actions::IBOLD)->trigger();
    text.moveCursor(QTextCursor::End);
    QImage red(24, 16, QImage::Format_RGB32);
    red.fill(Qt::red);
    // A 24 by 16 red image is pasted after the text. Its size is what identifies it later in the
    // shown version.
    QVERIFY(text.insertPastedImage(red));
    // This first save keeps nothing. The replacing save after it keeps this formatted body as the
    // only version, which the window then shows as the newest.
    window_->action(actions::ISaveDoc)->trigger();
    saveText(*editor, QStringLiteral("all replaced"));

    HistoryWindow* history = openHistory(*editor);
    QVERIFY(history);
    const QTextDocument& shown = *history->versionView()->document();
    QVERIFY(history->versionView()->isReadOnly());
    bool boldShown = false;
    bool pictureShown = false;
    for (const auto& [fragment, format] : fragmentsOf(shown)) {
        boldShown |= fragment == QStringLiteral("bold words") && format.fontWeight() == QFont::Bold;
        if (format.isImageFormat()) {
            const QVariant image =
                shown.resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()));
            pictureShown = image.value<QImage>().size() == red.size();
        }
    }
    QVERIFY(boldShown);
    QVERIFY(pictureShown);
}

void HistoryWindowTest::showsWhatChangedInTheUsersLanguage_data() {
    QTest::addColumn<QString>("languageFile");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shot");
    // Each row gives the language file, the default locale, the expected window title (a word
    // followed by the note caption) and the file name for an optional screenshot.
    QTest::newRow("Chinese") << QStringLiteral("Language/ZelkorNoteBook_GB.SEK")
                             << QLocale(QLocale::Chinese, QLocale::China) << QStringLiteral("历史版本 - 周记")
                             << QStringLiteral("history-window.png");
    QTest::newRow("English") << QStringLiteral("Language/ZelkorNoteBook_EN.SEK")
                             << QLocale(QLocale::English, QLocale::UnitedKingdom)
                             << QStringLiteral("History - 周记")
                             << QStringLiteral("history-window-english.png");
}

void HistoryWindowTest::showsWhatChangedInTheUsersLanguage() {
    QFETCH(QString, languageFile);
    QFETCH(QLocale, locale);
    QFETCH(QString, title);
    QFETCH(QString, shot);
    // The locale is set before the window starts so the window picks it up. cleanup restores it
    // afterwards.
    QLocale::setDefault(locale);
    QVERIFY(start(languageFile));
    NoteEditorWindow* editor = openNote(QStringLiteral("周记"));
    QVERIFY(editor);
    // Of three saves, the first keeps nothing. The last save keeps the second body as the newest
    // version, which is then compared with the current text.
    saveText(*editor, QStringLiteral("周一：天气"));
    saveText(*editor,
             QStringLiteral(
                 "周一：今天天气很好，我们去公园散步。\nMonday: the quick brown fox walked to the park."));
    saveText(*editor, QStringLiteral(
                          "周一：今天天气不好，我们在家看书。\nMonday: the slow brown fox stayed at home."));

    HistoryWindow* history = openHistory(*editor);
    QVERIFY(history);
    QCOMPARE(history->windowTitle(), title);
    QList<std::pair<QString, QTextCharFormat>> removed;
    QList<std::pair<QString, QTextCharFormat>> added;
    // In the changes view, removed text is struck out and added text is underlined. Fragments with
    // neither mark are text common to both, and they are left out here.
    for (const auto& fragment : fragmentsOf(*history->changesView()->document())) {
        if (fragment.second.fontStrikeOut())
            removed.append(fragment);
        else if (fragment.second.fontUnderline())
            added.append(fragment);
    }
    QStringList removedTexts;
    QStringList addedTexts;
    for (const auto& fragment : std::as_const(removed))
        removedTexts.append(fragment.first);
    for (const auto& fragment : std::as_const(added))
        addedTexts.append(fragment.first);
    // Chinese by characters, English by words.
    QCOMPARE(removedTexts, QStringList({u"很"_s, u"去公园散步"_s, u"quick"_s, u"walked to the park"_s}));
    // For example, 很好 becomes 不好, so only 很 is struck out and only 不 is underlined, while quick
    // becomes slow as one whole word.
    QCOMPARE(addedTexts, QStringList({u"不"_s, u"在家看书"_s, u"slow"_s, u"stayed at home"_s}));

    // Only when ZK_SHOT_DIR is set is the shown window saved as a picture under the row's file
    // name; otherwise this step is skipped.
    if (const QString folder = qEnvironmentVariable("ZK_SHOT_DIR"); !folder.isEmpty()) {
        QDir().mkpath(folder);
        QVERIFY(history->grab().save(folder + QLatin1Char('/') + shot));
    }
}

void HistoryWindowTest::restoresOnlyAfterAskingAndTheRestoreCanBeUndone() {
    QVERIFY(start());
    NoteEditorWindow* editor = openNote(QStringLiteral("Restored"));
    QVERIFY(editor);
    saveText(*editor, QStringLiteral("original words"));
    saveText(*editor, QStringLiteral("accidental replacement"));
    HistoryWindow* history = openHistory(*editor);
    QVERIFY(history);
    // After two saves the only version is "original words". As the newest, it is chosen and shown
    // at once.
    QCOMPARE(history->versionView()->toPlainText(), QStringLiteral("original words"));

    // Enter asks first; No leaves everything as it was.
    dialogs_.answerNo();
    // answerNo queues the reply to the next question. Return on the list asks exactly once and
    // names the note. After No, neither the body nor the single version changes.
    QTest::keyClick(history->list(), Qt::Key_Return);
    QCOMPARE(dialogs_.questions().size(), 1);
    QVERIFY(dialogs_.questions().first().text.contains(QStringLiteral("Restored")));
    QCOMPARE(editor->editor()->toPlainText(), QStringLiteral("accidental replacement"));
    QCOMPARE(versionsOf(*editor).size(), 1);

    dialogs_.answerYes();
    QTest::keyClick(history->list(), Qt::Key_Return);
    // After Yes, the body is replaced and saved, which clears the modified flag. The replaced body
    // is kept first, with reason "restore", so the file and the list both hold two versions.
    QCOMPARE(editor->editor()->toPlainText(), QStringLiteral("original words"));
    QVERIFY(!editor->editor()->document()->isModified());
    QList<NoteVersion> kept = versionsOf(*editor);
    QCOMPARE(kept.size(), 2);
    QCOMPARE(kept.first().reason, QStringLiteral("restore"));
    QCOMPARE(kept.first().summary, QStringLiteral("accidental replacement"));
    QCOMPARE(history->versions().rowCount(), 2);
    // The restored version stays chosen, and now matches the body; the words saying so carry no marks.
    QCOMPARE(history->list()->currentIndex().row(), 1);
    QCOMPARE(history->changesView()->toPlainText(),
             QStringLiteral("The text of this version is the same as the current text."));
    for (const auto& [text, format] : fragmentsOf(*history->changesView()->document()))
        QVERIFY2(!format.fontUnderline() && !format.fontStrikeOut(), qPrintable(text));

    // Undone by restoring the version the restore made; changes not saved yet become a version of their own.
    editor->editor()->moveCursor(QTextCursor::End);
    editor->editor()->textCursor().insertText(QStringLiteral(" typed unsaved"));
    // Row 0 is the version that the first restore made.
    history->list()->setCurrentIndex(history->versions().index(0, 0));
    dialogs_.answerYes();
    // The restore button asks the same question as Return does, and it takes the queued Yes.
    QTest::mouseClick(history->restoreButton(), Qt::LeftButton);
    QCOMPARE(editor->editor()->toPlainText(), QStringLiteral("accidental replacement"));
    kept = versionsOf(*editor);
    QStringList summaries;
    for (const NoteVersion& version : std::as_const(kept))
        summaries.append(version.summary);
    // This restore added two versions ahead of the two older ones: the unsaved typed text and
    // "original words". This gives four summaries, newest first.
    QCOMPARE(summaries, QStringList({u"original words"_s, u"original words typed unsaved"_s,
                                     u"accidental replacement"_s, u"original words"_s}));
    // Three answers were queued (No, Yes, Yes). Each one was taken by a question, and no question
    // was left without an answer.
    QVERIFY(dialogs_.allAnswersUsed());
    QCOMPARE(dialogs_.unansweredCount(), 0);
}

void HistoryWindowTest::replaceAllLeavesAVersion() {
    QVERIFY(start());
    NoteEditorWindow* editor = openNote(QStringLiteral("Fruit"));
    QVERIFY(editor);
    saveText(*editor, QStringLiteral("red apple, red cherry"));
    // A single save of a new note keeps no version, so the counts below come only from
    // replace-all.
    QCOMPARE(versionsOf(*editor).size(), 0);

    editor->editor()->moveCursor(QTextCursor::Start);
    window_->action(actions::IFIND)->trigger();
    auto* box = editor->findChild<FindReplaceDialog*>();
    QVERIFY(box);
    box->findBox()->setEditText(QStringLiteral("nothing like it"));
    box->replaceBox()->setEditText(QStringLiteral("green"));
    QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("FButtonRepAll")), Qt::LeftButton);
    // A replace-all that finds nothing changes nothing and keeps no version.
    QCOMPARE(versionsOf(*editor).size(), 0);

    box->findBox()->setEditText(QStringLiteral("red"));
    QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("FButtonRepAll")), Qt::LeftButton);
    // Both matches of "red" become "green" in one replace-all.
    QCOMPARE(editor->editor()->toPlainText(), QStringLiteral("green apple, green cherry"));
    const QList<NoteVersion> kept = versionsOf(*editor);
    QCOMPARE(kept.size(), 1);
    // The single new version has reason "replace" and keeps the body as it was before any
    // replacing.
    QCOMPARE(kept.first().reason, QStringLiteral("replace"));
    QCOMPARE(kept.first().summary, QStringLiteral("red apple, red cherry"));
}

void HistoryWindowTest::aDamagedHistoryIsNamedAndNeitherRestoreNorReplaceAllGoesOn() {
    QVERIFY(start());
    NoteEditorWindow* editor = openNote(QStringLiteral("Damaged"));
    QVERIFY(editor);
    saveText(*editor, QStringLiteral("kept words"));
    saveText(*editor, QStringLiteral("current words"));
    const QString path = window_->editorSide().history()->file(editor->noteId()).path();
    QByteArray bytes = test::readBytes(path);
    // After two saves the file holds more than 100 bytes. Halving it then leaves a file that is
    // damaged rather than empty.
    QVERIFY(bytes.size() > 100);
    bytes.truncate(bytes.size() / 2);
    QVERIFY(test::writeBytes(path, bytes));

    HistoryWindow* history = openHistory(*editor);
    QVERIFY(history);
    // A damaged file gives no rows and a disabled restore button. The changes view says the file
    // could not be read and names its path.
    QCOMPARE(history->versions().rowCount(), 0);
    QVERIFY(!history->restoreButton()->isEnabled());
    const QString shown = history->changesView()->toPlainText();
    QVERIFY2(shown.contains(QStringLiteral("could not be read")) && shown.contains(path), qPrintable(shown));
    // Only reading the history was attempted, so the editor's body is left untouched.
    QCOMPARE(editor->editor()->toPlainText(), QStringLiteral("current words"));

    // A replace-all whose text cannot be kept first replaces nothing, and says so.
    history->close();
    editor->editor()->moveCursor(QTextCursor::Start);
    window_->action(actions::IFIND)->trigger();
    auto* box = editor->findChild<FindReplaceDialog*>();
    QVERIFY(box);
    box->findBox()->setEditText(QStringLiteral("words"));
    box->replaceBox()->setEditText(QStringLiteral("lost"));
    QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("FButtonRepAll")), Qt::LeftButton);
    // The body is left unchanged, and exactly one question is recorded, saying that nothing was
    // replaced.
    QCOMPARE(editor->editor()->toPlainText(), QStringLiteral("current words"));
    QCOMPARE(dialogs_.questions().size(), 1);
    QVERIFY(dialogs_.questions().first().text.contains(QStringLiteral("nothing was replaced")));
}

// QTEST_MAIN builds the application and runs each test slot of HistoryWindowTest.
QTEST_MAIN(HistoryWindowTest)
#include "HistoryWindowTest.moc"
