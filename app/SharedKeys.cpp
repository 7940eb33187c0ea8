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

void giveWindowKeys(QWidget& window, const ActionSet& actionSet) {
    // The bookmark and rename commands live only in pop-up menus, which are windows of their own: their keys
    // would reach them nowhere. Held by the main window it works from the tree and the editor alike.
    window.addAction(actionSet[actions::SQnew]);
    // F2 renames what the tree selects even while the editor has the focus.
    window.addAction(actionSet[actions::BJchongMM]);
}

void giveTreeKeys(QWidget& tree, const ActionSet& actionSet) {
    tree.addAction(actionSet[actions::BJdel]);
    tree.addAction(actionSet[actions::BJSeAll]);
}

} // namespace zk
