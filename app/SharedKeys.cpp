#include "app/SharedKeys.h"

#include "app/ActionSet.h"

#include <QAction>
#include <QWidget>

namespace zk {

void scopeSharedKeys(const ActionSet& actions) {
    for (const char* name : {"BJdel", "IDELETE", "SQdel", "BJSeAll", "ISELECTALL"})
        actions.find(QLatin1String(name))->setShortcutContext(Qt::WidgetShortcut);
}

void giveTreeKeys(QWidget& tree, const ActionSet& actions) {
    for (const char* name : {"BJdel", "BJSeAll"})
        tree.addAction(actions.find(QLatin1String(name)));
}

} // namespace zk
