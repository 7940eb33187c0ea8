#pragma once

class QComboBox;
class QFontComboBox;
class QMainWindow;

namespace zk {

class ActionSet;
class ColorPickerButton;
class FadeBanner;

// The controls of the tool bars that are not commands.
struct ToolBarControls {
    QFontComboBox* fontBox = nullptr;       // `cb_Font`
    QComboBox* sizeBox = nullptr;           // `cb_FontSize`
    ColorPickerButton* textColor = nullptr; // `CS_Color`
    ColorPickerButton* backColor = nullptr; // `CS_BkColor`
    FadeBanner* banner = nullptr;           // `FadeText`
};

// Builds the tool bars of the main window in their two rows: `ToolBar1` (notes and editing commands) beside
// `ToolBar9` (the banner), then `ToolBar2` (the formatting row: the font, size and colour controls and the
// formatting commands) beside `ToolBar8` (windows, looks, companions, help).
ToolBarControls buildToolBars(QMainWindow& window, const ActionSet& actionSet);

// The sizes offered by the font-size box, in points.
inline constexpr int kFontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

} // namespace zk
