#include "app/MenuLayout.h"

#include "app/ActionSet.h"
#include "app/LayoutText.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace zk {

namespace {

struct DesignedMenu {
    const char* name;
    const char* caption; // UTF-8, designed caption
    const char* layout;
};

// Several separators double as named text slots ("|Save", "|BJqz", ...): the language walk fills their hints.
constexpr DesignedMenu kMainMenu[] = {
    {"File", "文件", "BJImport DaoChuBJku1 BJSaveAs |Save IPRINTPREVIEW IPRINT |Size ACloseCX"},
    {"Op", "操作",
     "BJEdit BJWindowsM BJShowXKu |BJqz BJShJi BJHouTui BJQianJing |RJqz BJShang BJXia | NewBJBut ISaveDoc"},
    {"Edit", "编辑", "IUNDO IREDO |Han ICOPY ICUT IPASTE IPASTEtxt IDELETE ISELECTALL |Char IFIND"},
    {"Format", "格式",
     "IFONT | ILineColor ILineColorMov | IBOLD IITALIC IUNDERLINE | ILEFT ICENTER IRIGHT IJustify"
     " | IINDENT IOUTDENT | IUPB IDowB"},
    {"Ins", "插入",
     "IILINE | IImgXLF IImg2Ku | IPageBreak IOutPageBreak | IHYPERLINK IUNLINK | BJLink BJLinkList"},
    {"Setup", "设置", "ShowSave |SSmz IPAGESETUP | setPS Windows1"},
    {"Window", "界面", "JM1 JM2 JM3 JM4 JM0 ChgJM | AcerC | TOP | ABJall AResBJ"},
    {"Tool", "工具", "cutJX cutDQWindos cutZM cutClssW cutWeb"},
    {"Help", "帮助", "AUP | RedMe AHelp AHpage"},
};

// Sub-menus come before the menus that hold them.
constexpr DesignedMenu kPopupMenus[] = {
    {"Gop", "排序", "Gpx1 Gpx2 Gpx3"},
    {"PopupMenuGK", "", ">Gop |N4"},
    {"PopupMenuLis", "",
     "BJLisAdd BJchongMM BJdel BJup | SQnew | BJFanSe BJSeAll BJUnSe | BJListSize BJListTime BJListXuHao"
     " | ABJall SelBJDefBJ | DaoCuBBK"},
    {"PopupMenuRJ", "", "BJchongMM BJdel BJup | BJListTime BJListSize BJListXuHao | BJFanSe BJSeAll BJUnSe"},
    {"PopupMenuSQ", "", "UpSQ1 BJchongMM SQdel | BJFanSe BJSeAll BJUnSe"},
    {"PopupMenuTR", "", "cutJX cutDQWindos cutZM cutClssW cutWeb | TOP | RedMe AHelp AHpage | ACloseCX"},
};

QMenu* createMenu(QWidget& parent, const DesignedMenu& designed, const ActionSet& actions,
                  QObject& slotOwner) {
    auto* menu = new QMenu(QString::fromUtf8(designed.caption), &parent);
    menu->setObjectName(QLatin1String(designed.name));
    addLayout(*menu, QLatin1String(designed.layout), actions, slotOwner);
    return menu;
}

} // namespace

void buildMenus(QMainWindow& window, const ActionSet& actions) {
    auto* bar = new QMenuBar(&window);
    bar->setObjectName(QStringLiteral("MainMenu"));
    for (const DesignedMenu& designed : kMainMenu)
        bar->addMenu(createMenu(*bar, designed, actions, window));
    window.setMenuBar(bar);
    for (const DesignedMenu& designed : kPopupMenus)
        createMenu(window, designed, actions, window);
}

} // namespace zk
