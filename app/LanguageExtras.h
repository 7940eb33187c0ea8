#pragma once

namespace zk {

class LanguageText;
class MainWindow;

// The main window's texts that the component walk does not reach: the hints and captions of the font boxes
// and colour pickers, the search counter label, the greeting in the first status panel, the banner, and the
// two deletion-question prefixes made of the notes and diary tab captions.
void applyMainWindowTexts(MainWindow& window, const LanguageText& language);

} // namespace zk
