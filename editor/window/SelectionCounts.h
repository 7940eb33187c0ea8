#pragma once

#include <QString>

namespace zk {

// The characters of a selection as the status bar counts them. Wide characters (Chinese and every other
// character beyond ASCII) stand for the double-byte characters of the old code page, printable ASCII for its
// single-byte ones; blanks, line ends, control characters and embedded objects are not counted.
struct SelectionCounts {
    qint64 wide = 0;
    qint64 narrow = 0;
};

SelectionCounts countSelection(const QString& text);

// The status text: `wideLabel`, the wide count and two blanks, `narrowLabel`, the narrow count; counts with
// thousands separators. Empty for an empty selection.
QString selectionCountText(const QString& text, const QString& wideLabel, const QString& narrowLabel);

} // namespace zk
