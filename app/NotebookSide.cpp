#include "app/NotebookSide.h"

#include "app/ActionNames.h"
#include "app/ActionSet.h"
#include "app/LibraryCommands.h"
#include "app/SidePanel.h"
#include "app/TextSlots.h"
#include "editor/window/EditorArea.h"
#include "editor/window/NoteEditorWindow.h"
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

// The order menu's item of an order mode (1 to 3).
ActionName orderItem(int mode) {
    constexpr ActionName kItems[] = {actions::Gpx1, actions::Gpx2, actions::Gpx3};
    Q_ASSERT(mode >= 1 && mode <= 3);
    return kItems[mode - 1];
}

} // namespace

NotebookSide::NotebookSide(NotebookSideSetup setup, QObject* parent)
    : QObject(parent), actions_(*setup.actions), tabs_(*setup.notebookTabs), client_(*setup.client),
      editors_(*setup.editors) {
    Q_ASSERT(setup.notebookPopup && setup.textSlots && setup.libraryCommands && setup.trees);
    LibraryCommands* library = setup.libraryCommands;
    NotebookCommandSetup& commands = setup.commands;
    commands.openCaption = [library]() -> QString {
        return library->notebookCaption();
    };
    commands.relist = [library](const QString& selectCaption) -> Status {
        return library->refreshNotebookTabs(selectCaption);
    };
    commands.orderChanged = [this, library](int mode) -> void {
        library->setOrder(NotebookCommands::orderOf(mode));
        checkOrderItem(mode);
    };
    commands.closeEditorsOf = [this](const QStringList& noteIds) -> bool {
        return closeEditorsOf(noteIds);
    };
    commands.notesPrefix = [textSlots = setup.textSlots]() -> QString {
        return textSlots->text(TextSlot::NotesPrefix);
    };
    // The stored order is read back, so the user's choice survives a restart.
    const int storedMode = NotebookCommands::storedOrderMode(*commands.settings);
    commands_ = std::make_unique<NotebookCommands>(std::move(commands));

    const std::pair<ActionName, void (NotebookCommands::*)(const QString&)> handlers[] = {
        {actions::GKnew, &NotebookCommands::addNotebook},
        {actions::GKChMM, &NotebookCommands::renameNotebook},
        {actions::GKdel, &NotebookCommands::deleteNotebook},
    };
    for (const auto& [name, handler] : handlers) {
        QAction* command = action(name);
        command->setEnabled(true);
        connect(command, &QAction::triggered, this,
                [this, name, handler]() -> void { (commands_.get()->*handler)(commandText(name)); });
    }
    for (int mode = 1; mode <= 3; ++mode) {
        QAction* item = action(orderItem(mode));
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, [this, mode]() -> void { commands_->setOrder(mode); });
    }
    QAction* enlarge = action(actions::GKMax);
    enlarge->setEnabled(true);
    connect(enlarge, &QAction::triggered, this, &NotebookSide::setLibraryEnlarged);
    // The first show checks it from the settings without a click: only the layout follows then.
    connect(enlarge, &QAction::toggled, this, &NotebookSide::applyEnlarged);
    // Leaving the schedule page gives the editor area back; an enlarged notes page takes it again.
    connect(client_.pages, &QTabWidget::currentChanged, this, &NotebookSide::applyEnlarged);
    // A note opened from the enlarged page must be seen, so the page gives way to the editor.
    connect(setup.trees, &NoteTreeCommands::openNoteRequested, this, [this]() -> void {
        if (action(actions::GKMax)->isChecked())
            setLibraryEnlarged(false);
    });

    QMenu* menu = setup.notebookPopup;
    QAction* designedFirst = menu->actions().value(0);
    for (const ActionName name : {actions::GKnew, actions::GKChMM, actions::GKdel})
        menu->insertAction(designedFirst, action(name));
    menu->insertSeparator(designedFirst);
    for (const ActionName name : {actions::GKup, actions::GKMax})
        menu->insertAction(designedFirst, action(name));
    menu->insertSeparator(designedFirst);

    tabs_.installEventFilter(this);
    connect(&tabs_, &QTabBar::tabMoved, this, [this]() -> void { tabMoved_ = true; });

    library->setOrder(NotebookCommands::orderOf(storedMode));
    checkOrderItem(storedMode);
}

QAction* NotebookSide::action(ActionName name) const {
    return actions_[name];
}

QString NotebookSide::commandText(ActionName name) const {
    return action(name)->text().remove(u'&');
}

bool NotebookSide::closeEditorsOf(const QStringList& noteIds) const {
    // They are saved the way closing saves them, so a deletion that fails later loses no typing.
    for (NoteEditorWindow* editor : editors_.editors()) {
        if (!noteIds.contains(editor->noteId()))
            continue;
        auto* frame = qobject_cast<QMdiSubWindow*>(editor->parentWidget());
        if (frame && !frame->close())
            return false;
    }
    return true;
}

void NotebookSide::checkOrderItem(int mode) const {
    action(orderItem(mode))->setChecked(true);
}

void NotebookSide::setLibraryEnlarged(bool on) {
    action(actions::GKMax)->setChecked(on);
    commands_->storeLibraryEnlarged(on);
}

void NotebookSide::applyEnlarged() {
    // The schedule page lays the window out by itself while it is shown.
    if (client_.pages->currentWidget() == client_.schedulePage)
        return;
    const bool on = action(actions::GKMax)->isChecked();
    if (on) {
        if (!enlarged_)
            normalWidth_ = client_.pages->width();
        client_.pages->setMinimumWidth(0);
        client_.pages->setMaximumWidth(QWIDGETSIZE_MAX);
        client_.splitter->hide();
        client_.mdiArea->hide();
    } else if (enlarged_) {
        client_.pages->setFixedWidth(normalWidth_);
        client_.splitter->show();
        client_.mdiArea->show();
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
    QStringList captions;
    for (int i = 0; i < tabs_.count(); ++i)
        captions.append(tabs_.tabText(i));
    commands_->reorder(captions);
}

} // namespace zk
