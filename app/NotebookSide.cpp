#include "app/NotebookSide.h"

#include "app/ActionNames.h"
#include "app/ActionSet.h"
#include "app/LibraryCommands.h"
#include "app/SidePanel.h"
#include "app/TextSlots.h"
#include "common/AppSettings.h"
#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "editor/window/EditorArea.h"
#include "editor/window/NoteEditorWindow.h"
#include "store/LibraryWorkspace.h"
#include "store/NoteLine.h"
#include "store/NotebookEditing.h"
#include "ui/tree/NoteTreeCommands.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace zk {

namespace {

NotebookOrder orderOf(int mode) {
    switch (mode) {
    case 2:
        return NotebookOrder::Caption;
    case 3:
        return NotebookOrder::OrderNumber;
    default:
        return NotebookOrder::Index;
    }
}

// The order menu's item of an order mode (1 to 3).
ActionName orderItem(int mode) {
    constexpr ActionName kItems[] = {actions::Gpx1, actions::Gpx2, actions::Gpx3};
    Q_ASSERT(mode >= 1 && mode <= 3);
    return kItems[mode - 1];
}

} // namespace

NotebookSide::NotebookSide(NotebookSideSetup setup, QObject* parent)
    : QObject(parent), setup_(std::move(setup)) {
    Q_ASSERT(setup_.actions && setup_.notebookPopup && setup_.notebookTabs && setup_.client &&
             setup_.textSlots && setup_.libraryCommands && setup_.library && setup_.trees && setup_.editors &&
             setup_.settings && setup_.dialogs && setup_.language);
    const auto connectCommand = [this](ActionName name, void (NotebookSide::*handler)()) -> void {
        QAction* command = action(name);
        command->setEnabled(true);
        connect(command, &QAction::triggered, this, handler);
    };
    connectCommand(actions::GKnew, &NotebookSide::addNotebook);
    connectCommand(actions::GKChMM, &NotebookSide::renameNotebook);
    connectCommand(actions::GKdel, &NotebookSide::deleteNotebook);
    for (int mode = 1; mode <= 3; ++mode) {
        QAction* item = action(orderItem(mode));
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, [this, mode]() -> void { setNotebookOrder(mode); });
    }
    QAction* enlarge = action(actions::GKMax);
    enlarge->setEnabled(true);
    connect(enlarge, &QAction::triggered, this, &NotebookSide::setLibraryEnlarged);
    // The first show checks it from the settings without a click: only the layout follows then.
    connect(enlarge, &QAction::toggled, this, &NotebookSide::applyEnlarged);
    // Leaving the schedule page gives the editor area back; an enlarged notes page takes it again.
    connect(setup_.client->pages, &QTabWidget::currentChanged, this, &NotebookSide::applyEnlarged);
    // A note opened from the enlarged page must be seen, so the page gives way to the editor.
    connect(setup_.trees, &NoteTreeCommands::openNoteRequested, this, [this]() -> void {
        if (action(actions::GKMax)->isChecked())
            setLibraryEnlarged(false);
    });

    QMenu* menu = setup_.notebookPopup;
    QAction* designedFirst = menu->actions().value(0);
    for (const ActionName name : {actions::GKnew, actions::GKChMM, actions::GKdel})
        menu->insertAction(designedFirst, action(name));
    menu->insertSeparator(designedFirst);
    for (const ActionName name : {actions::GKup, actions::GKMax})
        menu->insertAction(designedFirst, action(name));
    menu->insertSeparator(designedFirst);

    QTabBar* tabs = setup_.notebookTabs;
    tabs->installEventFilter(this);
    connect(tabs, &QTabBar::tabMoved, this, [this]() -> void { tabMoved_ = true; });

    // The stored order is read back, so the user's choice survives a restart.
    const Result<QString> stored = setup_.settings->read(QStringLiteral("SET"), QStringLiteral("Gpx"));
    const int mode = stored ? stored->toInt() : 0;
    setup_.libraryCommands->setOrder(orderOf(mode));
    checkOrderItem(mode == 2 || mode == 3 ? mode : 1);
}

QAction* NotebookSide::action(ActionName name) const {
    return (*setup_.actions)[name];
}

QString NotebookSide::commandText(ActionName name) const {
    return action(name)->text().remove(u'&');
}

bool NotebookSide::askCaption(ActionName command, const QString& current, QString& typed) const {
    typed = setup_.dialogs->askText('s', commandText(command), current);
    return typed != QLatin1String("[]");
}

void NotebookSide::addNotebook() {
    QString typed;
    if (!askCaption(actions::GKnew, {}, typed))
        return;
    LibraryWorkspace& library = *setup_.library;
    const Result<QString> created = NotebookEditing(library.archive()).create(typed, library.ids());
    if (!created) {
        report(created.status());
        return;
    }
    report(setup_.libraryCommands->refreshNotebookTabs(oneLineCaption(typed)));
}

