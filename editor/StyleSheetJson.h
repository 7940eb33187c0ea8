#pragma once

#include "editor/StyleSheet.h"

#include <QJsonObject>
#include <QStringList>

namespace zk {

QJsonObject styleSheetToJson(const StyleSheet& sheet);
// The sheet of a body. Missing fixed styles are filled in from the standard sheet, so style numbers 0-10 and
// 0-7 and the list style 0 always exist; what had to be filled in is added to `problems`.
StyleSheet styleSheetFromJson(const QJsonObject& object, QStringList& problems);

} // namespace zk
