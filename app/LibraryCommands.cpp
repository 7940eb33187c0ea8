/*
 * Keeps the library's notebooks as tabs of a tab bar and, at the same indexes, as checkable items
 * of the notebook popup, and opens the notebook of the chosen tab in the library workspace.
 * startLibrary runs at start: it lists the notebooks, asks for the password, sets whether
 * histories are kept in file and opens the current notebook. It leaves a failure in startError_
 * and lesser problems in startNotices_. Later refreshes, tab changes and password changes report
 * failures in a dialog instead.
 */
#include "app/LibraryCommands.h"

#include "app/ActionNames.h"
#include "app/ActionSet.h"
#include "app/SidePanel.h"
#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "common/MessageText.h"
#include "common/SettingsHistory.h"
#include "store/LibraryPassword.h"
#include "store/LibraryWorkspace.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QProgressDialog>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

namespace zk {

LibraryCommands::LibraryCommands(LibraryCommandsSetup setup, QObject* parent)
    : QObject(parent), setup_(std::move(setup)), tabs_(*setup_.notebookTabs),
      notebookItems_(new QActionGroup(this)) {
    Q_ASSERT(setup_.library && setup_.notebookTabs && setup_.notebookPopup && setup_.actions &&
             setup_.client && setup_.dialogs && setup_.language && setup_.histories);
    // Choosing a tab opens its notebook; fillNotebookList blocks the tab bar's signals, so
    // rebuilding the list opens nothing by itself.
    connect(&tabs_, &QTabBar::currentChanged, this, &LibraryCommands::openChosenNotebook);
    connect(&tabs_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) -> void { setup_.notebookPopup->popup(tabs_.mapToGlobal(at)); });
    connect(notebookItems_, &QActionGroup::triggered, this, [this](QAction* item) -> void {
        // Menu items and tabs are added in the same loop, so an item's index in the group is its
        // tab's index.
        tabs_.setCurrentIndex(int(notebookItems_->actions().indexOf(item)));
    });
    QAction* refresh = (*setup_.actions)[actions::GKup];
    refresh->setEnabled(true);
    connect(refresh, &QAction::triggered, this, &LibraryCommands::refreshLibrary);
    QAction* password = (*setup_.actions)[actions::setPS];
    password->setEnabled(true);
    connect(password, &QAction::triggered, this, &LibraryCommands::changeLibraryPassword);
}

LibraryCommands::Start LibraryCommands::startLibrary() {
    // The return value tells the caller how the start ended; only Failed leaves an error in
    // startError_.
    if (Status listed = fillNotebookList(); !listed) {
        startError_ = listed.error();
        return Start::Failed;
    }
    // The password is asked before any notebook is read, so a refused start has touched nothing but the
    // index.
    const LibraryPassword password(setup_.library->archive(), *setup_.language, *setup_.dialogs,
                                   rekeyProgress());
    const Result<LibraryPassword::StartupCheck> check = password.startupCheck();
    if (!check) {
        startError_ = check.error();
        return Start::Failed;
    }
    // Refused and WrongPassword end the start before the history setting or any notebook is
    // touched.
    if (check.value() == LibraryPassword::StartupCheck::Refused)
        return Start::Refused;
    if (check.value() == LibraryPassword::StartupCheck::Wrong)
        return Start::WrongPassword;
    if (!password.notesLeftUnsealed().isEmpty())
        startNotices_.append(unsealedNotice(password.notesLeftUnsealed()));
    // Only Unlocked counts as a set password; histories are kept in file only when no password is
    // set, and a failed write becomes a notice, not a failed start.
    const bool passwordSet = check.value() == LibraryPassword::StartupCheck::Unlocked;
    (*setup_.actions)[actions::setPS]->setChecked(passwordSet);
    // Only now, after the password: a start that was refused writes nothing.
    if (Status guarded = setup_.histories->keepInFile(!passwordSet); !guarded)
        startNotices_.append(Error{
            failureText(setup_.language, "SetSaveErr", QStringLiteral("设置没有保存。"), guarded.error()),
            {}});
    // With no notebooks listed there is nothing to open, and the start still counts as Opened.
    if (tabs_.count() > 0) {
        if (Status opened = openNotebook(); !opened)
            startNotices_.append(Error{
                failureText(setup_.language, "NbOpenErr", QStringLiteral("笔记本无法打开。"), opened.error()),
                {}});
    }
    return Start::Opened;
}

Status LibraryCommands::fillNotebookList(const QString& selectCaption) {
    const QSignalBlocker blocker(&tabs_);
    while (tabs_.count() > 0)
        tabs_.removeTab(0);
    QMenu* menu = setup_.notebookPopup;
    // Deleting an action removes it from the group and from the popup.
    for (QAction* item : notebookItems_->actions())
        delete item;

    QString firstCaption = setup_.language->text(QStringLiteral("CAP"), QStringLiteral("BZBJ"));
    if (firstCaption.isEmpty()) {
        // A notebook without a caption would never be listed, and its notes could never be reached.
        firstCaption = pageCaption(*setup_.client, setup_.client->notesPage);
    }
    // A failed listing leaves the tabs and the notebook items empty.
    const Result<QList<NotebookEntry>> notebooks = setup_.library->listNotebooks(firstCaption, order_);
    if (!notebooks)
        return notebooks.status();
    for (const NotebookEntry& notebook : notebooks.value()) {
        tabs_.setTabToolTip(tabs_.addTab(notebook.caption), notebook.caption);
        QAction* item = menu->addAction(notebook.caption);
        item->setCheckable(true);
        notebookItems_->addAction(item);
    }
    // An empty or unknown caption selects the first tab; with no tabs, index 0 leaves nothing
    // selected.
    int selected = 0;
    for (int i = 0; i < tabs_.count(); ++i) {
        if (tabs_.tabText(i) == selectCaption) {
            selected = i;
            break;
        }
    }
    tabs_.setCurrentIndex(selected);
    return {};
}