void NotebookSide::renameNotebook() {
    const QString id = setup_.library->openNotebookId();
    if (id.isEmpty())
        return;
    QString typed;
    // The prompt answers empty for a name left as it was; a cleared field cannot be told from that, and
    // either way the notebook keeps its name.
    if (!askCaption(actions::GKChMM, setup_.libraryCommands->notebookCaption(), typed) || typed.isEmpty())
        return;
    if (const Status renamed = NotebookEditing(setup_.library->archive()).rename(id, typed); !renamed) {
        report(renamed);
        return;
    }
    report(setup_.libraryCommands->refreshNotebookTabs(oneLineCaption(typed)));
}

void NotebookSide::deleteNotebook() {
    LibraryWorkspace& library = *setup_.library;
    const QString id = library.openNotebookId();
    if (id.isEmpty())
        return;
    const NotebookEditing editing(library.archive());
    const Result<QStringList> notes = editing.notesToRemove(id);
    if (!notes) {
        report(notes.status());
        return;
    }
    const QString question =
        QStringLiteral("%1 \"%2\"\n%3%4\n%5")
            .arg(commandText(actions::GKdel), setup_.libraryCommands->notebookCaption(),
                 setup_.textSlots->text(TextSlot::NotesPrefix), QString::number(notes->size()),
                 setup_.language->text(QStringLiteral("Mess"), QStringLiteral("ShowDel")))
            .trimmed();
    if (!setup_.dialogs->askYesNo(question) || !closeEditorsOf(notes.value()))
        return;
    const Result<NotebookRemoval> removal = editing.remove(id, setup_.settings);
    if (!removal) {
        report(removal.status());
        return;
    }
    // Another notebook opens at once, so nothing writes the deleted notebook's file again.
    report(setup_.libraryCommands->refreshNotebookTabs());
    if (removal->leftBehind.isEmpty())
        return;
    QStringList lines;
    for (const Error& problem : removal->leftBehind)
        lines.append(problem.text());
    setup_.dialogs->showInfo(lines.join(QLatin1Char('\n')));
}

bool NotebookSide::closeEditorsOf(const QStringList& noteIds) const {
    // They are saved the way closing saves them, so a deletion that fails later loses no typing.
    for (NoteEditorWindow* editor : setup_.editors->editors()) {
        if (!noteIds.contains(editor->noteId()))
            continue;
        auto* frame = qobject_cast<QMdiSubWindow*>(editor->parentWidget());
        if (frame && !frame->close())
            return false;
    }
    return true;
}

void NotebookSide::setNotebookOrder(int mode) {
    report(AppSettings::writeNotebookOrder(*setup_.settings, mode));
    LibraryCommands& commands = *setup_.libraryCommands;
    commands.setOrder(orderOf(mode));
    checkOrderItem(mode);
    report(commands.refreshNotebookTabs(commands.notebookCaption()));
}

void NotebookSide::checkOrderItem(int mode) const {
    action(orderItem(mode))->setChecked(true);
}

void NotebookSide::setLibraryEnlarged(bool on) {
    action(actions::GKMax)->setChecked(on);
    report(AppSettings::writeFlag(*setup_.settings, AppSettings::Flag::LibraryEnlarged, on));
}

void NotebookSide::applyEnlarged() {
    const ClientArea& client = *setup_.client;
    // The schedule page lays the window out by itself while it is shown.
    if (client.pages->currentWidget() == client.schedulePage)
        return;
    const bool on = action(actions::GKMax)->isChecked();
    if (on) {
        if (!enlarged_)
            normalWidth_ = client.pages->width();
        client.pages->setMinimumWidth(0);
        client.pages->setMaximumWidth(QWIDGETSIZE_MAX);
        client.splitter->hide();
        client.mdiArea->hide();
    } else if (enlarged_) {
        client.pages->setFixedWidth(normalWidth_);
        client.splitter->show();
        client.mdiArea->show();
    }
    enlarged_ = on;
}

bool NotebookSide::eventFilter(QObject* watched, QEvent* event) {
    auto* tabs = qobject_cast<QTabBar*>(watched);
    if (tabs && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        // Only a drag with Shift held reorders, so an ordinary click can never move a notebook by accident.
        tabs->setMovable(press->button() == Qt::LeftButton && press->modifiers().testFlag(Qt::ShiftModifier));
        tabMoved_ = false;
    } else if (tabs && event->type() == QEvent::MouseButtonRelease && tabMoved_) {
        tabMoved_ = false;
        // After the tab bar has finished its own release handling.
        QTimer::singleShot(0, this, &NotebookSide::reorderFromTabs);
    }
    return QObject::eventFilter(watched, event);
}

void NotebookSide::reorderFromTabs() {
    const QTabBar* tabs = setup_.notebookTabs;
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions.append(tabs->tabText(i));
    LibraryWorkspace& library = *setup_.library;
    const Result<QString> renumbered =
        library.archive().libraryOp(LibraryOpKind::Reorder, {}, captions, library.ids());
    if (!renumbered) {
        report(renumbered.status());
        return;
    }
    setNotebookOrder(3);
}

void NotebookSide::report(const Status& status) const {
    if (!status)
        setup_.dialogs->showInfo(status.error().text());
}

} // namespace zk
