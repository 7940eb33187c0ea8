#pragma once

#include <QHash>
#include <QString>

class QAction;
class QObject;

namespace zk {

// The main window's commands and plain menu items, created once from the designed tables and found by
// object name. The actions are children of `owner`, so a walk over the window's children meets every one.
class ActionSet {
public:
    explicit ActionSet(QObject* owner);

    // The action or plain menu item of that name; nullptr for an unknown name.
    QAction* find(const QString& name) const;
    QAction* operator[](const QString& name) const;

    const QHash<QString, QAction*>& all() const { return byName_; }

    // Marks a plain menu item so the language walk reads it from the "Menu" section instead of "AT".
    static constexpr const char* MenuItemProperty = "zkMenuItem";

private:
    QHash<QString, QAction*> byName_;
};

} // namespace zk
