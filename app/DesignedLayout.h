#pragma once

#include "app/ActionName.h"
#include "app/TextSlots.h"

#include <span>
#include <variant>

class QWidget;
class QObject;

namespace zk {

class ActionSet;

struct Separator {};
inline constexpr Separator kSeparator{};

// One entry of a designed menu or tool bar: a command, a plain separator, or a separator that keeps a text.
using LayoutItem = std::variant<ActionName, Separator, TextSlot>;

// Adds the entries of `layout` to a menu or tool bar. Text slots are created as children of `slotOwner`, so
// the language walk over the window meets them; a layout with text slots needs `textSlots`.
void addLayout(QWidget& target, std::span<const LayoutItem> layout, const ActionSet& actionSet,
               QObject& slotOwner, TextSlots* textSlots = nullptr);

} // namespace zk
