#pragma once

namespace zk {

class LanguageText;
class TextSlots;
struct ClientArea;
struct StatusArea;
struct ToolBarControls;

// The main window's texts that the component walk does not reach: the hints and captions of the font boxes
// and colour pickers, the search counter label, the greeting in the first status panel, the banner, and the
// two caption prefixes made of the notes and diary tab captions.
void applyMainWindowTexts(const ToolBarControls& toolBar, const TextSlots& textSlots,
                          const StatusArea& status, const ClientArea& client, const LanguageText& language);

} // namespace zk
