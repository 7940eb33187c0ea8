#include "app/ToolBars.h"

#include "app/ColorPickerButton.h"
#include "app/FadeBanner.h"
#include "app/LayoutText.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QIntValidator>
#include <QMainWindow>
#include <QToolBar>

namespace zk {

namespace {

QToolBar* createToolBar(QMainWindow& window, const char* name) {
    auto* bar = new QToolBar(&window);
    bar->setObjectName(QLatin1String(name));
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

void addFormatBoxes(QToolBar& bar) {
    auto* fontBox = new QFontComboBox(&bar);
    fontBox->setObjectName(QStringLiteral("cb_Font"));
    fontBox->setEditable(false);
    fontBox->setMinimumContentsLength(14);
    fontBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    bar.addWidget(fontBox);

    auto* sizeBox = new QComboBox(&bar);
    sizeBox->setObjectName(QStringLiteral("cb_FontSize"));
    sizeBox->setEditable(true);
    sizeBox->setValidator(new QIntValidator(1, 1638, sizeBox));
    for (int size : kFontSizes)
        sizeBox->addItem(QString::number(size));
    sizeBox->setCurrentText(QStringLiteral("10"));
    sizeBox->setMinimumContentsLength(3);
    bar.addWidget(sizeBox);

    auto* textColor = new ColorPickerButton(ColorPickerButton::Symbol::TextColor, &bar);
    textColor->setObjectName(QStringLiteral("CS_Color"));
    bar.addWidget(textColor);
    auto* backColor = new ColorPickerButton(ColorPickerButton::Symbol::Highlight, &bar);
    backColor->setObjectName(QStringLiteral("CS_BkColor"));
    bar.addWidget(backColor);
    bar.addSeparator();
}

} // namespace

void buildToolBars(QMainWindow& window, const ActionSet& actions) {
    QToolBar* bar1 = createToolBar(window, "ToolBar1");
    addLayout(
        *bar1,
        QStringLiteral("BJEdit BJWindowsM BJShowXKu | BJShJi BJHouTui BJQianJing | NewBJBut IPAGESETUP "
                       "ISaveDoc | BJShang BJXia | IPRINTPREVIEW IFIND | IUNDO IREDO | ICOPY ICUT IPASTE "
                       "IDELETE | IILINE IImgXLF IImg2Ku | BJLink BJLinkList | IHYPERLINK IUNLINK"),
        actions, window);
    window.addToolBar(Qt::TopToolBarArea, bar1);

    QToolBar* bar9 = createToolBar(window, "ToolBar9");
    addRightAlignSpacer(*bar9);
    auto* banner = new FadeBanner(bar9);
    banner->setObjectName(QStringLiteral("FadeText"));
    bar9->addWidget(banner);
    window.addToolBar(Qt::TopToolBarArea, bar9);

    window.addToolBarBreak(Qt::TopToolBarArea);

    QToolBar* bar2 = createToolBar(window, "ToolBar2");
    addFormatBoxes(*bar2);
    addLayout(
        *bar2,
        QStringLiteral("IDLEeter | IBOLD IITALIC IUNDERLINE | ILEFT ICENTER IRIGHT IJustify | ILineColor "
                       "ILineColorMov | IINDENT IOUTDENT | IUPB IDowB"),
        actions, window);
    window.addToolBar(Qt::TopToolBarArea, bar2);

    QToolBar* bar8 = createToolBar(window, "ToolBar8");
    addRightAlignSpacer(*bar8);
    addLayout(*bar8, QStringLiteral("CWPLtit CWPLWindow ABJall BJSpeech BJShowPY AUP AHpage AHelp"), actions,
              window);
    window.addToolBar(Qt::TopToolBarArea, bar8);
}

} // namespace zk
