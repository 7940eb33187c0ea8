/*
 * Tests the sync settings window and the main window's sync actions against a real DavServer of
 * Apache kind, created afresh in each init. startWithLibrary uses the zelkor command-line tool to
 * make a library with two notes and usually the password "pw", queues that password for the window
 * and opens it. fillSettings and click drive the settings window through object names, and
 * syncNowAndWait triggers SyncNow and polls syncing() until it clears. A SyncMachine acts as a
 * second computer on the same server, so results are checked on both sides. Dialog answers are
 * queued in dialogs_ before the action that asks, and the questions asked are read back
 * afterwards.
 */
#include "app/SyncWindow.h"

#include "MainWindowFixture.h"
#include "app/ActionNames.h"
#include "app/EditorSide.h"
#include "app/LibraryCommands.h"
#include "app/SyncSide.h"
#include "editor/window/EditorArea.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"
#include "platform/LibraryLock.h"
#include "store/LibraryWorkspace.h"
#include "store/NoteTreeModel.h"
#include "sync/SyncAccount.h"
#include "tests/cli/ZelkorRunner.h"
#include "tests/support/TestFiles.h"
#include "tests/sync/DavServer.h"
#include "tests/sync/SyncMachine.h"
#include "ui/ScriptedDialogs.h"
#include "ui/tree/NoteTreeCommands.h"
#include "ui/tree/NoteTreeView.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

namespace zk::test {

// The window's sync against a real Apache mod_dav on 127.0.0.1: the settings and the connection test, a
// sync the window starts, a second machine joining with `zelkor sync`, and a conflict opened from the list.
class SyncWindowTest : public MainWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void settingsKeepThePasswordSealedAndTheTestSaysWhatIsWrong();
    void aLibraryWithoutPasswordIsRefused();
    void aFailedSyncSaysWhyAndIsRetried();
    void closingSyncsWhenTheSettingsAskForIt();
    // One row per language file, each with the "last synced" prefix that language's result label
    // starts with.
    void syncNowIsJoinedByASecondMachineAndAConflictOpens_data();
    void syncNowIsJoinedByASecondMachineAndAConflictOpens();
    void aLibraryOfItsOwnIsMergedInWhenTheUserSaysSo();
    void aPasswordChangedElsewhereIsAskedForAndTakenUp();

private:
    // Runs the tool on programDir with a clean environment and the folder's runtime directory, and
    // returns its exit code and output.
    ToolRun zelkor(const QStringList& args, const QByteArray& input = {}) const;
    // Notes "alpha" and "beta" with bodies, the library password "pw", and the window opened with it.
    void startWithLibrary(bool withPassword = true,
                          const QString& languageFile = QStringLiteral("Language/ZelkorNoteBook_EN.SEK"));
    SyncWindow& openSettings();
    void fillSettings(const QString& server, const QString& password);
    QString verdict() const;
    void click(const char* button) const;
    void syncNowAndWait();
    void openNote(const QString& id);
    QString openedText(const QString& id);

    // One server per test; cleanup drops it only after tearDown.
    std::unique_ptr<DavServer> server_;
    // Note ids printed by the tool's add command; tests open notes and read bodies by these.
    QString alpha_;
    QString beta_;
};

void SyncWindowTest::init() {
    // The window names the application after its title, which has blanks; the server's temporary folder
    // takes that name, and httpd's configuration cannot have blanks in its paths.
    QCoreApplication::setApplicationName(QStringLiteral("app_sync_tests"));
    // The server is created before the program folder; an empty problem() means it started.
    server_ = std::make_unique<DavServer>(DavServer::Kind::Apache);
    QVERIFY2(server_->problem().isEmpty(), qPrintable(server_->problem()));
    QVERIFY(prepareFolder());
}

void SyncWindowTest::cleanup() {
    // The window and folder are torn down first and the server last, so the server outlives the
    // window that uses it.
    tearDown();
    server_.reset();
}

ToolRun SyncWindowTest::zelkor(const QStringList& args, const QByteArray& input) const {
    QProcessEnvironment env = cleanEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder_->runtimeDir());
    return runProgram(ZelkorHome::program(), QStringList{QStringLiteral("--home"), programDir()} + args,
                      input, env);
}

