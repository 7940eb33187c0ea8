/*
 * Turns the constant menu tables below into the window's menu bar and its pop-up menus. Each
 * DesignedMenu pairs an ASCII object name and a UTF-8 caption with a span over one of the layout
 * tables. createMenu makes a QMenu from a DesignedMenu and hands its items, with the action set,
 * window and text slots, to addLayout. buildMenus first fills the menu bar from kMainMenu, then
 * builds the pop-ups as children of the window and returns pointers to them in a MenuSet.
 */
#include "app/MenuLayout.h"

#include "app/ActionNames.h"
#include "app/DesignedLayout.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace zk {

namespace {

using namespace actions;
// A short alias so the separators stand out in the dense tables below.
constexpr Separator Sep = kSeparator;

// The span refers to one of the static tables, so it stays valid for the whole program; an empty
// span gives a menu with no items from a layout.
struct DesignedMenu {
    const char* name;
    const char* caption; // UTF-8, designed caption
    std::span<const LayoutItem> layout;
};

constexpr LayoutItem kFile[] = {BJImport, DaoChuBJku1,    BJSaveAs,       Sep,
                                SyncNow,  SyncSet,        TextSlot::Save, IPRINTPREVIEW,
                                IPRINT,   TextSlot::Size, ACloseCX};
constexpr LayoutItem kOp[] = {BJEdit,       BJWindowsM, BJShowXKu,  TextSlot::NotesPrefix,
                              BJShJi,       BJHouTui,   BJQianJing, TextSlot::DiaryPrefix,
                              BJShang,      BJXia,      Sep,        NewBJBut,
                              BJLisAddSame, BJLisAdd,   ISaveDoc};
constexpr LayoutItem kEdit[] = {IUNDO,     IREDO,   TextSlot::Han, ICOPY,          ICUT,  IPASTE,
                                IPASTEtxt, IDELETE, ISELECTALL,    TextSlot::Char, IFIND, BJLiShi};
constexpr LayoutItem kFormat[] = {IFONT,      Sep,     ILineColor, ILineColorMov, Sep,    IBOLD,    IITALIC,
                                  IUNDERLINE, Sep,     ILEFT,      ICENTER,       IRIGHT, IJustify, Sep,
                                  IBullet,    INumber, IINDENT,    IOUTDENT,      Sep,    IUPB,     IDowB};
constexpr LayoutItem kIns[] = {IILINE,     Sep,        ITable,        ITabRowAdd, ITabRowDel,
                               ITabColAdd, ITabColDel, Sep,           IImgXLF,    IImg2Ku,
                               Sep,        IPageBreak, IOutPageBreak, Sep,        IHYPERLINK,
                               IUNLINK,    Sep,        BJLink,        BJLinkList};
constexpr LayoutItem kSetup[] = {ShowSave, TextSlot::SearchName, IPAGESETUP, Sep, setPS, Windows1};
constexpr LayoutItem kWindow[] = {JM1, JM2, JM3, JM4, JM0, ChgJM, Sep, AcerC, Sep, TOP, Sep, ABJall, AResBJ};
constexpr LayoutItem kTool[] = {cutJX, cutDQWindos, cutZM, cutClssW, cutWeb};
constexpr LayoutItem kHelp[] = {AUP, Sep, RedMe, AHelp, AHpage};

// Several separators double as text slots: the language walk fills their hints.
constexpr DesignedMenu kMainMenu[] = {
    {"File", "文件", kFile},     {"Op", "操作", kOp},     {"Edit", "编辑", kEdit},
    {"Format", "格式", kFormat}, {"Ins", "插入", kIns},   {"Setup", "设置", kSetup},
    {"Window", "界面", kWindow}, {"Tool", "工具", kTool}, {"Help", "帮助", kHelp},
};

// These items form the order sub-menu, which is reachable only through the notebook pop-up and not
// through MenuSet.
constexpr LayoutItem kOrder[] = {Gpx1, Gpx2, Gpx3};
// A sub-menu of the notebook tabs' menu.
constexpr DesignedMenu kOrderMenu = {"Gop", "排序", kOrder};
constexpr LayoutItem kNotesPopup[] = {
    BJLisAddSame, BJLisAdd, BJchongMM,  BJdel,      BJup,        Sep, SQnew,  Sep,        BJFanSe, BJSeAll,
    BJUnSe,       Sep,      BJListSize, BJListTime, BJListXuHao, Sep, ABJall, SelBJDefBJ, Sep,     DaoCuBBK};
constexpr LayoutItem kDiaryPopup[] = {BJchongMM,   BJdel, BJup,    Sep,     BJListTime, BJListSize,
                                      BJListXuHao, Sep,   BJFanSe, BJSeAll, BJUnSe};
constexpr LayoutItem kBookmarkPopup[] = {UpSQ1, BJchongMM, SQdel, Sep, BJFanSe, BJSeAll, BJUnSe};
constexpr LayoutItem kTrayPopup[] = {cutJX, cutDQWindos, cutZM, cutClssW, cutWeb, Sep,     TOP,
                                     Sep,   RedMe,       AHelp, AHpage,   Sep,    ACloseCX};

// The parent is passed apart from the window, so menu-bar menus become children of the bar and
// pop-ups children of the window, while the window still goes to addLayout.
QMenu* createMenu(QWidget& parent, const DesignedMenu& designed, const ActionSet& actionSet,
                  QMainWindow& window, TextSlots& textSlots) {
    // fromUtf8 is needed because the captions are UTF-8 literals; the names go through
    // QLatin1String because they are plain ASCII.
    auto* menu = new QMenu(QString::fromUtf8(designed.caption), &parent);
    menu->setObjectName(QLatin1String(designed.name));
    addLayout(*menu, designed.layout, actionSet, window, &textSlots);
    return menu;
}

} // namespace

MenuSet buildMenus(QMainWindow& window, const ActionSet& actionSet, TextSlots& textSlots) {
    auto* bar = new QMenuBar(&window);
    bar->setObjectName(QStringLiteral("MainMenu"));
    // The nine menus are added in table order, so kMainMenu fixes their left-to-right order on the
    // bar.
    for (const DesignedMenu& designed : kMainMenu)
        bar->addMenu(createMenu(*bar, designed, actionSet, window, textSlots));
    // setMenuBar hands the bar to the window.
    window.setMenuBar(bar);

    MenuSet menus;
    // The order menu is built first so that it can be inserted into the notebook pop-up just after
    // that pop-up is made.
    QMenu* order = createMenu(window, kOrderMenu, actionSet, window, textSlots);
    // This pop-up has an empty layout: its only entries are the order sub-menu and then the
    // NotebookMenuEnd text slot, in that order.
    menus.notebookPopup = createMenu(window, {"PopupMenuGK", "", {}}, actionSet, window, textSlots);
    menus.notebookPopup->addMenu(order);
    menus.notebookPopup->addAction(textSlots.create(TextSlot::NotebookMenuEnd, window));
    menus.notesPopup = createMenu(window, {"PopupMenuLis", "", kNotesPopup}, actionSet, window, textSlots);
    menus.diaryPopup = createMenu(window, {"PopupMenuRJ", "", kDiaryPopup}, actionSet, window, textSlots);
    menus.bookmarkPopup =
        createMenu(window, {"PopupMenuSQ", "", kBookmarkPopup}, actionSet, window, textSlots);
    menus.trayPopup = createMenu(window, {"PopupMenuTR", "", kTrayPopup}, actionSet, window, textSlots);
    // The MenuSet is returned by value and holds plain pointers; Qt parenting makes the window or
    // the bar own every menu.
    return menus;
}

} // namespace zk
