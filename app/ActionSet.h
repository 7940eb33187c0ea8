#pragma once

#include "app/ActionName.h"

#include <QHash>
#include <QString>

class QAction;
class QObject;

namespace zk {

// The main window's commands and plain menu items, created once from the designed tables and found by their
// constants (app/ActionNames.h). The actions are children of `owner`, so a walk over the window's children
// meets every one.
class ActionSet {
public:
    explicit ActionSet(QObject* owner);
    ActionSet(const ActionSet&) = delete;
    ActionSet& operator=(const ActionSet&) = delete;

    // Every designed name has its action, so these never give nullptr.
    QAction* find(ActionName name) const;
    QAction* operator[](ActionName name) const { return find(name); }

private:
    QHash<QString, QAction*> byName_;
};

} // namespace zk