void SyncWindowTest::startWithLibrary(bool withPassword, const QString& languageFile) {
    QCOMPARE(zelkor({QStringLiteral("init")}).code, 0);
    // add prints the new note's id on standard output, trimmed here to the bare id.
    alpha_ = zelkor({QStringLiteral("add"), QStringLiteral("alpha")}).out.trimmed();
    beta_ = zelkor({QStringLiteral("add"), QStringLiteral("beta")}).out.trimmed();
    QVERIFY(!alpha_.isEmpty() && !beta_.isEmpty());
    if (withPassword) {
        // passwd reads the new password twice from standard input. The queued "pw" then answers
        // the window's password prompt at start.
        QCOMPARE(zelkor({QStringLiteral("passwd")}, "pw\npw\n").code, 0);
        dialogs_.typeText(QStringLiteral("pw"));
    }
    QVERIFY(startWindow(languageFile));
    QVERIFY(showWindow(QSize(1100, 760)));
}

SyncWindow& SyncWindowTest::openSettings() {
    window_->action(actions::SyncSet)->trigger();
    SyncWindow* settings = window_->syncSide().window();
    // Only checked in debug builds; the SyncSet action is expected to have created the settings
    // window.
    Q_ASSERT(settings);
    return *settings;
}

void SyncWindowTest::fillSettings(const QString& server, const QString& password) {
    SyncWindow& settings = openSettings();
    settings.findChild<QLineEdit*>(QStringLiteral("SyncServer"))->setText(server);
    settings.findChild<QLineEdit*>(QStringLiteral("SyncUser"))
        ->setText(QString::fromLatin1(DavServer::kUser));
    settings.findChild<QLineEdit*>(QStringLiteral("SyncPassword"))->setText(password);
    // The machine name "window" is what the merge test later finds in the caption of the renamed
    // notebook.
    settings.findChild<QLineEdit*>(QStringLiteral("SyncMachine"))->setText(QStringLiteral("window"));
}

QString SyncWindowTest::verdict() const {
    return window_->syncSide().window()->findChild<QLabel*>(QStringLiteral("SyncVerdict"))->text();
}

void SyncWindowTest::click(const char* button) const {
    window_->syncSide().window()->findChild<QPushButton*>(QLatin1String(button))->click();
}

void SyncWindowTest::syncNowAndWait() {
    window_->action(actions::SyncNow)->trigger();
    // Checked right after the trigger: the sync runs in the background and must already be under
    // way. The loop then waits up to 60 s for it to end.
    QVERIFY(window_->syncSide().syncing());
    QTRY_VERIFY_WITH_TIMEOUT(!window_->syncSide().syncing(), 60000);
}

void SyncWindowTest::openNote(const QString& id) {
    window_->notePages().notesView->selectOnly(window_->library().notes().tree().findById(id));
    window_->treeCommands().openFocusedNote();
}

QString SyncWindowTest::openedText(const QString& id) {
    openNote(id);
    const NoteEditorWindow* editor = window_->editorSide().area().editorOfNote(id);
    // Empty when no editor holds the note, so a failed open shows as missing text.
    return editor ? editor->editor()->toPlainText() : QString();
}

