/*
 * Builds the main window's four top tool bars in two rows and returns the controls that callers
 * need later. The first row holds the note bar, filled from kNoteBar, and a bar with the fading
 * banner. A tool bar break starts the second row. That row holds the format bar, whose font, size
 * and colour controls come before its kFormatBar items, and a bar filled from kWindowBar. The
 * order of the addToolBar calls sets the order within each row.
 */
#include "app/ToolBars.h"

#include "app/ActionNames.h"
#include "app/ColorPickerButton.h"
#include "app/DesignedLayout.h"
#include "app/FadeBanner.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QIntValidator>
#include <QMainWindow>
#include <QToolBar>

namespace zk {

namespace {

using namespace actions;
// Sep marks where a separator goes inside the layout arrays below.
constexpr Separator Sep = kSeparator;

// Each array lists one bar's items in the order they appear and is handed to addLayout with the
// action set.
constexpr LayoutItem kNoteBar[] = {
    BJEdit,     BJWindowsM, BJShowXKu, Sep,     BJShJi,     BJHouTui, BJQianJing,    Sep,    NewBJBut,
    IPAGESETUP, ISaveDoc,   Sep,       BJShang, BJXia,      Sep,      IPRINTPREVIEW, IFIND,  Sep,
    IUNDO,      IREDO,      Sep,       ICOPY,   ICUT,       IPASTE,   IDELETE,       Sep,    IILINE,
    IImgXLF,    IImg2Ku,    Sep,       BJLink,  BJLinkList, Sep,      IHYPERLINK,    IUNLINK};
constexpr LayoutItem kFormatBar[] = {IDLEeter, Sep,      IBOLD,    IITALIC, IUNDERLINE, Sep,           ILEFT,
                                     ICENTER,  IRIGHT,   IJustify, Sep,     ILineColor, ILineColorMov, Sep,
                                     IINDENT,  IOUTDENT, Sep,      IUPB,    IDowB};
constexpr LayoutItem kWindowBar[] = {CWPLtit, CWPLWindow, ABJall, BJSpeech, BJShowPY, AUP, AHpage, AHelp};

QToolBar* createToolBar(QMainWindow& window, const char* name) {
    auto* bar = new QToolBar(&window);
    bar->setObjectName(QLatin1String(name));
    // The bars can be neither moved nor floated off, so the two-row arrangement stays as built.
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(20, 20));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return bar;
}

// The last tool bar of a row takes the rest of the row; a spacer in front keeps its contents at the right.
void addRightAlignSpacer(QToolBar& bar) {
    auto* spacer = new QWidget(&bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar.addWidget(spacer);
}

void addFormatBoxes(QToolBar& bar, ToolBarControls& controls) {
    auto* fontBox = new QFontComboBox(&bar);
    fontBox->setObjectName(QStringLiteral("cb_Font"));
    fontBox->setEditable(false);
    fontBox->setMinimumContentsLength(14);
    fontBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    bar.addWidget(fontBox);
    controls.fontBox = fontBox;

    auto* sizeBox = new QComboBox(&bar);
    sizeBox->setObjectName(QStringLiteral("cb_FontSize"));
    sizeBox->setEditable(true);
    // The size box can be edited but takes only whole numbers from 1 to 1638. Its list offers the
    // kFontSizes entries and starts at 10.
    sizeBox->setValidator(new QIntValidator(1, 1638, sizeBox));
    for (int size : kFontSizes)
        sizeBox->addItem(QString::number(size));
    sizeBox->setCurrentText(QStringLiteral("10"));
    sizeBox->setMinimumContentsLength(3);
    bar.addWidget(sizeBox);
    controls.sizeBox = sizeBox;

    // The colour buttons are kept in controls so the caller can reach them. A separator then
    // closes this group, before the bar's actions.
    controls.textColor = new ColorPickerButton(ColorPickerButton::Symbol::TextColor, &bar);
    controls.textColor->setObjectName(QStringLiteral("CS_Color"));
    bar.addWidget(controls.textColor);
    controls.backColor = new ColorPickerButton(ColorPickerButton::Symbol::Highlight, &bar);
    controls.backColor->setObjectName(QStringLiteral("CS_BkColor"));
    bar.addWidget(controls.backColor);
    bar.addSeparator();
}

} // namespace

ToolBarControls buildToolBars(QMainWindow& window, const ActionSet& actionSet) {
    ToolBarControls controls;
    QToolBar* bar1 = createToolBar(window, "ToolBar1");
    addLayout(*bar1, kNoteBar, actionSet, window);
    window.addToolBar(Qt::TopToolBarArea, bar1);

    QToolBar* bar9 = createToolBar(window, "ToolBar9");
    // The spacer is added before the banner, so the banner sits at the right end of its row.
    addRightAlignSpacer(*bar9);
    controls.banner = new FadeBanner(bar9);
    controls.banner->setObjectName(QStringLiteral("FadeText"));
    bar9->addWidget(controls.banner);
    window.addToolBar(Qt::TopToolBarArea, bar9);

    // Bars added after the break start a new row in the top area.
    window.addToolBarBreak(Qt::TopToolBarArea);

    QToolBar* bar2 = createToolBar(window, "ToolBar2");
    addFormatBoxes(*bar2, controls);
    addLayout(*bar2, kFormatBar, actionSet, window);
    window.addToolBar(Qt::TopToolBarArea, bar2);

    QToolBar* bar8 = createToolBar(window, "ToolBar8");
    addRightAlignSpacer(*bar8);
    addLayout(*bar8, kWindowBar, actionSet, window);
    window.addToolBar(Qt::TopToolBarArea, bar8);
    return controls;
}

} // namespace zk
