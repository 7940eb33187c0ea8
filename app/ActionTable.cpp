/*
 * Holds the designed row of every command and plain menu item as constexpr arrays, and proves at
 * compile time that together they match the name list of ActionNames.h. kActions keeps the order
 * of the language file's AT section, and kMenuItems holds the items whose texts come from the Menu
 * section. Flags combine the short aliases below. A non-empty group text makes ActionSet put rows
 * with that text into one radio group. actionTable and menuItemTable hand the arrays out as spans
 * over static storage.
 */
#include "app/ActionTable.h"

#include "app/ActionNames.h"

#include <iterator>

namespace zk {

namespace {

using F = DesignedAction::Flag;
// The short aliases keep each row on one line: Check makes a row checkable, On makes it checkable
// and checked at start, Hidden makes it invisible, and Works enables it at start.
constexpr unsigned Check = F::Checkable;
constexpr unsigned On = F::Checkable | F::Checked;
constexpr unsigned Hidden = F::Hidden;
constexpr unsigned Works = F::Working;

// Shortcuts are written in Qt's portable form. Ctrl+C/X/V/Z/A and Delete show in the menus, but the keys
// themselves are routed to the focused control before actions see them, so that edit boxes keep them.
constexpr DesignedAction kActions[] = {
    {actions::BJLisAdd, "新子笔记", "Ctrl+Shift+N", 0, ""},
    {actions::BListSave, "保存列表", "", 0, ""},
    {actions::BJup, "刷新", "", 0, ""},
    {actions::BJListSize, "大小", "", Check, ""},
    {actions::BJListTime, "时间", "", Check, ""},
    {actions::BJListXuHao, "序号", "", Check | Hidden, ""},
    {actions::BJSeAll, "全选", "Ctrl+A", 0, ""},
    {actions::BJFanSe, "反选", "", 0, ""},
    {actions::BJUnSe, "不选", "", 0, ""},
    {actions::BJdel, "删除", "Del", 0, ""},
    {actions::BJEdit, "编辑", "F5", On, ""},
    {actions::BJchongMM, "重命名", "F2", 0, ""},
    {actions::RedMe, "说明", "", Works, ""},
    {actions::IImg2Ku, "插图到库", "Ins", 0, ""},
    {actions::IImgXLF, "笑脸", "Ctrl+Ins", 0, ""},
    {actions::ABJall, "背景", "", 0, ""},
    {actions::IFONT, "字体", "", 0, ""},
    {actions::IFIND, "查找", "Ctrl+F", 0, ""},
    {actions::IPAGESETUP, "页面", "", 0, ""},
    {actions::IPRINT, "打印", "", 0, ""},
    {actions::IPRINTPREVIEW, "预览", "", 0, ""},
    {actions::ICOPY, "复制", "Ctrl+C", 0, ""},
    {actions::IPASTE, "粘贴", "Ctrl+V", 0, ""},
    {actions::ICUT, "剪贴", "Ctrl+X", 0, ""},
    {actions::IDELETE, "删除", "Del", 0, ""},
    {actions::ISELECTALL, "全选", "Ctrl+A", 0, ""},
    {actions::IUNDO, "撤销", "Ctrl+Z", 0, ""},
    {actions::IREDO, "恢复", "Shift+Ctrl+Z", 0, ""},
    {actions::IBOLD, "加粗", "Ctrl+B", Check, ""},
    {actions::IITALIC, "倾斜", "Ctrl+I", Check, ""},
    {actions::IUNDERLINE, "下划线", "Ctrl+U", Check, ""},
    {actions::IRIGHT, "右对齐", "Ctrl+R", Check, "10"},
    {actions::ICENTER, "居中", "Ctrl+E", Check, "10"},
    {actions::ILEFT, "左对齐", "Ctrl+L", On, "10"},
    {actions::IHYPERLINK, "超链接", "", 0, ""},
    {actions::IUNLINK, "去链接", "", 0, ""},
    {actions::IILINE, "横线", "", 0, ""},
    {actions::IINDENT, "缩进", "", 0, ""},
    {actions::IOUTDENT, "去缩进", "", 0, ""},
    {actions::ACloseCX, "退出", "Alt+F4", Works, ""},
    {actions::IUPB, "上标", "", Check, ""},
    {actions::IDowB, "下标", "", Check, ""},
    {actions::IDLEeter, "默认", "Ctrl+Return", 0, ""},
    {actions::AHelp, "帮助", "F1", Works, ""},
    {actions::AResBJ, "默认背景", "", 0, ""},
    {actions::ISaveDoc, "保存", "Ctrl+S", 0, ""},
    {actions::AHpage, "主页", "", Works, ""},
    {actions::AUP, "升级", "", 0, ""},
    {actions::BJShowXKu, "小库", "", Check | Hidden, ""},
    {actions::BJHouTui, "后退", "", 0, ""},
    {actions::BJQianJing, "前进", "", 0, ""},
    {actions::BJShJi, "上级", "", 0, ""},
    {actions::BJSpeech, "朗读", "", 0, ""},
    {actions::BJShowPY, "拼音", "", 0, ""},
    {actions::CWPLtit, "层叠", "", Works, ""},
    {actions::CWPLWindow, "平铺", "", Works, ""},
    {actions::IJustify, "对齐", "", Check, "10"},
    {actions::IPageBreak, "分页", "", 0, ""},
    {actions::IOutPageBreak, "取分页", "", 0, ""},
    {actions::ILineColor, "行色", "", 0, ""},
    {actions::ILineColorMov, "取行色", "", 0, ""},
    {actions::BJWindowsM, "多窗口", "F6", Check | Works, ""},
    {actions::BJLink, "链接", "", 0, ""},
    {actions::BJLinkList, "链接表", "", 0, ""},
    {actions::GKshow, "显示库", "", Check | Hidden, ""},
    {actions::GKup, "刷新库", "", 0, ""},
    {actions::GKnew, "新建库", "", 0, ""},
    {actions::GKMax, "库最大化", "", Check, ""},
    {actions::GKChMM, "库改名", "", 0, ""},
    {actions::BJImport, "导入", "", 0, ""},
    {actions::BJSaveAs, "另存为", "", 0, ""},
    {actions::cutJX, "矩形截图", "", 0, ""},
    {actions::cutDQWindos, "窗口截图", "", 0, ""},
    {actions::cutZM, "全屏截图", "", 0, ""},
    {actions::cutClssW, "选窗截图", "", 0, ""},
    {actions::cutWeb, "网页截图", "", 0, ""},
    {actions::SQnew, "加书签", "Ctrl+Q", 0, ""},
    {actions::setPS, "密码", "", Check, ""},
    {actions::SQdel, "删书签", "Del", 0, ""},
    {actions::TOP, "置顶", "", Check | Works, ""},
    {actions::IPASTEtxt, "粘Txt", "Ctrl+T", 0, ""},
    {actions::NewBJBut, "新建", "", 0, ""},
    {actions::BJShang, "上一篇", "", 0, ""},
    {actions::BJXia, "下一篇", "", 0, ""},
    {actions::GKdel, "删除库", "", 0, ""},
    {actions::BJLisAddSame, "新笔记", "Ctrl+N", 0, ""},
    {actions::IBullet, "项目符号", "Shift+F12", Check, ""},
    {actions::INumber, "编号", "F12", Check, ""},
    {actions::ITable, "表格", "Ctrl+F12", 0, ""},
    {actions::ITabRowAdd, "加行", "Alt+Ins", 0, ""},
    {actions::ITabRowDel, "删行", "Alt+Del", 0, ""},
    {actions::ITabColAdd, "加列", "Alt+Shift+Ins", 0, ""},
    {actions::ITabColDel, "删列", "Alt+Shift+Del", 0, ""},
    {actions::BJLiShi, "历史版本", "Ctrl+H", 0, ""},
    {actions::SyncNow, "立即同步", "F9", 0, ""},
    {actions::SyncSet, "同步设置", "", 0, ""},
};

// ActionSet marks these rows with the menu item property. JM1 to JM0 form the radio group "JM" and
// Gpx1 to Gpx3 the group "Gpx", each with one row set On so the group starts with a choice.
constexpr DesignedAction kMenuItems[] = {
    {actions::DaoChuBJku1, "导出", "", 0, ""},
    {actions::DaoCuBBK, "导出", "", 0, ""},
    {actions::ShowSave, "提示保存", "", Check | Works, ""},
    {actions::Windows1, "win", "", Check | Works, ""},
    {actions::JM1, "冰清", "", On, "JM"},
    {actions::JM2, "酷木", "", Check, "JM"},
    {actions::JM3, "酷黑", "", Check, "JM"},
    {actions::JM4, "简明", "", Check, "JM"},
    {actions::JM0, "系统", "", Check, "JM"},
    {actions::AcerC, "去边框", "", Check, ""},
    {actions::SelBJDefBJ, "默认背景", "", Hidden, ""},
    {actions::ChgJM, "换界面", "", Hidden, ""},
    {actions::Gpx1, "默认排序", "", On, "Gpx"},
    {actions::Gpx2, "名称排序", "", Check, "Gpx"},
    {actions::Gpx3, "序号排序", "", Check, "Gpx"},
    {actions::UpSQ1, "刷新", "", 0, ""},
};

// Each designed name is in exactly one table, once: a command left out would be missing from the window, and
// one listed twice would be created twice.
constexpr bool everyNameListedOnce() {
    // For each name of kAll, the loop counts its rows across both tables, and any count other than
    // one fails. A name listed in both kActions and kMenuItems counts two.
    for (const ActionName name : actions::kAll) {
        int listed = 0;
        for (const DesignedAction& designed : kActions)
            listed += designed.name == name ? 1 : 0;
        for (const DesignedAction& designed : kMenuItems)
            listed += designed.name == name ? 1 : 0;
        if (listed != 1)
            return false;
    }
    // If every name counts once, there are at least as many rows as names. Requiring equal sizes
    // then also rules out any extra row whose name is not in kAll.
    return std::size(kActions) + std::size(kMenuItems) == std::size(actions::kAll);
}
// A false result stops the build, so a name added to ZK_DESIGNED_ACTIONS needs exactly one row in
// one of the tables before the program compiles.
static_assert(everyNameListedOnce(),
              "every name of actions::kAll belongs in exactly one designed table, once");

} // namespace

// The span views a static array, so it stays valid for the life of the program.
std::span<const DesignedAction> actionTable() {
    return kActions;
}

std::span<const DesignedAction> menuItemTable() {
    return kMenuItems;
}

} // namespace zk