void SyncWindowTest::settingsKeepThePasswordSealedAndTheTestSaysWhatIsWrong() {
    startWithLibrary();
    const struct {
        QString server;
        QString password;
        const char* expected;
    } cases[] = {
        {server_->url(), QStringLiteral("wrong"), "The server refused this user name or password."},
        {server_->url(), QString::fromLatin1(DavServer::kPassword),
         "Connected: the folder is not on the server yet; the first sync creates it."},
        {QStringLiteral("http://127.0.0.1:%1/no/such/place").arg(server_->port()),
         QString::fromLatin1(DavServer::kPassword), "The server has no folder at"},
        {QStringLiteral("http://192.0.2.1/dav/"), QString::fromLatin1(DavServer::kPassword),
         "The server address must begin with https://"},
        {QStringLiteral("http://127.0.0.1:1/lib"), QString::fromLatin1(DavServer::kPassword),
         "The server did not answer"},
    };
    for (const auto& test : cases) {
        fillSettings(test.server, test.password);
        click("SyncTest");
        QVERIFY2(verdict().startsWith(QLatin1String(test.expected)),
                 qPrintable(test.server + u' ' + verdict()));
    }

    // Saved with the right password, then the stored state is checked on disk, away from the
    // window.
    fillSettings(server_->url(), QString::fromLatin1(DavServer::kPassword));
    click("SyncSave");
    QCOMPARE(verdict(), QStringLiteral("The sync settings were saved."));
    // The server address is read back from the saved state. The password comes back only through
    // keptPassword, which needs the library's archive.
    sync::SyncState state(AppPaths(programDir()).dataDir());
    QVERIFY(state.load().ok());
    QCOMPARE(sync::SyncAccount::readFrom(state).server, server_->url());
    QCOMPARE(sync::keptPassword(state, window_->library().archive(), QString::fromLatin1(DavServer::kUser)),
             std::optional<QString>(QString::fromLatin1(DavServer::kPassword)));
    // Every file under the program folder is scanned, and none may hold the password as plain
    // bytes.
    QDirIterator files(programDir(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QVERIFY2(!readBytes(path).contains(DavServer::kPassword), qPrintable(path));
    }
    // A kept password is shown as kept, never read back into the box.
    QVERIFY(openSettings().findChild<QLineEdit*>(QStringLiteral("SyncPassword"))->text().isEmpty());
}

void SyncWindowTest::aLibraryWithoutPasswordIsRefused() {
    startWithLibrary(false);
    fillSettings(server_->url(), QString::fromLatin1(DavServer::kPassword));
    click("SyncSave");
    QVERIFY2(verdict().startsWith(QLatin1String("The library has no password yet")), qPrintable(verdict()));
    // The queued No answers the question SyncNow asks when the library has no password.
    dialogs_.answerNo();
    window_->action(actions::SyncNow)->trigger();
    QVERIFY(!window_->syncSide().syncing());
    QVERIFY(!dialogs_.questions().isEmpty());
    QVERIFY(dialogs_.questions().last().text.startsWith(QLatin1String("Syncing needs a library password")));
    // The server's storage folder does not exist, so nothing reached the server.
    QVERIFY(!QFileInfo::exists(server_->storage()));
}

void SyncWindowTest::aFailedSyncSaysWhyAndIsRetried() {
    startWithLibrary();
    // A wrong password is saved on purpose, so the sync fails with the server's refusal.
    fillSettings(server_->url(), QStringLiteral("wrong"));
    click("SyncSave");
    syncNowAndWait();
    const auto* result = window_->syncSide().window()->findChild<QLabel*>(QStringLiteral("SyncResult"));
    QVERIFY2(result->text().contains(QLatin1String("The server refused this user name or password.")),
             qPrintable(result->text()));
    // After the failure the settings window stays open, its button reads Retry and the menu bar is
    // enabled again.
    QVERIFY(window_->syncSide().window()->isVisible());
    auto* retry = window_->syncSide().window()->findChild<QPushButton*>(QStringLiteral("SyncNowButton"));
    QCOMPARE(retry->text(), QStringLiteral("Retry"));
    QVERIFY(window_->findChild<QMenuBar*>()->isEnabled());

    // The retry takes the corrected password from the settings it saves first.
    window_->syncSide()
        .window()
        ->findChild<QLineEdit*>(QStringLiteral("SyncPassword"))
        ->setText(QString::fromLatin1(DavServer::kPassword));
    // Retry saves the settings first, so the corrected password just typed is the one used.
    retry->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window_->syncSide().syncing(), 60000);
    QVERIFY2(result->text().startsWith(QLatin1String("Last synced:")), qPrintable(result->text()));
    QCOMPARE(retry->text(), QStringLiteral("Sync now"));
}

void SyncWindowTest::closingSyncsWhenTheSettingsAskForIt() {
    startWithLibrary();
    fillSettings(server_->url(), QString::fromLatin1(DavServer::kPassword));
    // Sync at close is checked before saving, so the saved settings ask for it.
    window_->syncSide().window()->findChild<QCheckBox*>(QStringLiteral("SyncAtClose"))->setChecked(true);
    click("SyncSave");
    openNote(alpha_);
    window_->editorSide().area().activeEditor()->editor()->insertPlainText(
        QStringLiteral("typed before closing"));
    // Nothing is syncing before the close, so the close itself must start the sync that carries
    // the typed text.
    QVERIFY(!window_->syncSide().syncing());
    window_->close();
    window_.reset();

    // A second computer pulling from the server sees the text typed before closing, so the close
    // synced it to the server.
    SyncMachine laptop(QStringLiteral("laptop"), server_->url());
    QCOMPARE(laptop.sync().code, 0);
    QVERIFY(laptop.body(alpha_).contains(QStringLiteral("typed before closing")));
}

