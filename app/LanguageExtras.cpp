#include "app/LanguageExtras.h"

#include "app/ColorPickerButton.h"
#include "app/FadeBanner.h"
#include "app/MainWindow.h"
#include "common/LanguageText.h"
#include "ui/Banner.h"

#include <QAction>
#include <QComboBox>
#include <QTabWidget>

namespace zk {

namespace {

QString tabCaption(const MainWindow& window, const char* pageName) {
    const QTabWidget* pages = window.clientArea().pages;
    return pages->tabText(pages->indexOf(window.findChild<QWidget*>(QLatin1String(pageName))));
}

} // namespace

void applyMainWindowTexts(MainWindow& window, const LanguageText& language) {
    const auto cap = [&language](const char* key) {
        return language.text(QStringLiteral("CAP"), QLatin1String(key));
    };
    window.findChild<QComboBox*>(QStringLiteral("cb_Font"))->setToolTip(cap("SelFont"));
    window.findChild<QComboBox*>(QStringLiteral("cb_FontSize"))->setToolTip(cap("SelFontSize"));
    auto* textColor = window.findChild<ColorPickerButton*>(QStringLiteral("CS_Color"));
    textColor->setToolTip(cap("SelFontColor"));
    textColor->setCaption(cap("SelFontColorCap"));
    auto* backColor = window.findChild<ColorPickerButton*>(QStringLiteral("CS_BkColor"));
    backColor->setToolTip(cap("SelFontBkColor"));
    backColor->setCaption(cap("SelFontBkColorCap"));
    window.textSlots().setText(TextSlot::SearchName, cap("SSmz"));

    window.statusArea().panels[0]->setText(language.text(QStringLiteral("Mess"), QStringLiteral("Styc")));

    const Banner banner = readBanner(language.bannerPath());
    window.banner()->setLines(banner.lines);
    window.banner()->setTarget(banner.clickTarget);

    window.textSlots().setText(TextSlot::NotesPrefix,
                               tabCaption(window, "TabSheetBJ") + QStringLiteral(": "));
    window.textSlots().setText(TextSlot::DiaryPrefix,
                               tabCaption(window, "TabSheetRJ") + QStringLiteral(": "));
}

} // namespace zk
