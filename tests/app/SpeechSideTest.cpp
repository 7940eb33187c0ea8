/*
 * Drives the note program's read-aloud and pinyin actions from end to end. Each test builds a
 * fresh program folder holding the companion script and pinyin table, starts the main window
 * offscreen, selects text in a newly opened note and triggers an action. StartingPlatform takes
 * the fixture's platform role, so shell launches really spawn the companion and record its process
 * id. Cleanup closes the window and then kills each recorded process. The companion is watched
 * only through the trace file it writes and the copy-data channel it listens on, so assertions
 * poll with QTRY until the expected lines appear.
 */
#include "../speech/NullSink.h"
#include "MainWindowFixture.h"
#include "app/ActionNames.h"
#include "app/EditorSide.h"
#include "app/MainWindow.h"
#include "editor/window/EditorArea.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"
#include "platform/CopyDataChannel.h"
#include "store/LibraryWorkspace.h"
#include "store/Lifecycle.h"
#include "store/NoteTreeModel.h"
#include "store/Notebook.h"
#include "tests/support/TestFiles.h"
#include "ui/tree/NoteTreeCommands.h"
#include "ui/tree/NoteTreeView.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <memory>
#include <signal.h>
#include <unistd.h>

using namespace zk;

namespace {

// Starts programs for real, as the desktop would, and remembers them so the test can end them.
class StartingPlatform : public FakePlatform {
public:
    // The call is recorded before the start is tried, so companionStarts counts attempts even when
    // the start fails. On failure it returns ShellStartFailed and no pid is kept. The parameters
    // string is passed as one single argument.
    int openWithShell(const QString& file, const QString& parameters) override {
        shellCalls.append({file, parameters});
        qint64 pid = 0;
        if (!QProcess::startDetached(file, {parameters}, QString(), &pid))
            return ShellStartFailed;
        started.append(pid);
        return ShellOk;
    }
    // Process ids of every program started here; cleanup sends SIGKILL to each of them.
    QList<qint64> started;
};

// The name the companion listens under on the copy-data channel. The read-aloud test sends its
// stop code to it and then waits until nothing listens there.
QString companionServer() {
    return QStringLiteral("TZelkorSpeechLDW");
}

} // namespace

// The note program's read-aloud and pinyin commands with the real companion, which runs offscreen and
// notes what it did in a trace file.
class SpeechSideTest : public test::MainWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void withoutSelectionNothingIsStarted();
    void pinyinCommandStartsTheCompanionWhichShowsThePinyin();
    void readAloudCommandReachesTheSpeakingStateAndCodeZeroEndsIt();

private:
    void selectNoteText(const QString& body);
    QString trace() const;
    // The calls that started the companion; the main window may start other programs of its own.
    QList<FakePlatform::ShellCall> companionStarts() const {
        QList<FakePlatform::ShellCall> calls;
        for (const FakePlatform::ShellCall& call : platform_->shellCalls) {
            // The window may launch other files through the same platform, so only launches of the
            // companion script count.
            if (call.file.endsWith(QStringLiteral("/ZelkorSpeech.cmd")))
                calls << call;
        }
        return calls;
    }
    // Used as the failure message where no question is expected, so a stray dialog shows its own
    // text.
    QString firstQuestion() const {
        return dialogs_.questions().isEmpty() ? QString() : dialogs_.questions().front().text;
    }

    // Started once for the whole test case, not per test.
    test::NullSink sink_;
    // True only when the null sink started; the read-aloud test skips without it.
    bool sound_ = false;
    // Non-owning; the fixture owns the platform after init moves it in, and cleanup sets this back
    // to null.
    StartingPlatform* starting_ = nullptr;
};

void SpeechSideTest::initTestCase() {
    sound_ = sink_.start();
}

void SpeechSideTest::init() {
    auto starting = std::make_unique<StartingPlatform>();
    // The raw pointer is taken before the unique_ptr is moved into the fixture, which then owns
    // the object.
    starting_ = starting.get();
    QVERIFY(prepareFolder(std::move(starting)));
    // Both files must be in the program folder before the window starts; without the script the
    // commands start nothing, as the first test checks.
    QVERIFY(folder_->copyFromBuild(QStringLiteral("Language/ZelkorSpeech.cmd")));
    QVERIFY(folder_->copyFromBuild(QStringLiteral("Language/ZelkorSystem/PinyinTable.txt")));
    // The companion finds the note program's socket folder and reports through the environment it inherits.
    qputenv("XDG_RUNTIME_DIR", folder_->runtimeDir().toUtf8());
    // trace() reads this same file; the companion writes it only because it inherits this
    // variable.
    qputenv("ZK_SPEECH_TRACE", folder_->filePath(QStringLiteral("trace.txt")).toUtf8());
    // Both the window and the companion inherit this, so neither needs a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    platform_->user = QString::number(::getuid());

    QVERIFY(startWindow());
    QVERIFY(showWindow());
}

