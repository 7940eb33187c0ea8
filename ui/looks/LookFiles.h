#pragma once

#include "base/Result.h"

#include <QString>

namespace zk {

// The five looks of the look menu: 0 is the plain style of the toolkit, 1 the built-in "Beijing Ext", 2 to 4
// the style-sheet files "WD1" to "WD3" of the WDList folder.
inline constexpr int kPlainLook = 0;
inline constexpr int kBuiltInLook = 1;
inline constexpr int kLastLook = 4;

// The look a look menu item chooses: the third character of its name ("JM2" → 2); 1 when it is not a digit.
int lookNumberOfItem(const QString& itemName);

// The skin name of a look: "Beijing Ext", "WD1".."WD3"; empty for the plain look.
QString lookSkinName(int look);

// Where a look's style sheet lies: the built-in resource for look 1, "WD<n-1>.qss" in `wdListDir` (ending
// with "/") above it; empty for the plain look.
QString lookStyleSheetPath(int look, const QString& wdListDir);

// Checks that a style sheet is well formed: comments and strings closed, braces balanced, every rule a
// selector followed by a block of "property: value" declarations. The error says what is wrong and on which
// line.
Status checkStyleSheet(const QString& text);

// Reads a look's style sheet (UTF-8) and checks it; a missing, unreadable or malformed file gives an error
// naming the file.
Result<QString> readLookStyleSheet(const QString& path);

} // namespace zk
