/*
 * Exercises the main window's library handling through its widgets, actions and files. The
 * behaviours covered are creating and reopening a library, notebook tabs, damaged or foreign
 * files, the startup password, the single-writer lock, history entries in the settings file, key
 * routing and saving from an editor. Each test gets a fresh program folder from init and builds
 * either a bare window with makeWindow or a whole NoteProgram. Results are read from widget state,
 * the questions the scripted dialogs recorded, and the files on disk. Scripted answers must be
 * queued before the step that asks for them, and allAnswersUsed confirms that none were left over.
 */
#include "MainWindowFixture.h"
#include "app/ActionNames.h"
#include "app/EditorSide.h"
#include "app/MainWindow.h"
#include "app/NoteProgram.h"
#include "app/SearchSide.h"
#include "common/AppPaths.h"
#include "editor/window/EditorArea.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"
#include "panels/search/window/SearchPanel.h"
#include "platform/FakePlatform.h"
#include "platform/LibraryLock.h"
#include "store/LibraryPassword.h"
#include "store/LibraryWorkspace.h"
#include "ui/tree/NoteTreeCommands.h"
#include "ui/tree/NoteTreeView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMdiArea>
#include <QTabBar>
#include <QTest>
#include <memory>

using namespace zk;

namespace {

// Every file of the program folder with its content hash and modification time, to show that nothing was
// written. The single-instance lock lives in the runtime folder, which is not part of it.
QMap<QString, QString> snapshot(const QString& dir) {
    // Keyed by full path, so comparing two snapshots catches files that were added, removed or
    // changed.
    QMap<QString, QString> files;
    // Hidden files and every subfolder are walked, so no write anywhere in the tree can slip past.
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.startsWith(dir + QStringLiteral("/run/")))
            continue;
        QFile file(path);
        // A file that cannot be opened is left out of the map rather than failing the whole
        // snapshot.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // The value joins the hex SHA-256 with the millisecond modification time, so rewriting
        // identical bytes still shows up as a change through its time.
        files.insert(path, QString::fromLatin1(
                               QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex()) +
                               it.fileInfo().lastModified().toString(Qt::ISODateWithMs));
    }
    return files;
}

// Only the first-column text of top-level rows is collected, in row order; child rows are not
// included.
QStringList captions(const NoteTreeView& tree) {
    QStringList all;
    const QAbstractItemModel* model = tree.model();
    for (int row = 0; row < model->rowCount(); ++row)
        all << model->index(row, 0).data().toString();
    return all;
}

} // namespace

class LibraryWindowTest : public test::MainWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function, so every test starts from a new folder, archive, language
    // text and password helper.
    void init();
    void cleanup();

    void freshFolderGetsOneNotebookAndItsNotesSurviveARestart();
    void withoutLanguageFileTheFirstNotebookStillLists();
    void eachNotebookTabOpensItsOwnTree();
    void unreadableNotebookIsNamedAndNeverWritten();
    void damagedNotebookComesBackFromTheStartsBackupWhenAsked();
    void refusedPasswordEndsTheProgramAndWritesNothing_data();
    void refusedPasswordEndsTheProgramAndWritesNothing();
    void rightPasswordOpensAndChecksThePasswordCommand();
    void foreignLibraryIsNamedAndKept();
    void passwordCommandSetsAndRemovesThePassword();
    void anotherWriterOfTheLibraryKeepsTheProgramFromStarting();
    void typedHistoriesStayOutOfTheSettingsFileWithAPassword();
    void deleteAndSelectAllGoToTheFocusedControl();
    void aClickedNoteOpensInAnEditorAndClosingSavesIt();

private:
    std::unique_ptr<MainWindow> makeWindow(bool withLanguage = true);
    // Relies on programDir ending in a slash, which the fixture guarantees.
    QString languagePath() const { return programDir() + QStringLiteral("Language/ZelkorNoteBook_EN.SEK"); }

    // Opens the same library file as any window the test makes, so a test can set or check the
    // password without going through the window.
    std::unique_ptr<LibraryArchive> archive_;
    std::unique_ptr<LanguageText> language_;
    // Built from archive_ and language_ and declared after them, so it is destroyed before they
    // are.
    std::unique_ptr<LibraryPassword> password_;
};

