#pragma once

#include <QString>
#include <string_view>

namespace zk {

// The object name of one designed command or plain menu item of the main window. Code names a command by one
// of the constants of app/ActionNames.h, never by a text of its own, so a misspelt name fails to compile.
class ActionName {
public:
    constexpr explicit ActionName(std::string_view objectName) : objectName_(objectName) {}

    QString objectName() const {
        return QString::fromLatin1(objectName_.data(), qsizetype(objectName_.size()));
    }

    friend constexpr bool operator==(ActionName, ActionName) = default;

private:
    std::string_view objectName_;
};

} // namespace zk
