/*
 * Walks the layout tokens in order and appends one action per token to the target, so the order in
 * the text is the order in the menu or tool bar. Splitting skips empty parts, so runs of blanks
 * add nothing.
 */
#include "app/LayoutText.h"

#include "app/ActionSet.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace zk {

void addLayout(QWidget& target, const QString& layout, const ActionSet& actions, QObject& slotOwner) {
    const QStringList tokens = layout.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& token : tokens) {
        if (token.startsWith(QLatin1Char('|'))) {
            // Plain separators belong to the target; named ones belong to slotOwner, so they can
            // be found there by name.
            auto* separator = new QAction(token.size() > 1 ? &slotOwner : static_cast<QObject*>(&target));
            separator->setSeparator(true);
            if (token.size() > 1) {
                separator->setObjectName(token.mid(1));
                separator->setProperty(ActionSet::MenuItemProperty, true);
            }
            target.addAction(separator);
        } else if (token.startsWith(QLatin1Char('>'))) {
            auto* subMenu = slotOwner.findChild<QMenu*>(token.mid(1));
            Q_ASSERT(subMenu);
            target.addAction(subMenu->menuAction());
        } else {
            QAction* action = actions.find(token);
            Q_ASSERT_X(action, "addLayout", qPrintable(token));
            target.addAction(action);
        }
    }
}

} // namespace zk
