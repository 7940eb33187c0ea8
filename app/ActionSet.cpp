/*
 * Creates every QAction of the main window from the two designed tables and indexes them by object
 * name. createAction turns one table row into an action owned by owner. It gathers rows with the
 * same group text into one QActionGroup, through a hash that lives only during the constructor and
 * spans both tables. find then returns the action for a name constant.
 */
#include "app/ActionSet.h"

#include "app/ActionIcons.h"
#include "app/ActionTable.h"
#include "ui/ApplyLanguage.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>

namespace zk {

namespace {

QAction* createAction(QObject* owner, const DesignedAction& designed, QHash<QString, QActionGroup*>& groups) {
    auto* action = new QAction(QString::fromUtf8(designed.caption), owner);
    action->setObjectName(designed.name.objectName());
    // An empty shortcut string skips setShortcut. PortableText reads the table's form, such as
    // "Shift+Ctrl+Z", the same way on every platform.
    if (*designed.shortcut)
        action->setShortcut(
            QKeySequence::fromString(QLatin1String(designed.shortcut), QKeySequence::PortableText));
    action->setCheckable(designed.flags & DesignedAction::Checkable);
    action->setChecked(designed.flags & DesignedAction::Checked);
    action->setVisible(!(designed.flags & DesignedAction::Hidden));
    // Only rows flagged Working start enabled; the rest stay disabled until other code enables
    // them, as BookmarkSide and BundleSide do.
    action->setEnabled(designed.flags & DesignedAction::Working);
    action->setIcon(actionIcon(designed.name));
    if (*designed.group) {
        const QString groupName = QLatin1String(designed.group);
        // The reference into the hash lets the first row of a group create it and later rows join
        // it; ILEFT, ICENTER, IRIGHT and IJustify with group "10" end up in one exclusive group.
        QActionGroup*& group = groups[groupName];
        if (!group) {
            group = new QActionGroup(owner);
            group->setObjectName(QStringLiteral("group_") + groupName);
        }
        group->addAction(action);
    }
    return action;
}

} // namespace

ActionSet::ActionSet(QObject* owner) {
    QHash<QString, QActionGroup*> groups;
    for (const DesignedAction& designed : actionTable()) {
        QAction* action = createAction(owner, designed, groups);
        byName_.insert(action->objectName(), action);
    }
    for (const DesignedAction& designed : menuItemTable()) {
        QAction* item = createAction(owner, designed, groups);
        // A plain menu item reads its texts from the language file's "Menu" section instead of "AT".
        item->setProperty(menuItemProperty, true);
        byName_.insert(item->objectName(), item);
    }
}

// Looks the action up by the object name the constant carries, which is the same name createAction
// set.
QAction* ActionSet::find(ActionName name) const {
    QAction* action = byName_.value(name.objectName());
    Q_ASSERT(action);
    return action;
}

} // namespace zk
