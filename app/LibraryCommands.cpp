#include "app/LibraryCommands.h"

#include "app/MainWindow.h"
#include "app/NoteLibrary.h"
#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "store/LibraryPassword.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

namespace zk {

LibraryCommands::LibraryCommands(MainWindow& window, NoteLibrary& library, QTabBar& notebookTabs,
                                 Dialogs& dialogs, const LanguageText& language)
    : QObject(&window), window_(window), library_(library), tabs_(notebookTabs), dialogs_(dialogs),
      language_(language), notebookItems_(new QActionGroup(this)) {
    connect(&tabs_, &QTabBar::currentChanged, this, &LibraryCommands::TabGKuChange);
    connect(&tabs_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) -> void {
        window_.menu(QStringLiteral("PopupMenuGK"))->popup(tabs_.mapToGlobal(at));
    });
    connect(notebookItems_, &QActionGroup::triggered, this, [this](QAction* item) -> void {
        tabs_.setCurrentIndex(int(notebookItems_->actions().indexOf(item)));
    });
    for (const char* name : {"GKup", "setPS"})
        window_.action(QLatin1String(name))->setEnabled(true);
    connect(window_.action(QStringLiteral("GKup")), &QAction::triggered, this,
            &LibraryCommands::refreshLibrary);
    connect(window_.action(QStringLiteral("setPS")), &QAction::triggered, this,
            &LibraryCommands::changeLibraryPassword);
}

LibraryCommands::Start LibraryCommands::startLibrary() {
    if (Status listed = fillNotebookList(); !listed) {
        startError_ = listed.error();
        return Start::Failed;
    }
    // The password is asked before any notebook is read, so a refused start has touched nothing but the
    // index.
    const LibraryPassword password(library_.archive(), language_, dialogs_);
    const Result<LibraryPassword::StartupCheck> check = password.startupCheck();
    if (!check) {
        startError_ = check.error();
        return Start::Failed;
    }
    if (check.value() == LibraryPassword::StartupCheck::Refused)
        return Start::Refused;
    window_.action(QStringLiteral("setPS"))
        ->setChecked(check.value() == LibraryPassword::StartupCheck::Unlocked);
    if (tabs_.count() > 0) {
        if (Status opened = openNotebook(); !opened)
            startNotices_.append(opened.error());
    }
    return Start::Opened;
}

Status LibraryCommands::fillNotebookList(const QString& selectCaption) {
    const QSignalBlocker blocker(&tabs_);
    while (tabs_.count() > 0)
        tabs_.removeTab(0);
    QMenu* menu = window_.menu(QStringLiteral("PopupMenuGK"));
    for (QAction* item : notebookItems_->actions())
        delete item;

    QString firstCaption = language_.text(QStringLiteral("CAP"), QStringLiteral("BZBJ"));
    if (firstCaption.isEmpty()) {
        // A notebook without a caption would never be listed, and its notes could never be reached.
        const QTabWidget* pages = window_.clientArea().pages;
        firstCaption =
            pages->tabText(pages->indexOf(window_.findChild<QWidget*>(QStringLiteral("TabSheetBJ"))));
    }
    const Result<QList<NotebookEntry>> notebooks = library_.refreshNotebookTabs(firstCaption, order_);
    if (!notebooks)
        return notebooks.status();
    for (const NotebookEntry& notebook : notebooks.value()) {
        tabs_.setTabToolTip(tabs_.addTab(notebook.caption), notebook.caption);
        QAction* item = menu->addAction(notebook.caption);
        item->setCheckable(true);
        notebookItems_->addAction(item);
    }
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
    QTabWidget* pages = window_.clientArea().pages;
    pages->setCurrentWidget(window_.findChild<QWidget*>(QStringLiteral("TabSheetBJ")));
    const Status opened = library_.openNotebook(notebookCaption());
    const QList<QAction*> items = notebookItems_->actions();
    if (opened && tabs_.currentIndex() >= 0 && tabs_.currentIndex() < items.size())
        items.at(tabs_.currentIndex())->setChecked(true);
    window_.state().openNotebookId = library_.openNotebookId();
    window_.state().notebookPath = library_.notes().path();
    return opened;
}

QString LibraryCommands::notebookCaption() const {
    return tabs_.tabText(tabs_.currentIndex());
}

void LibraryCommands::refreshLibrary() {
    report(refreshNotebookTabs());
}

void LibraryCommands::TabGKuChange() {
    report(openNotebook());
}

void LibraryCommands::changeLibraryPassword() {
    QAction* command = window_.action(QStringLiteral("setPS"));
    const LibraryPassword password(library_.archive(), language_, dialogs_);
    const Result<LibraryPassword::Change> change = password.changePassword();
    if (!change)
        report(change.status());
    // Clicking toggled the check already; it must show whether a password is set now, whatever happened.
    const Result<bool> isSet = password.isSet();
    command->setChecked(isSet.ok() ? isSet.value() : !command->isChecked());
}

void LibraryCommands::report(const Status& status) const {
    if (!status)
        dialogs_.showInfo(status.error().text());
}

} // namespace zk