void LibraryWindowTest::init() {
    QVERIFY(prepareFolder());
    archive_ = std::make_unique<LibraryArchive>(LibraryArchive::forProgram(AppPaths(programDir())));
    language_ = std::make_unique<LanguageText>(languagePath());
    password_ = std::make_unique<LibraryPassword>(*archive_, *language_, dialogs_);
}

void LibraryWindowTest::cleanup() {
    // The password helper is released before tearDown removes the folder it works on; archive_ and
    // language_ are only replaced by the next init.
    password_.reset();
    tearDown();
}

// Unlike the fixture's startWindow, this does not stop when the library fails to open. The caller
// checks libraryStart itself wherever the outcome matters.
std::unique_ptr<MainWindow> LibraryWindowTest::makeWindow(bool withLanguage) {
    MainWindowSetup setup;
    setup.programDir = programDir();
    // An empty path means no language file, so the window falls back to its built-in texts.
    setup.languagePath = withLanguage ? languagePath() : QString();
    setup.platform = platform_.get();
    setup.dialogs = &dialogs_;
    auto window = std::make_unique<MainWindow>(setup);
    window->prepareStart();
    return window;
}

void LibraryWindowTest::freshFolderGetsOneNotebookAndItsNotesSurviveARestart() {
    QStringList added;
    {
        // The inner scope destroys this window before the second one is made, so the second one
        // reads only what the first left on disk.
        const auto window = makeWindow();
        QCOMPARE(window->libraryStart(), LibraryCommands::Start::Opened);
        QVERIFY(QFile::exists(AppPaths(programDir()).libraryPath()));
        const QTabBar* tabs = window->notePages().notebookTabs;
        QCOMPARE(tabs->count(), 1);
        QCOMPARE(tabs->tabText(0), QStringLiteral("My notebook"));
        QCOMPARE(window->library().openNotebookId(), window->library().notes().notebookId());
        QVERIFY(QFile::exists(window->library().notes().path()));

        window->show();
        QAction* add = window->action(actions::BJLisAddSame);
        QVERIFY(add->isEnabled());
        // Two triggers add two notes, and the next check expects exactly 2 captions.
        add->trigger();
        add->trigger();
        added = captions(*window->notePages().notesView);
        QCOMPARE(added.size(), 2);
        // The status label updates later, so the check waits for it; only the final character is
        // checked, which is the count.
        QTRY_VERIFY(window->statusArea().noteCount->text().endsWith(QLatin1Char('2')));
    }
    // The second window must show the same single tab and the same captions in the same order. No
    // question may be asked in either start.
    const auto again = makeWindow();
    QCOMPARE(again->notePages().notebookTabs->count(), 1);
    QCOMPARE(captions(*again->notePages().notesView), added);
    QCOMPARE(dialogs_.questions().size(), 0);
}

void LibraryWindowTest::withoutLanguageFileTheFirstNotebookStillLists() {
    const auto window = makeWindow(false);
    QCOMPARE(window->libraryStart(), LibraryCommands::Start::Opened);
    QCOMPARE(window->notePages().notebookTabs->count(), 1);
    // Without a language file, the first notebook carries the built-in name shown here instead of
    // "My notebook".
    QCOMPARE(window->notePages().notebookTabs->tabText(0), QString::fromUtf8("笔记"));
    window->action(actions::BJLisAddSame)->trigger();
    QCOMPARE(window->notePages().notesView->model()->rowCount(), 1);
}