void SyncWindowTest::syncNowIsJoinedByASecondMachineAndAConflictOpens_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("synced");
    QTest::newRow("en") << QStringLiteral("Language/ZelkorNoteBook_EN.SEK") << QStringLiteral("Last synced:");
    QTest::newRow("zh") << QStringLiteral("Language/ZelkorNoteBook_GB.SEK") << QStringLiteral("上次同步：");
}

void SyncWindowTest::syncNowIsJoinedByASecondMachineAndAConflictOpens() {
    QFETCH(QString, language);
    QFETCH(QString, synced);
    startWithLibrary(true, language);
    fillSettings(server_->url(), QString::fromLatin1(DavServer::kPassword));
    click("SyncSave");
    // The settings window is hidden; its child widgets are still found by name later on.
    openSettings().hide();

    // Typed but not saved: the sync saves it first.
    openNote(alpha_);
    // Typed into the editor and not saved; the sync has to save it first.
    window_->editorSide().area().activeEditor()->editor()->insertPlainText(
        QStringLiteral("alphaword window"));
    syncNowAndWait();
    const QString result =
        window_->syncSide().window()->findChild<QLabel*>(QStringLiteral("SyncResult"))->text();
    QVERIFY2(result.startsWith(synced), qPrintable(result));

    SyncMachine laptop(QStringLiteral("laptop"), server_->url());
    const ToolRun joined = laptop.sync();
    QCOMPARE(joined.code, 0);
    QVERIFY(laptop.tree().contains(QStringLiteral("alpha")));
    QVERIFY(laptop.body(alpha_).contains(QStringLiteral("alphaword window")));

    // Both change alpha; the laptop renames beta, which is open here.
    laptop.writeBody(alpha_, QStringLiteral("alphaword laptop"));
    QCOMPARE(laptop.run({QStringLiteral("rename"), beta_, QStringLiteral("beta renamed")}).code, 0);
    laptop.writeBody(beta_, QStringLiteral("betaword laptop"));
    QCOMPARE(laptop.sync().code, 0);
    // With BJWindowsM checked, beta and then alpha are opened, and both are later looked up with
    // editorOfNote.
    window_->action(actions::BJWindowsM)->setChecked(true);
    openNote(beta_);
    openNote(alpha_);
    window_->editorSide().area().activeEditor()->editor()->insertPlainText(QStringLiteral(" and more"));
    syncNowAndWait();

    // The laptop's rename reached this side's tree.
    QVERIFY(
        window_->library().notes().tree().record(window_->library().notes().tree().findById(beta_)).caption ==
        QStringLiteral("beta renamed"));
    const auto* conflicts =
        window_->syncSide().window()->findChild<QListWidget*>(QStringLiteral("SyncConflicts"));
    // Every conflict row names alpha and the laptop as the other machine.
    for (int row = 0; row < conflicts->count(); ++row) {
        QVERIFY2(conflicts->item(row)->text().startsWith(QLatin1String("alpha (conflict, laptop, ")),
                 qPrintable(conflicts->item(row)->text()));
    }
    // Exactly one, though the laptop wrote the manifest a moment before (Apache's ETag is weak then).
    QCOMPARE(conflicts->count(), 1);
    // The open editor for beta shows the laptop's new body after the sync.
    const NoteEditorWindow* betaEditor = window_->editorSide().area().editorOfNote(beta_);
    QVERIFY(betaEditor);
    QVERIFY(betaEditor->editor()->toPlainText().contains(QStringLiteral("betaword laptop")));
    // This side's text stays in the note; the other side's opens from the list.
    const NoteEditorWindow* alphaEditor = window_->editorSide().area().editorOfNote(alpha_);
    QVERIFY(alphaEditor);
    QVERIFY(alphaEditor->editor()->toPlainText().contains(QStringLiteral("and more")));
    // This side keeps its own text in alpha, and the note stays editable.
    QVERIFY(!alphaEditor->editor()->isReadOnly());

    // The first row is selected so that SyncOpenConflict has a conflict to open.
    window_->syncSide().window()->findChild<QListWidget*>(QStringLiteral("SyncConflicts"))->setCurrentRow(0);
    // Screenshots are taken only when ZK_SHOT_DIR is set, one pair per data row, named after the
    // row's tag.
    if (const QString shots = qEnvironmentVariable("ZK_SHOT_DIR"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        QVERIFY(window_->syncSide().window()->grab().save(shots +
                                                          QStringLiteral("/sync-window-%1.png").arg(tag)));
        QVERIFY(
            window_->statusBar()->grab().save(shots + QStringLiteral("/sync-status-bar-%1.png").arg(tag)));
    }
    // The conflict copy opens as a different note holding the laptop's text.
    click("SyncOpenConflict");
    const NoteEditorWindow* copy = window_->editorSide().area().activeEditor();
    QVERIFY(copy->noteId() != alpha_);
    QVERIFY2(copy->editor()->toPlainText().contains(QStringLiteral("alphaword laptop")),
             qPrintable(copy->editor()->toPlainText()));
    // And one on the laptop once both have synced again.
    syncNowAndWait();
    QCOMPARE(laptop.sync().code, 0);
    QCOMPARE(laptop.tree().count(QStringLiteral(" (conflict, ")), 1);
}

// The server holds another library: the window asks before merging this one in, then asks the server
// library's password, and shows the notes of both from the library now in the data folder.
void SyncWindowTest::aLibraryOfItsOwnIsMergedInWhenTheUserSaysSo() {
    // The laptop makes its own library with one note and the password "pw" and syncs first, so the
    // server holds the laptop's library.
    SyncMachine laptop(QStringLiteral("laptop"), server_->url());
    QCOMPARE(laptop.run({QStringLiteral("init")}).code, 0);
    const QString laptopNote = laptop.add(QStringLiteral("laptop caption"));
    laptop.writeBody(laptopNote, QStringLiteral("laptopword own"));
    QCOMPARE(laptop.home.run({QStringLiteral("passwd")}, "pw\npw\n").code, 0);
    QCOMPARE(laptop.sync().code, 0);

    startWithLibrary();
    fillSettings(server_->url(), QString::fromLatin1(DavServer::kPassword));
    click("SyncSave");
    openNote(alpha_);
    window_->editorSide().area().activeEditor()->editor()->insertPlainText(QStringLiteral("alphaword here"));
    // The queued No turns down the merge question, so the laptop's note must not appear here and
    // the result label says why.
    dialogs_.answerNo();
    syncNowAndWait();
    QVERIFY(dialogs_.questions().last().text.startsWith(
        QLatin1String("This computer has its own notes and the server holds another library")));
    QVERIFY(window_->library().notes().tree().findById(laptopNote) == QModelIndex());
    const auto* result = window_->syncSide().window()->findChild<QLabel*>(QStringLiteral("SyncResult"));
    QVERIFY2(result->text().contains(QLatin1String("The server holds another library")),
             qPrintable(result->text()));

    // Yes takes the merge, and the queued "pw" answers the question for the server library's
    // password.
    dialogs_.answerYes();
    dialogs_.typeText(QStringLiteral("pw"));
    syncNowAndWait();
    QVERIFY(dialogs_.allAnswersUsed());
    QCOMPARE(dialogs_.questions().last().kind, ScriptedDialogs::Kind::Info);
    QVERIFY2(dialogs_.questions().last().text.contains(QLatin1String("kept in")),
             qPrintable(dialogs_.questions().last().text));
    // Every notebook of the joined library opens, this computer's one renamed beside the server's.
    const Result<QList<NotebookEntry>> notebooks = window_->library().archive().notebooks();
    // The joined library has two notebooks: the server's, and this computer's one renamed.
    QVERIFY(notebooks && notebooks->size() == 2);
    QStringList found;
    for (const NotebookEntry& notebook : notebooks.value()) {
        // Each notebook is opened by caption in turn, and the three ids are looked for in the tree
        // it shows. Three finds across both notebooks are required.
        QVERIFY(window_->libraryCommands().refreshNotebookTabs(notebook.caption).ok());
        const NoteTreeModel& tree = window_->library().notes().tree();
        for (const QString& id : {alpha_, beta_, laptopNote}) {
            if (tree.findById(id).isValid()) {
                found << id;
            }
        }
        if (tree.findById(laptopNote).isValid()) {
            QVERIFY(openedText(laptopNote).contains(QStringLiteral("laptopword own")));
        }
        if (tree.findById(alpha_).isValid()) {
            QVERIFY(openedText(alpha_).contains(QStringLiteral("alphaword here")));
        }
    }
    QCOMPARE(found.size(), 3);
    // The library in use stays locked for writing, and what came from here reaches the other machine.
    QVERIFY(LibraryLock::currentHolder(AppPaths(programDir()).dataDir()).has_value());
    QCOMPARE(laptop.sync().code, 0);
    QString renamedId;
    // Each line of the notebooks listing is an id and a caption split by a tab. The caption
    // carries "window", the machine name from fillSettings.
    for (const QString& line : laptop.run({QStringLiteral("notebooks")}).out.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1String("\tMy notebook (window)"))) {
            renamedId = line.section(QLatin1Char('\t'), 0, 0);
        }
    }
    const ToolRun alphaThere =
        laptop.run({QStringLiteral("cat"), alpha_, QStringLiteral("--notebook"), renamedId});
    // On failure the tool's error output is shown.
    QVERIFY2(alphaThere.out.contains(QStringLiteral("alphaword here")), qPrintable(alphaThere.err));
}