Status LibraryCommands::refreshNotebookTabs(const QString& selectCaption) {
    if (Status listed = fillNotebookList(selectCaption); !listed)
        return listed;
    if (tabs_.count() == 0)
        return {};
    return openNotebook();
}

Status LibraryCommands::openNotebook() {
    setup_.client->pages->setCurrentWidget(setup_.client->notesPage);
    LibraryWorkspace& library = *setup_.library;
    const Status opened = library.openNotebookByCaption(notebookCaption());
    const QList<QAction*> items = notebookItems_->actions();
    // The index is checked so that a current index of -1, or one past the items, never reaches
    // at().
    if (opened && tabs_.currentIndex() >= 0 && tabs_.currentIndex() < items.size())
        items.at(tabs_.currentIndex())->setChecked(true);
    if (opened)
        Q_EMIT notebookOpened();
    return opened;
}

QString LibraryCommands::notebookCaption() const {
    return tabs_.tabText(tabs_.currentIndex());
}

void LibraryCommands::refreshLibrary() {
    report(refreshNotebookTabs(), "NbOpenErr", QStringLiteral("笔记本无法打开。"));
}

void LibraryCommands::openChosenNotebook() {
    report(openNotebook(), "NbOpenErr", QStringLiteral("笔记本无法打开。"));
}

void LibraryCommands::changeLibraryPassword() {
    QAction* command = (*setup_.actions)[actions::setPS];
    const LibraryPassword password(setup_.library->archive(), *setup_.language, *setup_.dialogs,
                                   rekeyProgress());
    const Result<LibraryPassword::Change> change = password.changePassword();
    // A failed change is reported and the method goes on, so the check and the history setting
    // still match the password as it stands now.
    if (!change)
        report(change.status(), "psChangeErr", QStringLiteral("密码没有更改。"));
    if (!password.notesLeftUnsealed().isEmpty())
        setup_.dialogs->showInfo(unsealedNotice(password.notesLeftUnsealed()).text());
    // Clicking toggled the check already; it must show whether a password is set now, whatever happened.
    const Result<bool> isSet = password.isSet();
    // When isSet cannot be read, the check is flipped back, undoing the toggle that the click
    // made.
    command->setChecked(isSet.ok() ? isSet.value() : !command->isChecked());
    if (isSet)
        report(setup_.histories->keepInFile(!isSet.value()), "SetSaveErr", QStringLiteral("设置没有保存。"));
}

RekeyProgress LibraryCommands::rekeyProgress() const {
    // Shared by the copies the password object keeps; the dialog appears only when the work lasts.
    auto dialog = std::make_shared<std::unique_ptr<QProgressDialog>>();
    QWidget* window = tabs_.window();
    const QString label = setup_.language->text(QStringLiteral("Mess"), QStringLiteral("psRekeying"));
    return [dialog, window, label](int done, int total) -> void {
        // The dialog is made on the first call, when total is known; setMinimumDuration keeps it
        // hidden unless the work runs past 400 ms.
        if (*dialog == nullptr) {
            *dialog = std::make_unique<QProgressDialog>(label, QString(), 0, total, window);
            (*dialog)->setMinimumDuration(400);
        }
        (*dialog)->setValue(done);
        // At the end the dialog is destroyed; a later re-key through the same callback makes a new
        // one.
        if (done >= total) {
            dialog->reset();
            return;
        }
        // Only painting and timers: a command started now (a click, a message from another program) could
        // save a note that a re-key is writing at the same moment. What the user does waits until the end.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::ExcludeSocketNotifiers);
    };
}

Error LibraryCommands::unsealedNotice(const QList<Error>& left) const {
    // With 7 notes left, every problem goes to the log, and the message names the first 5 files
    // and ends with an ellipsis line.
    constexpr qsizetype kNamed = 5;
    QString text =
        setup_.language->text(QStringLiteral("Mess"), QStringLiteral("psRekeyLeft")).arg(left.size());
    for (const Error& problem : left)
        qWarning("%s", qPrintable(problem.text()));
    for (qsizetype i = 0; i < left.size() && i < kNamed; ++i)
        text += QLatin1Char('\n') + QFileInfo(left.at(i).path).fileName();
    if (left.size() > kNamed)
        text += QStringLiteral("\n…");
    // The data folder goes with the notice as its path.
    return Error{text, setup_.library->archive().paths().dataDir()};
}

void LibraryCommands::report(const Status& status, const char* key, const QString& fallback) const {
    // Success shows nothing; a failure shows the text that failureText builds from key, fallback
    // and the error.
    if (!status)
        setup_.dialogs->showInfo(failureText(setup_.language, key, fallback, status.error()));
}

} // namespace zk
