/*
 * Appends a designed layout's entries to a menu or tool bar, in order, turning each variant
 * alternative into an action.
 */
#include "app/DesignedLayout.h"

#include "app/ActionSet.h"

#include <QAction>
#include <QWidget>

namespace zk {

void addLayout(QWidget& target, std::span<const LayoutItem> layout, const ActionSet& actionSet,
               QObject& slotOwner, TextSlots* textSlots) {
    for (const LayoutItem& item : layout) {
        if (const auto* command = std::get_if<ActionName>(&item)) {
            target.addAction(actionSet[*command]);
        } else if (const auto* slot = std::get_if<TextSlot>(&item)) {
            // A layout that holds text slots must come with textSlots.
            Q_ASSERT(textSlots);
            target.addAction(textSlots->create(*slot, slotOwner));
        } else {
            // Each plain separator gets its own action, owned by the target.
            auto* separator = new QAction(&target);
            separator->setSeparator(true);
            target.addAction(separator);
        }
    }
}

} // namespace zk
