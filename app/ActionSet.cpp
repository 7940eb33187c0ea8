#include "app/ActionSet.h"

#include "app/ActionTable.h"
#include "app/ActionIcons.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>

namespace zk {

namespace {

QAction* createAction(QObject* owner, const ActionSpec& spec, QHash<QString, QActionGroup*>& groups) {
    auto* action = new QAction(QString::fromUtf8(spec.caption), owner);
    const QString name = QLatin1String(spec.name);
    action->setObjectName(name);
    if (*spec.shortcut)
        action->setShortcut(QKeySequence::fromString(QLatin1String(spec.shortcut), QKeySequence::PortableText));
    action->setCheckable(spec.flags & ActionSpec::Checkable);
    action->setChecked(spec.flags & ActionSpec::Checked);
    action->setVisible(!(spec.flags & ActionSpec::Hidden));
    action->setEnabled(spec.flags & ActionSpec::Working);
    action->setIcon(actionIcon(name));
    if (*spec.group) {
        const QString groupName = QLatin1String(spec.group);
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
    for (const ActionSpec& spec : actionTable()) {
        QAction* action = createAction(owner, spec, groups);
        byName_.insert(action->objectName(), action);
    }
    for (const ActionSpec& spec : menuItemTable()) {
        QAction* item = createAction(owner, spec, groups);
        item->setProperty(MenuItemProperty, true);
        byName_.insert(item->objectName(), item);
    }
}

QAction* ActionSet::find(const QString& name) const { return byName_.value(name); }

QAction* ActionSet::operator[](const QString& name) const { return byName_.value(name); }

} // namespace zk
