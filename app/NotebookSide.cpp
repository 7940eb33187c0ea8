#include "app/NotebookSide.h"

#include "app/ActionNames.h"
#include "app/EditorSide.h"
#include "app/MainWindow.h"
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

NotebookSide::NotebookSide(MainWindow& window, const LanguageText& language)
    : QObject(&window), window_(window), language_(language) {
    const auto connectCommand = [this](ActionName name, void (NotebookSide::*handler)()) -> void {
        QAction* command = window_.action(name);
        command->setEnabled(true);
        connect(command, &QAction::triggered, this, handler);
    };
    connectCommand(actions::GKnew, &NotebookSide::addNotebook);
    connectCommand(actions::GKChMM, &NotebookSide::renameNotebook);
    connectCommand(actions::GKdel, &NotebookSide::deleteNotebook);
    for (int mode = 1; mode <= 3; ++mode) {
        QAction* item = window_.action(orderItem(mode));
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, [this, mode]() -> void { setNotebookOrder(mode); });
    }
    QAction* enlarge = window_.action(actions::GKMax);
    enlarge->setEnabled(true);
    connect(enlarge, &QAction::triggered, this, &NotebookSide::setLibraryEnlarged);
    // The first show checks it from the settings without a click: only the layout follows then.
    connect(enlarge, &QAction::toggled, this, &NotebookSide::applyEnlarged);
    // Leaving the schedule page gives the editor area back; an enlarged notes page takes it again.
    connect(window_.clientArea().pages, &QTabWidget::currentChanged, this, &NotebookSide::applyEnlarged);
    // A note opened from the enlarged page must be seen, so the page gives way to the editor.
    connect(&window_.treeCommands(), &NoteTreeCommands::openNoteRequested, this, [this]() -> void {
        if (window_.action(actions::GKMax)->isChecked())
            setLibraryEnlarged(false);
    });

    QMenu* menu = window_.menus().notebookPopup;
    QAction* designedFirst = menu->actions().value(0);
    for (const ActionName name : {actions::GKnew, actions::GKChMM, actions::GKdel})
        menu->insertAction(designedFirst, window_.action(name));
    menu->insertSeparator(designedFirst);
    for (const ActionName name : {actions::GKup, actions::GKMax})
        menu->insertAction(designedFirst, window_.action(name));
    menu->insertSeparator(designedFirst);

    QTabBar* tabs = window_.notePages().notebookTabs;
    tabs->installEventFilter(this);
    connect(tabs, &QTabBar::tabMoved, this, [this]() -> void { tabMoved_ = true; });

    // The stored order is read back, so the user's choice survives a restart.
    const Result<QString> stored = window_.settingsFile().read(QStringLiteral("SET"), QStringLiteral("Gpx"));
    const int mode = stored ? stored->toInt() : 0;
    window_.libraryCommands().setOrder(orderOf(mode));
    checkOrderItem(mode == 2 || mode == 3 ? mode : 1);
}

QString NotebookSide::commandText(ActionName name) const {
    return window_.action(name)->text().remove(u'&');
}

bool NotebookSide::askCaption(ActionName command, const QString& current, QString& typed) const {
    typed = window_.dialogs().askText('s', commandText(command), current);
    return typed != QLatin1String("[]");
}

void NotebookSide::addNotebook() {
    QString typed;
    if (!askCaption(actions::GKnew, {}, typed))
        return;
    LibraryWorkspace& library = window_.library();
    const Result<QString> created = NotebookEditing(library.archive()).create(typed, library.ids());
    if (!created) {
        report(created.status());
        return;
    }
    report(window_.libraryCommands().refreshNotebookTabs(oneLineCaption(typed)));
}

void NotebookSide::renameNotebook() {
    const QString id = window_.library().openNotebookId();
    if (id.isEmpty())
        return;
    QString typed;
    // The prompt answers empty for a name left as it was; a cleared field cannot be told from that, and
    // either way the notebook keeps its name.
    if (!askCaption(actions::GKChMM, window_.libraryCommands().notebookCaption(), typed) || typed.isEmpty())
        return;
    if (const Status renamed = NotebookEditing(window_.library().archive()).rename(id, typed); !renamed) {
        report(renamed);
        return;
    }
    report(window_.libraryCommands().refreshNotebookTabs(oneLineCaption(typed)));
}

void NotebookSide::deleteNotebook() {
    LibraryWorkspace& library = window_.library();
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
            .arg(commandText(actions::GKdel), window_.libraryCommands().notebookCaption(),
                 window_.textSlot(TextSlot::NotesPrefix), QString::number(notes->size()),
                 language_.text(QStringLiteral("Mess"), QStringLiteral("ShowDel")))
            .trimmed();
    if (!window_.dialogs().askYesNo(question) || !closeEditorsOf(notes.value()))
        return;
    const Result<NotebookRemoval> removal = editing.remove(id, &window_.settingsFile());
    if (!removal) {
        report(removal.status());
        return;
    }
    // Another notebook opens at once, so nothing writes the deleted notebook's file again.
    report(window_.libraryCommands().refreshNotebookTabs());
    if (removal->leftBehind.isEmpty())
        return;
    QStringList lines;
    for (const Error& problem : removal->leftBehind)
        lines.append(problem.text());
    window_.dialogs().showInfo(lines.join(QLatin1Char('\n')));
}

bool NotebookSide::closeEditorsOf(const QStringList& noteIds) const {
    // They are saved the way closing saves them, so a deletion that fails later loses no typing.
    for (NoteEditorWindow* editor : window_.editorSide().area().editors()) {
        if (!noteIds.contains(editor->noteId()))
            continue;
        auto* frame = qobject_cast<QMdiSubWindow*>(editor->parentWidget());
        if (frame && !frame->close())
            return false;
    }
    return true;
}

void NotebookSide::setNotebookOrder(int mode) {
    report(AppSettings::writeNotebookOrder(window_.settingsFile(), mode));
    window_.libraryCommands().setOrder(orderOf(mode));
    checkOrderItem(mode);
    LibraryCommands& commands = window_.libraryCommands();
    report(commands.refreshNotebookTabs(commands.notebookCaption()));
}

void NotebookSide::checkOrderItem(int mode) const {
    window_.action(orderItem(mode))->setChecked(true);
}

void NotebookSide::setLibraryEnlarged(bool on) {
    window_.action(actions::GKMax)->setChecked(on);
    report(AppSettings::writeFlag(window_.settingsFile(), AppSettings::Flag::LibraryEnlarged, on));
}

void NotebookSide::applyEnlarged() {
    const ClientArea& client = window_.clientArea();
    // The schedule page lays the window out by itself while it is shown.
    if (client.pages->currentWidget()->objectName() == QLatin1String("TabSheetRL"))
        return;
    const bool on = window_.action(actions::GKMax)->isChecked();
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
    const QTabBar* tabs = window_.notePages().notebookTabs;
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions.append(tabs->tabText(i));
    LibraryWorkspace& library = window_.library();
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
        window_.dialogs().showInfo(status.error().text());
}

} // namespace zk
