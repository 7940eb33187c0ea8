#pragma once

#include <QCursor>

namespace zk {

// The tool's own cursor: a cross-hair with a small camera beside it, hot spot at (5, 12).
QCursor captureCursor();

} // namespace zk
