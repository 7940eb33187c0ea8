/*
 * Ties the sync engine to the main window: a state button and a sync button in the status bar, the
 * sync actions, a timer for periodic syncs, and a SyncWindow created on first need for settings,
 * verdicts and conflicts. syncNow runs prepare, which checks settings, address and passwords.
 * begin then saves editors and trees, records the open notes' file stamps, blocks the interface
 * and starts the SyncThread. finished unblocks, reloads, may ask for a merge or a password and run
 * again, records the try in SyncState and reports it. SyncState is read again from the data folder
 * on each use, not held.
 */
#include "app/SyncSide.h"

#include "app/ActionNames.h"
#include "app/ActionSet.h"
#include "app/LibraryCommands.h"
#include "app/SidePanel.h"
#include "app/StatusNotices.h"
#include "app/SyncWindow.h"
#include "common/Dialogs.h"
#include "common/MessageText.h"
#include "editor/window/EditorArea.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"
#include "store/LibraryPassword.h"
#include "store/LibraryWorkspace.h"
#include "store/NoteTreeModel.h"
#include "ui/tree/NoteTreeCommands.h"
#include "ui/tree/NoteTreeView.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace zk {

namespace {

// Keys in SyncState. An empty lastproblem after a try means it succeeded, and showLastResult
// relies on that.
const QString kLastTry = QStringLiteral("lasttry");
const QString kLastSync = QStringLiteral("lastsync");
const QString kLastProblem = QStringLiteral("lastproblem");

// Stored times are ISO strings in UTC. An unparsable one gives an invalid date, which formats as
// an empty string.
QString shownTime(const QString& stored) {
    return QDateTime::fromString(stored, Qt::ISODate)
        .toLocalTime()
        .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Calls `visit` for every node of `tree`, parents before their children.
void forEachNode(const NoteTreeModel& tree, const std::function<void(const QModelIndex&)>& visit,
                 const QModelIndex& parent = {}) {
    // Depth-first with parents first, visiting column 0 only.
    for (int row = 0; row < tree.rowCount(parent); ++row) {
        const QModelIndex index = tree.index(row, 0, parent);
        visit(index);
        forEachNode(tree, visit, index);
    }
}

bool isConflictCopy(const QString& caption) {
    // For example, "Plan (conflict, desk)" matches, while "Plan (conflict)" does not, because it
    // lacks the comma and space.
    return caption.contains(QLatin1String(" (conflict, ")) && caption.endsWith(QLatin1Char(')'));
}

} // namespace

SyncSide::SyncSide(SyncSideSetup setup, QObject* parent)
    : QObject(parent), setup_(std::move(setup)), texts_(*setup_.language),
      thread_(*setup_.paths, setup_.library->archive(), nullptr) {
    QStatusBar* bar = setup_.window->statusBar();
    state_ = new QToolButton(bar);
    state_->setObjectName(QStringLiteral("SyncState"));
    state_->setAutoRaise(true);
    button_ = new QToolButton(bar);
    button_->setObjectName(QStringLiteral("SyncButton"));
    button_->setAutoRaise(true);
    button_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The button shows the SyncNow action's text and icon and triggers it when clicked.
    button_->setDefaultAction((*setup_.actions)[actions::SyncNow]);
    bar->addPermanentWidget(state_);
    bar->addPermanentWidget(button_);
    timer_ = new QTimer(this);

    QAction* now = (*setup_.actions)[actions::SyncNow];
    now->setEnabled(true);
    connect(now, &QAction::triggered, this, [this]() -> void { syncNow(); });
    QAction* settings = (*setup_.actions)[actions::SyncSet];
    settings->setEnabled(true);
    connect(settings, &QAction::triggered, this, &SyncSide::showWindow);
    connect(state_, &QToolButton::clicked, this, &SyncSide::showWindow);
    // Timer syncs are automatic: their refusals go to the hint panel and they open no dialog.
    connect(timer_, &QTimer::timeout, this, [this]() -> void { syncNow(true); });
    connect(&thread_, &SyncThread::progress, this, &SyncSide::showProgress);
    connect(&thread_, &SyncThread::finished, this, &SyncSide::finished);
    // The buttons show the stored last result before any sync runs.
    showLastResult();
}

SyncSide::~SyncSide() {
    // The filter is installed only while blocked, so it needs removing only then.
    if (blocked_) {
        qApp->removeEventFilter(this);
    }
}

QString SyncSide::message(const char* key, const char* fallback) const {
    return texts_.message(key, fallback);
}

void SyncSide::start() {
    restartTimer();
    sync::SyncState state(setup_.paths->dataDir());
    if (state.load() && sync::SyncAccount::readFrom(state).atStart) {
        // Deferred to the event loop, so the sync starts after the current start-up code returns.
        QTimer::singleShot(0, this, [this]() -> void { syncNow(true); });
    }
}

void SyncSide::finishBeforeClose() {
    // Any running sync is waited for before the close decides anything.
    thread_.waitForEnd();
    // A second close while the last sync runs only waits for it.
    if (closing_) {
        return;
    }
    // Set before the close sync, so a close arriving during it only waits.
    closing_ = true;
    sync::SyncState state(setup_.paths->dataDir());
    if (state.load() && sync::SyncAccount::readFrom(state).atClose) {
        // Run as automatic, so no dialog appears while closing, and waited for before returning.
        syncNow(true);
        thread_.waitForEnd();
    }
}

void SyncSide::refuse(bool automatic, const QString& text) {
    // Automatic refusals only show in the hint panel; manual ones open the window and show the
    // verdict there.
    if (automatic) {
        setup_.notices->show(text);
        return;
    }
    showWindow();
    window_->showVerdict(text, false);
}

// The checks run in order: the state must read, a server must be set with a valid address, the
// library password must be queryable and set, and a server password must be kept. Any failure
// refuses and returns false, leaving `settings` untouched.
bool SyncSide::prepare(bool automatic, sync::SyncSettings& settings) {
    sync::SyncState state(setup_.paths->dataDir());
    if (const Status loaded = state.load(); !loaded) {
        refuse(automatic, failureText(setup_.language, "SyncStateErr", QStringLiteral("同步设置无法读取。"),
                                      loaded.error()));
        return false;
    }
    const sync::SyncAccount account = sync::SyncAccount::readFrom(state);
    if (account.server.isEmpty()) {
        refuse(automatic, message("SyncNoServer", "还没有设置同步服务器：请在下面填写它的地址。"));
        return false;
    }
    const QUrl url(account.server, QUrl::StrictMode);
    if (const sync::AddressProblem problem = sync::addressProblem(url);
        problem != sync::AddressProblem::None) {
        refuse(automatic, texts_.address(problem));
        return false;
    }
    const Result<bool> passwordSet =
        LibraryPassword(setup_.library->archive(), *setup_.language, *setup_.dialogs).isSet();
    if (!passwordSet) {
        refuse(automatic, failureText(setup_.language, "SyncFailed", QStringLiteral("同步没有完成。"),
                                      passwordSet.error()));
        return false;
    }
    // Without a library password, no sync runs. An automatic sync only tells the user, while a
    // manual one offers to run the set-password action.
    if (!passwordSet.value()) {
        const QString why = message("SyncNoLibPassword",
                                    "同步需要库密码：没有密码时，服务器能读到每一篇笔记。现在设置库密码吗？");
        if (automatic) {
            setup_.notices->show(why);
        } else if (setup_.dialogs->askYesNo(why)) {
            (*setup_.actions)[actions::setPS]->trigger();
        }
        return false;
    }
    const std::optional<QString> password =
        sync::keptPassword(state, setup_.library->archive(), account.user);
    if (!password) {
        refuse(automatic, message("SyncNeedPassword", "请填写服务器密码并保存设置。"));
        return false;
    }
    // The last three fields start empty and false. askAndRunAgain sets them on a copy for a rerun.
    settings = sync::SyncSettings{
        url,       account.user,
        *password, account.machine.isEmpty() ? sync::defaultMachineName() : account.machine,
        {},        {},
        false};
    return true;
}

void SyncSide::syncNow(bool automatic) {
    // A request while a sync runs is dropped, including timer ticks.
    if (syncing()) {
        return;
    }
    sync::SyncSettings settings;
    if (!prepare(automatic, settings)) {
        return;
    }
    begin(std::move(settings), automatic);
}

void SyncSide::begin(sync::SyncSettings settings, bool automatic) {
    // Editors are saved first, so a document still modified afterwards is one whose save failed.
    setup_.saveAllEditors();
    open_.clear();
    for (NoteEditorWindow* editor : setup_.editors->editors()) {
        // A note that could not be saved keeps its changes only in the editor: reading the note again after
        // the sync would throw them away.
        if (editor->editor()->document()->isModified()) {
            refuse(automatic, message("SyncUnsaved", "有笔记没能保存，所以没有同步：请先保存“%1”。")
                                  .arg(editor->windowTitle()));
            return;
        }
        // open_ maps each open note to its store file's stamp, so reloadAfterSync reopens only the
        // notes whose file changed.
        open_[editor->noteId()] = fileStamp(setup_.paths->storeFile(editor->noteId()));
    }
    for (Notebook* store : {static_cast<Notebook*>(&setup_.library->notes()),
                            static_cast<Notebook*>(&setup_.library->diary())}) {
        // The sync would carry the tree as its file holds it and then read that back over the one shown.
        if (store->hasPendingSave()) {
            if (const Status saved = store->save(); !saved) {
                refuse(automatic,
                       failureText(setup_.language, "SyncTreeUnsaved",
                                   QStringLiteral("笔记树没能保存，所以没有同步。"), saved.error()));
                return;
            }
        }
    }
    // Only a manual sync asks for a merge or a password after failing, or opens the window on
    // failure.
    manual_ = !automatic;
    setBlocked(true);
    state_->setText(message("SyncRunning", "正在同步…"));
    if (window_) {
        window_->setSyncing(true);
    }
    // A copy is kept, so a rerun uses the same account plus the user's answer.
    settings_ = settings;
    thread_.start(std::move(settings));
}

void SyncSide::setBlocked(bool blocked) {
    blocked_ = blocked;
    setup_.window->menuBar()->setEnabled(!blocked);
    for (QToolBar* bar : setup_.window->findChildren<QToolBar*>()) {
        bar->setEnabled(!blocked);
    }
    setup_.client->pages->setEnabled(!blocked);
    // On unblocking, editors become editable only when BJEdit is checked, so the user's edit mode
    // is kept.
    setup_.editors->setEditable(!blocked && (*setup_.actions)[actions::BJEdit]->isChecked());
    // Shortcuts reach their commands past disabled menus; none may change a store while the engine works.
    if (blocked) {
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
    }
}

bool SyncSide::eventFilter(QObject* watched, QEvent* event) {
    // Swallowing QEvent::Shortcut application-wide stops key shortcuts; every other event passes
    // on.
    if (blocked_ && event->type() == QEvent::Shortcut) {
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void SyncSide::showProgress(const QString& engineLine) {
    // The engine's line becomes the shown text, with done and total counts for the window's
    // progress.
    const SyncTexts::Step step = texts_.step(engineLine);
    state_->setText(step.text);
    if (window_) {
        window_->showProgress(step.text, step.done, step.total);
    }
}

void SyncSide::finished(const SyncOutcome& outcome) {
    if (outcome.joinedLock) {
        // The library in the data folder is another one now: its writer lock stays taken while it is in use.
        joinedLock_ = outcome.joinedLock;
        joinedLock_->describeHold(LibraryLock::Hold::Lasting);
    }
    setBlocked(false);
    // The reload runs whatever the outcome.
    reloadAfterSync();
    // When a failed manual sync starts a rerun, this outcome is neither recorded nor reported; the
    // rerun's finished handles it.
    if (!outcome.summary && manual_ && askAndRunAgain(outcome)) {
        return;
    }

    sync::SyncState state(setup_.paths->dataDir());
    const Status loaded = state.load();
    QString problem;
    // The problem is chosen in this order: connection, then merge wanted, then password wanted,
    // then a generic failure. On success it stays empty, which clears lastproblem.
    if (outcome.connection) {
        problem = texts_.connection(*outcome.connection, sync::SyncAccount::readFrom(state).server);
    } else if (!outcome.summary && outcome.mergeWanted) {
        problem =
            message("SyncOtherLibrary", "服务器上是另一个笔记库，这台电脑的笔记没有合并进去，什么都没有改变。"
                                        "再按“立即同步”时可以选择合并。");
    } else if (!outcome.summary && outcome.passwordWanted != sync::SyncEngine::PasswordWanted::None) {
        problem = message(
            "SyncServerPasswordNeeded",
            "服务器上的笔记库要用另一个库密码才能打开，什么都没有改变。再按“立即同步”时会询问这个密码。");
    } else if (!outcome.summary) {
        // The engine's own sentence goes along: the step that failed is what a user or a helper looks into.
        problem =
            failureText(setup_.language, "SyncFailed", QStringLiteral("同步没有完成。"), outcome.error) +
            QLatin1Char('\n') + outcome.error.message;
    }
    // If the state does not read, the try is not recorded, and the previous result stays shown.
    if (loaded) {
        const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
        state.setValue(kLastTry, now);
        state.setValue(kLastProblem, problem);
        if (outcome.summary) {
            // lasttry moves on every recorded try; lastsync moves only on success.
            state.setValue(kLastSync, now);
        }
        if (const Status saved = state.saveSettings(); !saved) {
            setup_.notices->show(failureText(setup_.language, "SyncStateErr",
                                             QStringLiteral("同步设置无法读取。"), saved.error()));
        }
    }
    showLastResult();
    if (window_) {
        window_->setSyncing(false);
        window_->showConflicts(conflictCopies());
    }
    if (!outcome.summary) {
        // Only the first line is announced; the full text stays in lastproblem and in the window.
        setup_.notices->announce(problem.section(QLatin1Char('\n'), 0, 0));
        if (manual_) {
            showWindow();
        }
        return;
    }
    const sync::SyncSummary& summary = *outcome.summary;
    // A non-empty keptAside means a merge happened and the previous library was kept there.
    if (!summary.keptAside.isEmpty()) {
        setup_.dialogs->showInfo(message("SyncMergedIn",
                                         "这台电脑的 %1 篇笔记已合并到服务器上的库中。从现在起，"
                                         "这个库使用服务器上那个库的密码。合并前的库原样保存在：%2")
                                     .arg(summary.mergedInNotes)
                                     .arg(summary.keptAside));
    }
    if (summary.conflicts.isEmpty()) {
        setup_.notices->announce(message("SyncDone", "同步完成：%1").arg(texts_.summary(summary)));
        return;
    }
    setup_.notices->announce(
        message("SyncConflictsMade", "同步时有 %1 篇笔记在两边都改过：另一边的版本已另存为冲突副本。")
            .arg(summary.conflicts.size()));
    // With conflicts, the window opens; its conflict list was refreshed above.
    showWindow();
}

// Returns true only when it started a new sync. A merge is asked for first, unless merging was
// already on; otherwise the password kind decides the prompt.
bool SyncSide::askAndRunAgain(const SyncOutcome& outcome) {
    using Wanted = sync::SyncEngine::PasswordWanted;
    sync::SyncSettings settings = settings_;
    if (outcome.mergeWanted && !settings.mergeLocal) {
        if (!setup_.dialogs->askYesNo(
                message("SyncAskMerge",
                        "这台电脑有自己的笔记，而服务器上是另一个笔记库：要把这台电脑的笔记合并进去吗？"
                        "合并后，这台电脑使用服务器上的库和它的密码，两边的笔记都在其中；合并前的库原样"
                        "保存在程序文件夹中。选“否”则什么都不改变。"))) {
            return false;
        }
        settings.mergeLocal = true;
        begin(std::move(settings), false);
        return true;
    }
    // Why a password is wanted, then which one: the prompt's last line is what the box asks for.
    QString prompt;
    switch (outcome.passwordWanted) {
    case Wanted::None:
        return false;
    case Wanted::ChangedElsewhere:
        prompt = message("SyncAskNewPassword",
                         "笔记库的密码已在另一台电脑上更改：这台电脑会改用新密码，并保留这里的改动。") +
                 QLatin1Char('\n') + message("SyncTypeNewPassword", "新的库密码");
        break;
    case Wanted::PreviousHere:
        prompt =
            message("SyncAskPreviousPassword", "这台电脑上更改过库密码，服务器上的库仍使用以前的密码。") +
            QLatin1Char('\n') + message("SyncTypePreviousPassword", "以前的库密码");
        break;
    case Wanted::OtherLibrary:
        prompt = message("SyncAskServerPassword",
                         "服务器上的笔记库用的是另一个密码（与这里的库密码相同时，输入这个密码）。") +
                 QLatin1Char('\n') + message("SyncTypeServerPassword", "服务器上那个库的密码");
        break;
    }
    // A password present in the previous settings means the one just tried failed, so the prompt
    // leads with that.
    if (!settings.serverLibraryPassword.isEmpty()) {
        prompt =
            message("SyncPasswordWrong", "这个密码打不开服务器上的笔记库。") + QLatin1Char('\n') + prompt;
    }
    const QString typed = setup_.dialogs->askText('m', prompt, QString());
    // Both an empty answer and "[]" end without a rerun.
    if (typed.isEmpty() || typed == QLatin1String("[]")) {
        return false;
    }
    settings.serverLibraryPassword = typed;
    begin(std::move(settings), false);
    return true;
}

// Reopens the notebook tabs at the current caption and the diary, collecting their failures into
// one message, and triggers UpSQ1. For each note open before the sync whose store file stamp
// changed, it closes the note's editors and reopens it from the Notes or Diary store, whichever
// finds it first.
void SyncSide::reloadAfterSync() {
    QStringList problems;
    if (const Status notebooks =
            setup_.libraryCommands->refreshNotebookTabs(setup_.libraryCommands->notebookCaption());
        !notebooks) {
        problems << failureText(setup_.language, "NbOpenErr", QStringLiteral("笔记本无法打开。"),
                                notebooks.error());
    }
    if (const Status diary = setup_.library->openDiary(); !diary) {
        problems << failureText(setup_.language, "DiaryOpenErr", QStringLiteral("日记无法打开。"),
                                diary.error());
    }
    (*setup_.actions)[actions::UpSQ1]->trigger();
    for (const auto& [noteId, before] : open_) {
        if (fileStamp(setup_.paths->storeFile(noteId)) == before) {
            continue;
        }
        // Its body was saved before the sync and editing was blocked since: nothing typed is dropped here.
        setup_.editors->closeNoteEditors(noteId);
        // If neither store finds the note, its editors stay closed.
        for (const LibraryWorkspace::Store store :
             {LibraryWorkspace::Store::Notes, LibraryWorkspace::Store::Diary}) {
            if (const Result<QModelIndex> found = setup_.library->findNote(store, noteId); found) {
                setup_.editors->openNoteInEditor(setup_.library->store(store).tree().record(found.value()));
                break;
            }
        }
    }
    // Cleared so that a later reload never compares against stale stamps.
    open_.clear();
    if (!problems.isEmpty()) {
        setup_.dialogs->showInfo(problems.join(QLatin1Char('\n')));
    }
}

void SyncSide::showLastResult() {
    sync::SyncState state(setup_.paths->dataDir());
    (void)state.load();
    const QString problem = state.value(kLastProblem);
    const QString lastSync = state.value(kLastSync);
    QString text;
    // A stored problem wins over lastsync, so a failure after an earlier success shows as failed.
    if (!problem.isEmpty()) {
        state_->setText(message("SyncStateFailed", "同步失败"));
        text = message("SyncLastFailed", "%1 同步失败：%2").arg(shownTime(state.value(kLastTry)), problem);
    } else if (!lastSync.isEmpty()) {
        // The shown time has the form "yyyy-MM-dd HH:mm", so mid(11) leaves only "HH:mm" for the
        // button.
        state_->setText(message("SyncStateDone", "已同步 %1").arg(shownTime(lastSync).mid(11)));
        text = message("SyncLastDone", "上次同步：%1").arg(shownTime(lastSync));
    } else {
        state_->setText(message("SyncStateNever", "未同步"));
        text = message("SyncNever", "这个库还没有同步过。");
    }
    state_->setToolTip(text);
    if (window_) {
        window_->showResult(text, !problem.isEmpty());
    }
}

void SyncSide::showWindow() {
    // Created once, parented to the main window, with its signals connected only on creation.
    if (!window_) {
        window_ = new SyncWindow(*setup_.language, setup_.window);
        connect(window_, &SyncWindow::testRequested, this, &SyncSide::testConnection);
        connect(window_, &SyncWindow::saveRequested, this, [this]() -> void { (void)saveSettings(); });
        connect(window_, &SyncWindow::syncRequested, this, [this]() -> void {
            // A sync from the window runs only after its settings saved, and it runs as manual.
            if (saveSettings()) {
                syncNow();
            }
        });
        connect(window_, &SyncWindow::conflictChosen, this, &SyncSide::openConflict);
        sync::SyncState state(setup_.paths->dataDir());
        (void)state.load();
        window_->showAccount(sync::SyncAccount::readFrom(state),
                             !state.value(QStringLiteral("password")).isEmpty());
        window_->setSyncing(syncing());
    }
    showLastResult();
    window_->showConflicts(conflictCopies());
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void SyncSide::testConnection() {
    const sync::SyncAccount account = window_->account();
    const QUrl url(account.server, QUrl::StrictMode);
    if (const sync::AddressProblem problem = sync::addressProblem(url);
        problem != sync::AddressProblem::None) {
        window_->showVerdict(texts_.address(problem), false);
        return;
    }
    // When no password is typed, the kept one is used, or an empty one when none is kept.
    QString password = window_->typedPassword();
    if (password.isEmpty()) {
        sync::SyncState state(setup_.paths->dataDir());
        (void)state.load();
        password = sync::keptPassword(state, setup_.library->archive(), account.user).value_or(QString());
    }
    window_->showVerdict(message("SyncTesting", "正在连接服务器…"), true);
    window_->setEnabled(false);
    // The check runs synchronously on this thread, so the window is disabled under a wait cursor
    // until it returns.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const sync::ConnectionCheck check = sync::checkConnection(url, account.user, password);
    QGuiApplication::restoreOverrideCursor();
    window_->setEnabled(true);
    window_->showVerdict(texts_.connection(check, account.server),
                         check.verdict == sync::ConnectionVerdict::Reached);
}

bool SyncSide::saveSettings() {
    sync::SyncAccount account = window_->account();
    // The address is checked only when present, so the server can be cleared.
    if (!account.server.isEmpty()) {
        if (const sync::AddressProblem problem = sync::addressProblem(QUrl(account.server, QUrl::StrictMode));
            problem != sync::AddressProblem::None) {
            window_->showVerdict(texts_.address(problem), false);
            return false;
        }
    }
    sync::SyncState state(setup_.paths->dataDir());
    if (const Status loaded = state.load(); !loaded) {
        window_->showVerdict(failureText(setup_.language, "SyncStateErr",
                                         QStringLiteral("同步设置无法读取。"), loaded.error()),
                             false);
        return false;
    }
    const QString typed = window_->typedPassword();
    // Compared before writeTo overwrites the stored user.
    const bool sameUser = account.user == sync::SyncAccount::readFrom(state).user;
    account.writeTo(state);
    QString passwordProblem;
    if (!typed.isEmpty()) {
        const Result<bool> passwordSet =
            LibraryPassword(setup_.library->archive(), *setup_.language, *setup_.dialogs).isSet();
        // Sealed with a key every copy of the program holds, a kept password would be as good as in clear.
        if (!passwordSet || !passwordSet.value()) {
            passwordProblem =
                message("SyncNoLibPasswordKeep",
                        "库还没有密码，所以服务器密码没有保存：请先用“设置 > 密码”设置库密码。");
        } else if (const Status kept = sync::keepPassword(state, setup_.library->archive(), typed); !kept) {
            passwordProblem = failureText(setup_.language, "SyncSaveErr",
                                          QStringLiteral("同步设置没有保存。"), kept.error());
        }
    } else if (!sameUser) {
        // The kept password belongs to the previous user.
        (void)sync::keepPassword(state, setup_.library->archive(), QString());
    }
    if (const Status saved = state.saveSettings(); !saved) {
        window_->showVerdict(
            failureText(setup_.language, "SyncSaveErr", QStringLiteral("同步设置没有保存。"), saved.error()),
            false);
        return false;
    }
    // The timer follows the saved settings even when the password could not be kept.
    restartTimer();
    if (!passwordProblem.isEmpty()) {
        window_->showVerdict(passwordProblem, false);
        return false;
    }
    window_->showAccount(account, !state.value(QStringLiteral("password")).isEmpty());
    window_->showVerdict(message("SyncSaved", "同步设置已保存。"), true);
    return true;
}

void SyncSide::restartTimer() {
    timer_->stop();
    sync::SyncState state(setup_.paths->dataDir());
    // The timer stays stopped when the state does not read or everyMinutes is not positive.
    if (!state.load()) {
        return;
    }
    if (const int minutes = sync::SyncAccount::readFrom(state).everyMinutes; minutes > 0) {
        // For example, 15 minutes gives 15 × 60 × 1000 = 900000 ms.
        timer_->start(minutes * 60 * 1000);
    }
}

QStringList SyncSide::conflictCopies() const {
    QStringList captions;
    // Only the notes tree is searched; diary nodes are not listed.
    const NoteTreeModel& tree = setup_.library->notes().tree();
    forEachNode(tree, [&tree, &captions](const QModelIndex& index) -> void {
        if (const QString& caption = tree.record(index).caption; isConflictCopy(caption)) {
            captions << caption;
        }
    });
    return captions;
}

void SyncSide::openConflict(const QString& caption) {
    const NoteTreeModel& tree = setup_.library->notes().tree();
    QModelIndex found;
    forEachNode(tree, [&tree, &found, &caption](const QModelIndex& index) -> void {
        // With duplicate captions, the first node in parent-first order is taken.
        if (!found.isValid() && tree.record(index).caption == caption) {
            found = index;
        }
    });
    if (!found.isValid()) {
        setup_.dialogs->showInfo(
            message("SyncConflictGone", "冲突副本“%1”已不在打开的笔记本中。").arg(caption));
        // The list is refreshed, since the copy it showed is gone.
        window_->showConflicts(conflictCopies());
        return;
    }
    // Switches to the notes page, selects only that node and opens it.
    setup_.client->pages->setCurrentWidget(setup_.client->notesPage);
    setup_.notesView->selectOnly(found);
    setup_.trees->openFocusedNote();
}

} // namespace zk
