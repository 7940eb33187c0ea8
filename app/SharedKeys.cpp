#include "app/SharedKeys.h"

#include "app/ActionNames.h"
#include "app/ActionSet.h"

#include <QAction>
#include <QWidget>

namespace zk {

void scopeSharedKeys(const ActionSet& actionSet) {
    for (const ActionName name :
         {actions::BJdel, actions::IDELETE, actions::SQdel, actions::BJSeAll, actions::ISELECTALL})
        actionSet[name]->setShortcutContext(Qt::WidgetShortcut);
}

void giveTreeKeys(QWidget& tree, const ActionSet& actionSet) {
    tree.addAction(actionSet[actions::BJdel]);
    tree.addAction(actionSet[actions::BJSeAll]);
}

} // namespace zk