void SpeechSideTest::cleanup() {
    // The window goes first, then the companions it caused are killed, so no started process
    // outlives the test.
    window_.reset();
    if (starting_ != nullptr) {
        for (const qint64 pid : starting_->started)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
    starting_ = nullptr;
    tearDown();
}

void SpeechSideTest::selectNoteText(const QString& body) {
    // addNote returns the new note's id in notebook 1. The note is then selected alone in the tree
    // and opened, so the active editor is the one holding it.
    const Result<QString> id =
        window_->library().lifecycle().addNote(1, QStringLiteral("Read me"), QModelIndex(), true);
    QVERIFY(id.ok());
    NoteTreeView* tree = window_->notePages().notesView;
    tree->selectOnly(window_->library().notes().tree().findById(id.value()));
    window_->treeCommands().openFocusedNote();
    NoteEditorWindow* editor = window_->editorSide().area().activeEditor();
    QVERIFY(editor != nullptr);
    // Replacing the body and selecting all of it makes the whole text the selection the commands
    // act on.
    editor->editor()->setPlainText(body);
    editor->editor()->selectAll();
}

QString SpeechSideTest::trace() const {
    // The whole file is read on each call; the QTRY loops call this again and again until the
    // expected line shows up.
    return QString::fromUtf8(test::readBytes(folder_->filePath(QStringLiteral("trace.txt"))));
}

void SpeechSideTest::withoutSelectionNothingIsStarted() {
    // Triggered before any note is open, so there is no text and no selection at all.
    window_->action(actions::BJSpeech)->trigger();
    selectNoteText(QStringLiteral("银行"));
    NoteEditorWindow* editor = window_->editorSide().area().activeEditor();
    QTextCursor cursor = editor->editor()->textCursor();
    // The cursor stays in a note that has text, but nothing is selected.
    cursor.clearSelection();
    editor->editor()->setTextCursor(cursor);
    window_->action(actions::BJShowPY)->trigger();
    QVERIFY(companionStarts().isEmpty());
    QVERIFY(dialogs_.questions().isEmpty());

    // Without the companion's file nothing is started either, and nothing is said.
    QVERIFY(QFile::remove(programDir() + QStringLiteral("Language/ZelkorSpeech.cmd")));
    editor->editor()->selectAll();
    window_->action(actions::BJSpeech)->trigger();
    QVERIFY(companionStarts().isEmpty());
    QVERIFY(dialogs_.questions().isEmpty());
}

void SpeechSideTest::pinyinCommandStartsTheCompanionWhichShowsThePinyin() {
    selectNoteText(QStringLiteral("银行行长 Mr Li"));
    window_->action(actions::BJShowPY)->trigger();
    QVERIFY(!companionStarts().isEmpty());
    // The pinyin command hands the companion the single parameter "1".
    QCOMPARE(companionStarts().front().parameters, QStringLiteral("1"));
    QVERIFY2(dialogs_.questions().isEmpty(), qPrintable(firstQuestion()));
    QTRY_VERIFY(trace().contains(QStringLiteral("text=银行行长 Mr Li\n")));
    // Each Chinese word is followed by its reading in parentheses, and the Latin words come after
    // unchanged.
    QTRY_VERIFY(trace().contains(QStringLiteral("pinyin=银行(yín háng) 行长(háng zhǎng)  Mr Li")));

    // The running companion takes the next request without a second start.
    const qsizetype starts = companionStarts().size();
    selectNoteText(QStringLiteral("重庆"));
    window_->action(actions::BJShowPY)->trigger();
    QCOMPARE(companionStarts().size(), starts);
    QTRY_VERIFY(trace().contains(QStringLiteral("pinyin=重庆(chóng qìng)")));
}

void SpeechSideTest::readAloudCommandReachesTheSpeakingStateAndCodeZeroEndsIt() {
    if (!sound_)
        QSKIP("PulseAudio cannot start a null sink here");
    selectNoteText(QStringLiteral("长城很长，我们一起去。"));
    window_->action(actions::BJSpeech)->trigger();
    QVERIFY2(dialogs_.questions().isEmpty(), qPrintable(firstQuestion()));
    QTRY_VERIFY(trace().contains(QStringLiteral("text=长城很长，我们一起去。\n")));
    // The trace reaching state=1 is the speaking state the test name refers to.
    QTRY_VERIFY(trace().contains(QStringLiteral("state=1\n")));

    // Sends the code "0000" with a 5000 ms limit, then allows up to 10 s for the companion to stop
    // listening under its name.
    QVERIFY(CopyDataChannel::sendCopyData(companionServer(), QStringLiteral("0000"), 5000, *platform_));
    QTRY_VERIFY_WITH_TIMEOUT(!CopyDataChannel::isListening(companionServer(), *platform_), 10000);
}

QTEST_MAIN(SpeechSideTest)
#include "SpeechSideTest.moc"
