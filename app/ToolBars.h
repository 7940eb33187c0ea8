#pragma once

class QMainWindow;

namespace zk {

class ActionSet;

// Builds the tool bars of the main window in their two rows: `ToolBar1` (notes and editing commands) beside
// `ToolBar9` (the banner), then `ToolBar2` (the formatting row: `cb_Font`, `cb_FontSize`, `CS_Color`,
// `CS_BkColor` and the formatting commands) beside `ToolBar8` (windows, looks, companions, help).
void buildToolBars(QMainWindow& window, const ActionSet& actions);

// The sizes offered by the font-size box, in points.
inline constexpr int kFontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

} // namespace zk