// Another computer changed the password with a new key: the window asks for the new password, takes the
// key up and shows every note, this side's unsynced edit kept.
void SyncWindowTest::aPasswordChangedElsewhereIsAskedForAndTakenUp() {
    // A first sync puts the library on the server, the laptop joins, and then it changes the
    // password to "pw2" with a new key.
    startWithLibrary();
    fillSettings(server_->url(), QString::fromLatin1(DavServer::kPassword));
    click("SyncSave");
    syncNowAndWait();
    SyncMachine laptop(QStringLiteral("laptop"), server_->url());
    QCOMPARE(laptop.sync().code, 0);
    QCOMPARE(
        laptop.home.run({QStringLiteral("passwd"), QStringLiteral("--rekey")}, "pw2\npw2\n", laptop.env())
            .code,
        0);
    QProcessEnvironment rekeyed = laptop.env();
    // The laptop's own library now opens with "pw2", while the server still holds the library
    // under "pw". Its next sync brings the new key to the server together with a new note.
    rekeyed.insert(QStringLiteral("ZELKOR_PASSWORD"), QStringLiteral("pw2"));
    rekeyed.insert(QStringLiteral("ZELKOR_SERVER_LIBRARY_PASSWORD"), QStringLiteral("pw"));
    const QString laptopNote =
        laptop.home.run({QStringLiteral("add"), QStringLiteral("after rekey")}, {}, rekeyed).out.trimmed();
    const ToolRun rekeyedSync = laptop.home.run(laptop.syncArgs(), {}, rekeyed);
    QVERIFY2(rekeyedSync.code == 0, qPrintable(rekeyedSync.err));

    openNote(beta_);
    window_->editorSide().area().activeEditor()->editor()->insertPlainText(QStringLiteral("betaword here"));
    // Two answers are queued. "wrong" goes to the changed-password prompt, and "pw2" goes to the
    // prompt that follows the refusal.
    dialogs_.typeText(QStringLiteral("wrong"));
    dialogs_.typeText(QStringLiteral("pw2"));
    syncNowAndWait();
    QVERIFY(dialogs_.allAnswersUsed());
    QList<QString> prompts;
    for (const ScriptedDialogs::Question& question : dialogs_.questions()) {
        if (question.kind == ScriptedDialogs::Kind::Text) {
            prompts << question.text;
        }
    }
    // The last two text prompts must be, in order, the changed-password one and the refusal.
    QVERIFY2(prompts.size() >= 2, qPrintable(prompts.join(u'|')));
    QVERIFY(prompts.at(prompts.size() - 2)
                .startsWith(QLatin1String("The library password was changed on another computer")));
    QVERIFY(prompts.last().startsWith(QLatin1String("This password does not open")));
    const auto* result = window_->syncSide().window()->findChild<QLabel*>(QStringLiteral("SyncResult"));
    QVERIFY2(result->text().startsWith(QLatin1String("Last synced:")), qPrintable(result->text()));
    // The laptop's new note is visible here, and beta's unsynced edit survived the key change.
    QVERIFY(window_->library().notes().tree().findById(laptopNote).isValid());
    QVERIFY(openedText(beta_).contains(QStringLiteral("betaword here")));

    QProcessEnvironment laptopNow = laptop.env();
    laptopNow.insert(QStringLiteral("ZELKOR_PASSWORD"), QStringLiteral("pw2"));
    // With the new password the laptop syncs again and reads beta's edit made here.
    QCOMPARE(laptop.home.run(laptop.syncArgs(), {}, laptopNow).code, 0);
    QVERIFY(laptop.home.run({QStringLiteral("cat"), beta_}, {}, laptopNow)
                .out.contains(QStringLiteral("betaword here")));
}

} // namespace zk::test

// Runs every private slot of the class as a test, with init and cleanup around each.
QTEST_MAIN(zk::test::SyncWindowTest)
#include "SyncWindowTest.moc"
