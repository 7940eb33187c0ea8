#include "app/ActionSet.h"

#include "app/ActionIcons.h"
#include "app/ActionTable.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>

namespace zk {

namespace {

QAction* createAction(QObject* owner, const DesignedAction& designed, QHash<QString, QActionGroup*>& groups) {
    auto* action = new QAction(QString::fromUtf8(designed.caption), owner);
    const QString name = QLatin1String(designed.name);
    action->setObjectName(name);
    if (*designed.shortcut)
        action->setShortcut(
            QKeySequence::fromString(QLatin1String(designed.shortcut), QKeySequence::PortableText));
    action->setCheckable(designed.flags & DesignedAction::Checkable);
    action->setChecked(designed.flags & DesignedAction::Checked);
    action->setVisible(!(designed.flags & DesignedAction::Hidden));
    action->setEnabled(designed.flags & DesignedAction::Working);
    action->setIcon(actionIcon(name));
    if (*designed.group) {
        const QString groupName = QLatin1String(designed.group);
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
        item->setProperty(MenuItemProperty, true);
        byName_.insert(item->objectName(), item);
    }
}

QAction* ActionSet::find(const QString& name) const {
    return byName_.value(name);
}

QAction* ActionSet::operator[](const QString& name) const {
    return byName_.value(name);
}

} // namespace zk
