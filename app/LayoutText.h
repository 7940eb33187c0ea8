#pragma once

#include <QString>

class QObject;
class QWidget;

namespace zk {

class ActionSet;

// Fills a menu or tool bar from a layout text: names of actions separated by blanks, "|" for a separator and
// "|Name" for a separator that also serves as a named text slot (created as a child of `slotOwner`), and
// ">Name" for the sub-menu of that name, which must already be a child of `slotOwner`.
void addLayout(QWidget& target, const QString& layout, const ActionSet& actions, QObject& slotOwner);

} // namespace zk
