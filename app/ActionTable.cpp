#include "app/ActionTable.h"

namespace zk {

namespace {

using F = DesignedAction::Flag;
constexpr unsigned Check = F::Checkable;
constexpr unsigned On = F::Checkable | F::Checked;
constexpr unsigned Hidden = F::Hidden;
constexpr unsigned Works = F::Working;

// Shortcuts are written in Qt's portable form. Ctrl+C/X/V/Z/A and Delete show in the menus, but the keys
// themselves are routed to the focused control before actions see them, so that edit boxes keep them.
constexpr DesignedAction kActions[] = {
    {"BJLisAdd", "新笔记", "", 0, ""},
    {"BListSave", "保存列表", "", 0, ""},
    {"BJup", "刷新", "", 0, ""},
    {"BJListSize", "大小", "", Check, ""},
    {"BJListTime", "时间", "", Check, ""},
    {"BJListXuHao", "序号", "", Check | Hidden, ""},
    {"BJSeAll", "全选", "Ctrl+A", 0, ""},
    {"BJFanSe", "反选", "", 0, ""},
    {"BJUnSe", "不选", "", 0, ""},
    {"BJdel", "删除", "Del", 0, ""},
    {"BJEdit", "编辑", "F5", On, ""},
    {"BJchongMM", "重命名", "F2", 0, ""},
    {"RedMe", "说明", "", Works, ""},
    {"IImg2Ku", "插图到库", "Ins", 0, ""},
    {"IImgXLF", "笑脸", "Ctrl+Ins", 0, ""},
    {"ABJall", "背景", "", 0, ""},
    {"IFONT", "字体", "", 0, ""},
    {"IFIND", "查找", "Ctrl+F", 0, ""},
    {"IPAGESETUP", "页面", "", 0, ""},
    {"IPRINT", "打印", "", 0, ""},
    {"IPRINTPREVIEW", "预览", "", 0, ""},
    {"ICOPY", "复制", "Ctrl+C", 0, ""},
    {"IPASTE", "粘贴", "Ctrl+V", 0, ""},
    {"ICUT", "剪贴", "Ctrl+X", 0, ""},
    {"IDELETE", "删除", "Del", 0, ""},
    {"ISELECTALL", "全选", "Ctrl+A", 0, ""},
    {"IUNDO", "撤销", "Ctrl+Z", 0, ""},
    {"IREDO", "恢复", "Shift+Ctrl+Z", 0, ""},
    {"IBOLD", "加粗", "Ctrl+B", Check, ""},
    {"IITALIC", "倾斜", "Ctrl+I", Check, ""},
    {"IUNDERLINE", "下划线", "Ctrl+U", Check, ""},
    {"IRIGHT", "右对齐", "Ctrl+R", Check, "10"},
    {"ICENTER", "居中", "Ctrl+E", Check, "10"},
    {"ILEFT", "左对齐", "Ctrl+L", On, "10"},
    {"IHYPERLINK", "超链接", "", 0, ""},
    {"IUNLINK", "去链接", "", 0, ""},
    {"IILINE", "横线", "", 0, ""},
    {"IINDENT", "缩进", "", 0, ""},
    {"IOUTDENT", "去缩进", "", 0, ""},
    {"ACloseCX", "退出", "Alt+F4", Works, ""},
    {"IUPB", "上标", "", Check, ""},
    {"IDowB", "下标", "", Check, ""},
    {"IDLEeter", "默认", "Ctrl+Return", 0, ""},
    {"AHelp", "帮助", "F1", Works, ""},
    {"AResBJ", "默认背景", "", 0, ""},
    {"ISaveDoc", "保存", "Ctrl+S", 0, ""},
    {"AHpage", "主页", "", Works, ""},
    {"AUP", "升级", "", 0, ""},
    {"BJShowXKu", "小库", "", Check | Hidden, ""},
    {"BJHouTui", "后退", "", 0, ""},
    {"BJQianJing", "前进", "", 0, ""},
    {"BJShJi", "上级", "", 0, ""},
    {"BJSpeech", "朗读", "", 0, ""},
    {"BJShowPY", "拼音", "", 0, ""},
    {"CWPLtit", "层叠", "", Works, ""},
    {"CWPLWindow", "平铺", "", Works, ""},
    {"IJustify", "对齐", "", Check, "10"},
    {"IPageBreak", "分页", "", 0, ""},
    {"IOutPageBreak", "取分页", "", 0, ""},
    {"ILineColor", "行色", "", 0, ""},
    {"ILineColorMov", "取行色", "", 0, ""},
    {"BJWindowsM", "多窗口", "F6", Check | Works, ""},
    {"BJLink", "链接", "", 0, ""},
    {"BJLinkList", "链接表", "", 0, ""},
    {"GKshow", "显示库", "", Check | Hidden, ""},
    {"GKup", "刷新库", "", 0, ""},
    {"GKnew", "新建库", "", 0, ""},
    {"GKMax", "库最大化", "", Check, ""},
    {"GKChMM", "库改名", "", 0, ""},
    {"BJImport", "导入", "", 0, ""},
    {"BJSaveAs", "另存为", "", 0, ""},
    {"cutJX", "矩形截图", "", 0, ""},
    {"cutDQWindos", "窗口截图", "", 0, ""},
    {"cutZM", "全屏截图", "", 0, ""},
    {"cutClssW", "选窗截图", "", 0, ""},
    {"cutWeb", "网页截图", "", 0, ""},
    {"SQnew", "加书签", "Ctrl+Q", 0, ""},
    {"setPS", "密码", "", Check, ""},
    {"SQdel", "删书签", "Del", 0, ""},
    {"TOP", "置顶", "", Check | Works, ""},
    {"IPASTEtxt", "粘Txt", "Ctrl+T", 0, ""},
    {"NewBJBut", "新建", "", 0, ""},
    {"BJShang", "上一篇", "", 0, ""},
    {"BJXia", "下一篇", "", 0, ""},
    {"GKdel", "删除库", "", 0, ""},
};

constexpr DesignedAction kMenuItems[] = {
    {"DaoChuBJku1", "导出", "", 0, ""},
    {"DaoCuBBK", "导出", "", 0, ""},
    {"ShowSave", "提示保存", "", Check | Works, ""},
    {"Windows1", "win", "", Check | Works, ""},
    {"JM1", "冰清", "", On, "JM"},
    {"JM2", "酷木", "", Check, "JM"},
    {"JM3", "酷黑", "", Check, "JM"},
    {"JM4", "简明", "", Check, "JM"},
    {"JM0", "系统", "", Check, "JM"},
    {"AcerC", "去边框", "", Check, ""},
    {"SelBJDefBJ", "默认背景", "", Hidden, ""},
    {"ChgJM", "换界面", "", Hidden, ""},
    {"Gpx1", "默认排序", "", On, "Gpx"},
    {"Gpx2", "名称排序", "", Check, "Gpx"},
    {"Gpx3", "序号排序", "", Check, "Gpx"},
    {"UpSQ1", "刷新", "", 0, ""},
};

} // namespace

std::span<const DesignedAction> actionTable() {
    return kActions;
}

std::span<const DesignedAction> menuItemTable() {
    return kMenuItems;
}

} // namespace zk