void LibraryWindowTest::eachNotebookTabOpensItsOwnTree() {
    const auto window = makeWindow();
    window->action(actions::BJLisAddSame)->trigger();
    const QString firstId = window->library().openNotebookId();
    LibraryWorkspace& library = window->library();
    // The second notebook is created through the archive directly, so the window's tabs do not
    // show it until GKup is triggered.
    const Result<QString> second =
        library.archive().libraryOp(LibraryOpKind::CreateNotebook, QStringLiteral("Second"),
                                    {QStringLiteral("My notebook")}, library.ids());
    QVERIFY(second.ok());

    // After the reload there are 2 tabs, and the notebook that was open stays open.
    window->action(actions::GKup)->trigger();
    QTabBar* tabs = window->notePages().notebookTabs;
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(window->library().openNotebookId(), firstId);
    const NoteTreeView* tree = window->notePages().notesView;
    QCOMPARE(tree->model()->rowCount(), 1);

    // Switching tabs changes the open notebook and refills the same tree view: 0 rows for the new
    // notebook, 2 after two adds, then back to 1 for the first.
    tabs->setCurrentIndex(1);
    QCOMPARE(window->library().openNotebookId(), second.value());
    QCOMPARE(tree->model()->rowCount(), 0);
    window->action(actions::BJLisAddSame)->trigger();
    window->action(actions::BJLisAddSame)->trigger();
    QCOMPARE(tree->model()->rowCount(), 2);

    tabs->setCurrentIndex(0);
    QCOMPARE(window->library().openNotebookId(), firstId);
    QCOMPARE(tree->model()->rowCount(), 1);
    QCOMPARE(dialogs_.questions().size(), 0);
}

