/*
 * Looks up each text by key in the language text: captions and hints come from its CAP section and
 * the greeting from Mess. The banner's lines and click target are read from the language's banner
 * file, and the two prefixes are built from the current tab captions.
 */
#include "app/LanguageExtras.h"

#include "app/ColorPickerButton.h"
#include "app/FadeBanner.h"
#include "app/SidePanel.h"
#include "app/StatusArea.h"
#include "app/TextSlots.h"
#include "app/ToolBars.h"
#include "common/LanguageText.h"
#include "ui/Banner.h"

#include <QComboBox>
#include <QFontComboBox>

namespace zk {

void applyMainWindowTexts(const ToolBarControls& toolBar, const TextSlots& textSlots,
                          const StatusArea& status, const ClientArea& client, const LanguageText& language) {
    const auto caption = [&language](const char* key) {
        return language.text(QStringLiteral("CAP"), QLatin1String(key));
    };
    toolBar.fontBox->setToolTip(caption("SelFont"));
    toolBar.sizeBox->setToolTip(caption("SelFontSize"));
    toolBar.textColor->setToolTip(caption("SelFontColor"));
    toolBar.textColor->setCaption(caption("SelFontColorCap"));
    toolBar.backColor->setToolTip(caption("SelFontBkColor"));
    toolBar.backColor->setCaption(caption("SelFontBkColorCap"));
    textSlots.setText(TextSlot::SearchName, caption("SSmz"));

    status.greeting->setText(language.text(QStringLiteral("Mess"), QStringLiteral("Styc")));

    const Banner banner = readBanner(language.bannerPath());
    toolBar.banner->setLines(banner.lines);
    toolBar.banner->setTarget(banner.clickTarget);

    // A notes tab caption of Notes gives the prefix "Notes: "; the prefixes follow the tab
    // captions as they are when this runs and do not change when the tabs change later.
    textSlots.setText(TextSlot::NotesPrefix, pageCaption(client, client.notesPage) + QStringLiteral(": "));
    textSlots.setText(TextSlot::DiaryPrefix, pageCaption(client, client.diaryPage) + QStringLiteral(": "));
}

} // namespace zk