void LibraryWindowTest::unreadableNotebookIsNamedAndNeverWritten() {
    QString notebookPath;
    {
        const auto window = makeWindow();
        // The first window creates the notebook file; its scope closes the window before the file
        // is overwritten.
        notebookPath = window->library().notes().path();
    }
    QFile file(notebookPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is replaced with a few bytes that do not form a readable notebook.
    file.write("ZLC1 damaged");
    file.close();
    // Taken after the damage and before the second start, so only that start's writes can differ.
    const QMap<QString, QString> before = snapshot(folder_->path());

    const auto window = makeWindow();
    QCOMPARE(window->libraryStart(), LibraryCommands::Start::Opened);
    window->show();
    // The question comes after the window is shown, hence the wait; it must name the notebook's
    // path.
    QTRY_COMPARE(dialogs_.questions().size(), 1);
    QVERIFY2(dialogs_.questions().at(0).text.contains(notebookPath),
             qPrintable(dialogs_.questions().at(0).text));
    QCOMPARE(window->notePages().notesView->model()->rowCount(), 0);

    // Adding a note into the unreadable notebook is refused, so the row count stays at 0.
    window->action(actions::BJLisAddSame)->trigger();
    QCOMPARE(window->notePages().notesView->model()->rowCount(), 0);
    const QMap<QString, QString> after = snapshot(folder_->path());
    // Only the notebook's own entry is compared, so other files in the folder may still change.
    QCOMPARE(after.value(notebookPath), before.value(notebookPath));
}

// Every start takes a backup; a later start that finds the notebook file cut short names it with the time of
// that backup and, when the user agrees, brings it back with its notes, keeping the damaged file beside it.
void LibraryWindowTest::damagedNotebookComesBackFromTheStartsBackupWhenAsked() {
    QString notebookPath;
    {
        const auto window = makeWindow();
        notebookPath = window->library().notes().path();
        // The note "kept" is what the restored file must contain later.
        QVERIFY(window->library().lifecycle().addNote(1, QStringLiteral("kept"), {}, false));
    }
    {
        // This start's backup is the one the later start offers to restore, and it already holds
        // "kept".
        NoteProgram first(*platform_, folder_->path(), &dialogs_);
        QVERIFY(first.start({}));
    }
    QFile file(notebookPath);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Halving the size cuts the file short; a 1000-byte file, for example, becomes 500 bytes.
    QVERIFY(file.resize(file.size() / 2));
    file.close();
    // The cut bytes are read back so the file set aside later can be compared with them byte for
    // byte.
    const QByteArray damaged = [&notebookPath]() -> QByteArray {
        QFile cut(notebookPath);
        return cut.open(QIODevice::ReadOnly) ? cut.readAll() : QByteArray();
    }();

    // One Yes is queued for the restore question; allAnswersUsed then proves the question was
    // asked.
    dialogs_.answerYes();
    NoteProgram program(*platform_, folder_->path(), &dialogs_);
    QVERIFY(program.start({}));
    QVERIFY(dialogs_.allAnswersUsed());
    QCOMPARE(dialogs_.questions().at(0).kind, ScriptedDialogs::Kind::YesNo);
    const QString asked = dialogs_.questions().at(0).text;
    QVERIFY2(asked.contains(notebookPath) && asked.startsWith(QStringLiteral("The notebook \"")) &&
                 asked.contains(QStringLiteral("Bring it back from the backup of ")),
             qPrintable(asked));
    QCOMPARE(captions(*program.window()->notePages().notesView), QStringList{QStringLiteral("kept")});
    const QStringList kept =
        QDir(AppPaths(programDir()).dataDir())
            .entryList({QFileInfo(notebookPath).fileName() + QStringLiteral(".damaged-*")});
    QCOMPARE(kept.size(), 1);
    // The plain concatenation relies on dataDir ending in a separator.
    QFile keptFile(AppPaths(programDir()).dataDir() + kept.first());
    QVERIFY(keptFile.open(QIODevice::ReadOnly));
    QCOMPARE(keptFile.readAll(), damaged);
    // A second message follows the restore and names the file that was set aside.
    QVERIFY2(dialogs_.questions().at(1).text.contains(kept.first()),
             qPrintable(dialogs_.questions().at(1).text));
}

void LibraryWindowTest::refusedPasswordEndsTheProgramAndWritesNothing_data() {
    QTest::addColumn<QStringList>("answers"); // "[cancel]" cancels the prompt
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("shown"); // prompts and notices
    const QString guess = QStringLiteral("guess");
    // Traced counts: three wrong guesses give 3 prompts plus 3 notices, so 6, and exit code 1.
    // Wrong then cancelled gives prompt, notice, prompt, so 3. An empty answer, like a cancel,
    // ends at once after 1 prompt with exit code 0.
    QTest::newRow("wrong three times") << QStringList{guess, guess, guess} << 1 << 6;
    QTest::newRow("wrong, then cancelled") << QStringList{guess, QStringLiteral("[cancel]")} << 0 << 3;
    QTest::newRow("empty") << QStringList{QString()} << 0 << 1;
    QTest::newRow("cancelled") << QStringList{QStringLiteral("[cancel]")} << 0 << 1;
}

void LibraryWindowTest::refusedPasswordEndsTheProgramAndWritesNothing() {
    QFETCH(QStringList, answers);
    QFETCH(int, exitCode);
    QFETCH(int, shown);
    // The window is made and dropped at once, only so the library exists before the password is
    // stored.
    makeWindow().reset();
    // The password is stored through the test's own helper, not through the window.
    QCOMPARE(password_->store(QStringLiteral("secret")).value(), true);
    const QMap<QString, QString> before = snapshot(folder_->path());

    for (const QString& answer : answers) {
        // Answers are queued in order; each prompt takes the next one.
        if (answer == QLatin1String("[cancel]"))
            dialogs_.cancelText();
        else
            dialogs_.typeText(answer);
    }
    NoteProgram program(*platform_, folder_->path(), &dialogs_);
    QVERIFY(!program.start({}));
    QCOMPARE(program.exitCode(), exitCode);
    // A refused start leaves no window.
    QVERIFY(!program.window());
    QVERIFY(dialogs_.allAnswersUsed());
    // Each wrong answer is said before the next prompt; a cancel ends without a notice.
    QCOMPARE(dialogs_.questions().size(), shown);
    // The whole folder, library included, must be unchanged.
    QCOMPARE(snapshot(folder_->path()), before);
}

void LibraryWindowTest::rightPasswordOpensAndChecksThePasswordCommand() {
    makeWindow().reset();
    QCOMPARE(password_->store(QStringLiteral("secret")).value(), true);
    dialogs_.typeText(QStringLiteral("secret"));
    NoteProgram program(*platform_, folder_->path(), &dialogs_);
    QVERIFY(program.start({}));
    QVERIFY(program.window()->isVisible());
    // The password command's check mark shows that the opened library has a password.
    QVERIFY(program.window()->action(actions::setPS)->isChecked());
    QCOMPARE(program.window()->notePages().notebookTabs->count(), 1);
}

void LibraryWindowTest::foreignLibraryIsNamedAndKept() {
    const QString library = AppPaths(programDir()).libraryPath();
    // A file of the wrong kind is planted at the library's path, making its folder first.
    QVERIFY(QDir().mkpath(QFileInfo(library).absolutePath()));
    QFile file(library);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not an archive of this program");
    file.close();
    const QMap<QString, QString> before = snapshot(folder_->path());

    NoteProgram program(*platform_, folder_->path(), &dialogs_);
    QVERIFY(!program.start({}));
    // The start ends with exit code 1 after a single Info message that names the library path. The
    // foreign file is left untouched.
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(dialogs_.questions().size(), 1);
    QCOMPARE(dialogs_.questions().at(0).kind, ScriptedDialogs::Kind::Info);
    QVERIFY2(dialogs_.questions().at(0).text.contains(library), qPrintable(dialogs_.questions().at(0).text));
    QCOMPARE(snapshot(folder_->path()), before);
}

void LibraryWindowTest::passwordCommandSetsAndRemovesThePassword() {
    const auto window = makeWindow();
    QAction* setPS = window->action(actions::setPS);
    QVERIFY(setPS->isEnabled());
    QVERIFY(!setPS->isChecked());

    // Two different answers change nothing and leave the check as it was.
    dialogs_.typeText(QStringLiteral("one"));
    dialogs_.typeText(QStringLiteral("two"));
    setPS->trigger();
    QVERIFY(!setPS->isChecked());
    QCOMPARE(password_->isSet().value(), false);

    dialogs_.typeText(QStringLiteral("secret"));
    dialogs_.typeText(QStringLiteral("secret"));
    setPS->trigger();
    QVERIFY(setPS->isChecked());
    QCOMPARE(password_->verify(QStringLiteral("secret")).value(), true);

    // A cancelled change keeps the password and its check.
    dialogs_.cancelText();
    setPS->trigger();
    QVERIFY(setPS->isChecked());

    // Changing a set password takes the current one first, then the new one twice; two empty
    // answers remove the password.
    dialogs_.typeText(QStringLiteral("secret"));
    dialogs_.typeText(QString());
    dialogs_.typeText(QString());
    setPS->trigger();
    QVERIFY(!setPS->isChecked());
    QCOMPARE(password_->isSet().value(), false);
    QVERIFY(dialogs_.allAnswersUsed());
}

void LibraryWindowTest::deleteAndSelectAllGoToTheFocusedControl() {
    const auto window = makeWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    window->action(actions::BJLisAddSame)->trigger();
    window->action(actions::BJLisAddSame)->trigger();
    NoteTreeView* tree = window->notePages().notesView;
    QCOMPARE(tree->model()->rowCount(), 2);
    // The second note's caption is open for typing, where Delete and Ctrl+A are the caption's.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    tree->setFocus();
    // Ctrl+A in the tree selects both notes.
    QTest::keyClick(tree, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(tree->selectedNodes().size(), 2);

    tree->selectOnly(tree->model()->index(0, 0));
    // Delete asks first; answering No keeps both rows, and the second Delete, answered Yes, leaves
    // 1 row.
    dialogs_.answerNo();
    QTest::keyClick(tree, Qt::Key_Delete);
    QCOMPARE(dialogs_.questions().size(), 1);
    QCOMPARE(tree->model()->rowCount(), 2);
    dialogs_.answerYes();
    QTest::keyClick(tree, Qt::Key_Delete);
    QCOMPARE(dialogs_.questions().size(), 2);
    QCOMPARE(tree->model()->rowCount(), 1);

    // An edit box keeps both keys, and nothing is asked.
    QLineEdit* edit = window->findChild<QComboBox*>(QStringLiteral("cb_FontSize"))->lineEdit();
    edit->setFocus();
    edit->setText(QStringLiteral("12"));
    edit->setCursorPosition(0);
    // With the cursor at position 0, Delete removes the "1" of "12", leaving "2".
    QTest::keyClick(edit, Qt::Key_Delete);
    QCOMPARE(edit->text(), QStringLiteral("2"));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(edit->selectedText(), QStringLiteral("2"));
    // The question count and row count are unchanged, so neither key reached the tree.
    QCOMPARE(dialogs_.questions().size(), 2);
    QCOMPARE(tree->model()->rowCount(), 1);
}

void LibraryWindowTest::aClickedNoteOpensInAnEditorAndClosingSavesIt() {
    {
        const auto window = makeWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // With this off, closing the editor saves without asking, which makes the last check zero
        // questions.
        window->action(actions::ShowSave)->setChecked(false);
        window->action(actions::BJLisAddSame)->trigger();
        NoteTreeView* tree = window->notePages().notesView;
        const QModelIndex note = tree->model()->index(0, 0);
        // A single click on the note's cell opens it; the editor appears later, hence the wait.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(note).center());

        const EditorArea& area = window->editorSide().area();
        QTRY_VERIFY(area.activeEditor());
        QCOMPARE(window->clientArea().mdiArea->subWindowList().size(), 1);
        // The open must not leave the library busy, or the close and save below could be refused.
        QVERIFY(!window->library().lifecycle().isBusy());
        area.activeEditor()->editor()->textCursor().insertText(QStringLiteral("Kept at closing"));
        // Closing the window saves the typed text; the second window then opens the same note
        // through the tree command and finds it.
        window->close();
    }
    const auto again = makeWindow();
    again->show();
    NoteTreeView* tree = again->notePages().notesView;
    tree->selectOnly(tree->model()->index(0, 0));
    again->treeCommands().openFocusedNote();
    NoteEditorWindow* editor = again->editorSide().area().activeEditor();
    QVERIFY(editor);
    QVERIFY(editor->editor()->toPlainText().contains(QStringLiteral("Kept at closing")));
    QCOMPARE(dialogs_.questions().size(), 0);
}

// The library's lock lies in its data folder: a copy of the program in another desktop session (another
// runtime folder, so the single-instance rule does not meet it) is refused, in the user's language and naming
// the library. Once the holder has gone, the next start takes the library and clears what a killed save left.
void LibraryWindowTest::anotherWriterOfTheLibraryKeepsTheProgramFromStarting() {
    // The window is made and dropped only so the library exists before the two programs start.
    makeWindow().reset();
    const QString dataDir = AppPaths(programDir()).dataDir();
    {
        NoteProgram first(*platform_, folder_->path(), &dialogs_);
        QVERIFY(first.start({}));
        FakePlatform otherSession;
        // A separate runtime folder keeps the second program clear of the single-instance check,
        // so only the library lock can stop it.
        otherSession.runtime = folder_->filePath(QStringLiteral("run2"));
        ScriptedDialogs otherDialogs;
        NoteProgram second(otherSession, folder_->path(), &otherDialogs);
        QVERIFY(!second.start({}));
        QCOMPARE(second.exitCode(), 1);
        QVERIFY(!second.window());
        QCOMPARE(otherDialogs.questions().size(), 1);
        const QString told = otherDialogs.questions().at(0).text;
        QVERIFY2(told.startsWith(QStringLiteral("This library is being changed by another program.")) &&
                     told.contains(dataDir) &&
                     told.contains(QStringLiteral("(process %1)").arg(QCoreApplication::applicationPid())),
                 qPrintable(told));
        QVERIFY(first.window()->isVisible());
    }
    // Once the first program is gone, no holder of the lock remains.
    QVERIFY(!LibraryLock::currentHolder(dataDir));

    // A copy of the library with a suffix is placed beside it, as a killed save would leave one;
    // the next start must remove it.
    const QString leftover = AppPaths(programDir()).libraryPath() + QStringLiteral(".Zq81xB");
    QVERIFY(QFile::copy(AppPaths(programDir()).libraryPath(), leftover));
    NoteProgram next(*platform_, folder_->path(), &dialogs_);
    QVERIFY(next.start({}));
    QVERIFY(!QFile::exists(leftover));
    const std::optional<LockHolder> holder = LibraryLock::currentHolder(dataDir);
    // The running program holds the lock with brief unset.
    QVERIFY(holder && !holder->brief);
    QCOMPARE(dialogs_.questions().size(), 0);
}

// Words typed into the search box tell what the notes hold; the settings file lies beside the library in
// clear, so with a password they stay in memory, and what the file held in clear is removed.
void LibraryWindowTest::typedHistoriesStayOutOfTheSettingsFileWithAPassword() {
    makeWindow().reset();
    const QString settingsPath = AppPaths(programDir()).settingsPath();
    const auto settingsBytes = [&settingsPath]() -> QByteArray {
        QFile file(settingsPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QFile settings(settingsPath);
    QVERIFY(settings.open(QIODevice::WriteOnly));
    // The [Mine] section must survive; both history sections must be removed by the next start
    // with a password.
    settings.write("[Mine]\nkept=1\n\n[ComboBoxSS]\nsalary review=\n\n[ComboBoxFind]\nlawyer=\n");
    settings.close();
    // Set elsewhere: the next start with the password clears what was kept before it.
    QCOMPARE(password_->store(QStringLiteral("secret")).value(), true);
    dialogs_.typeText(QStringLiteral("secret"));
    NoteProgram program(*platform_, folder_->path(), &dialogs_);
    QVERIFY(program.start({}));
    // Each read reopens the file, so every check sees what is on disk at that moment.
    QVERIFY(!settingsBytes().contains("salary"));
    QVERIFY(!settingsBytes().contains("lawyer"));
    QVERIFY(settingsBytes().contains("[Mine]\nkept=1\n"));

    SearchPanel& panel = program.window()->searchSide().panel();
    // The helper waits until the search has finished before anything is checked.
    const auto search = [&panel](const QString& text) -> void {
        panel.searchBox()->setEditText(text);
        panel.startSearch();
        QTRY_VERIFY(!panel.isSearching());
    };
    search(QStringLiteral("Geheim"));
    // The history keeps the lowercased text, and the file check is made case-blind so neither
    // spelling may appear.
    QCOMPARE(panel.searchBox()->itemText(0), QStringLiteral("geheim"));
    QVERIFY(!settingsBytes().toLower().contains("geheim"));

    // Without a password the file keeps them again; setting one through the window clears them at once.
    QAction* setPS = program.window()->action(actions::setPS);
    // Removing the password takes the current one and then two empty answers.
    dialogs_.typeText(QStringLiteral("secret"));
    dialogs_.typeText(QString());
    dialogs_.typeText(QString());
    setPS->trigger();
    search(QStringLiteral("open"));
    // With no password, the search text is written to the settings file as a key.
    QVERIFY(settingsBytes().contains("open="));
    // Setting a new password when none is set takes two matching answers; every history section
    // then leaves the file at once.
    dialogs_.typeText(QStringLiteral("two"));
    dialogs_.typeText(QStringLiteral("two"));
    setPS->trigger();
    QVERIFY(setPS->isChecked());
    QVERIFY(!settingsBytes().contains("ComboBox"));
    QVERIFY(!settingsBytes().contains("open"));
    QVERIFY(dialogs_.allAnswersUsed());
}

// Creates the application and runs every test slot; the moc include is needed because the Q_OBJECT
// class lives in this file.
QTEST_MAIN(LibraryWindowTest)
#include "LibraryWindowTest.moc"
