/*
 * Builds the fixed list that requiredLanguageKeys returns. Each table of component names belongs
 * to one section, and add crosses every name with that section's suffixes to form the keys the
 * walk or the program looks up. buildKeys runs the tables in a fixed order, so entries come
 * grouped by section and then by name, with a name's suffixes next to each other. The result is
 * built on the first call and the same vector is returned from then on.
 */
#include "ui/LanguageKeys.h"

#include <initializer_list>

namespace zk {

namespace {

using namespace Qt::StringLiterals;

// Component names of the walked forms, grouped by section.
constexpr std::initializer_list<const char16_t*> actionNames = {
    u"BJLisAdd",
    u"BListSave",
    u"BJup",
    u"BJListSize",
    u"BJListTime",
    u"BJListXuHao",
    u"BJSeAll",
    u"BJFanSe",
    u"BJUnSe",
    u"BJdel",
    u"BJEdit",
    u"BJchongMM",
    u"RedMe",
    u"IImg2Ku",
    u"IImgXLF",
    u"ABJall",
    u"IFONT",
    u"IFIND",
    u"IPAGESETUP",
    u"IPRINT",
    u"IPRINTPREVIEW",
    u"ICOPY",
    u"IPASTE",
    u"ICUT",
    u"IDELETE",
    u"ISELECTALL",
    u"IUNDO",
    u"IREDO",
    u"IBOLD",
    u"IITALIC",
    u"IUNDERLINE",
    u"IRIGHT",
    u"ICENTER",
    u"ILEFT",
    u"IHYPERLINK",
    u"IUNLINK",
    u"IILINE",
    u"IINDENT",
    u"IOUTDENT",
    u"ACloseCX",
    u"IUPB",
    u"IDowB",
    u"IDLEeter",
    u"AHelp",
    u"AResBJ",
    u"ISaveDoc",
    u"AHpage",
    u"AUP",
    u"BJShowXKu",
    u"BJHouTui",
    u"BJQianJing",
    u"BJShJi",
    u"BJSpeech",
    u"BJShowPY",
    u"CWPLtit",
    u"CWPLWindow",
    u"IJustify",
    u"IPageBreak",
    u"IOutPageBreak",
    u"ILineColor",
    u"ILineColorMov",
    u"BJWindowsM",
    u"BJLink",
    u"BJLinkList",
    u"GKshow",
    u"GKup",
    u"GKnew",
    u"GKMax",
    u"GKChMM",
    u"BJImport",
    u"BJSaveAs",
    u"cutJX",
    u"cutDQWindos",
    u"cutZM",
    u"cutClssW",
    u"cutWeb",
    u"SQnew",
    u"setPS",
    u"SQdel",
    u"TOP",
    u"IPASTEtxt",
    u"NewBJBut",
    u"BJShang",
    u"BJXia",
    u"GKdel",
    u"BJLisAddSame",
    // Tables and lists.
    u"IBullet",
    u"INumber",
    u"ITable",
    u"ITabRowAdd",
    u"ITabRowDel",
    u"ITabColAdd",
    u"ITabColDel",
    // Note history.
    u"BJLiShi",
    // Sync.
    u"SyncNow",
    u"SyncSet",
};

// Menus and the menu items that are not actions: the main window's, the pop-up menus' and the picture
// viewer's.
constexpr std::initializer_list<const char16_t*> menuItemNames = {
    u"File",  u"Op",       u"Edit",        u"Format",   u"Ins",      u"Setup",      u"Window",
    u"Tool",  u"Help",     u"DaoChuBJku1", u"DaoCuBBK", u"ShowSave", u"Windows1",   u"JM1",
    u"JM2",   u"JM3",      u"JM4",         u"JM0",      u"AcerC",    u"SelBJDefBJ", u"ChgJM",
    u"Gop",   u"Gpx1",     u"Gpx2",        u"Gpx3",     u"UpSQ1",    u"NxetPIC",    u"SangFu",
    u"Add10", u"Sub10",    u"P0",          u"Pwh",      u"Ph",       u"Pw",         u"PSeeTuYa",
    u"SetBJ", u"SetWallP", u"JZ",          u"PP",       u"LS",       u"PSaveAs",    u"Pcolse",
};

// Separators whose hint is a text slot read by the program.
constexpr std::initializer_list<const char16_t*> separatorSlots = {u"Save", u"Size", u"Han", u"Char"};

// Only the "->C" caption is listed for buttons. The walk also reads a "->H" hint for a button, but
// a missing one keeps the designed tool tip.
constexpr std::initializer_list<const char16_t*> buttonNames = {
    u"ButtonSS", u"ButtonSEnd",  u"ButtonXZPH", u"ButtonDaoChu",  u"FButtonClose",     u"ButtonOK",
    u"ButtonNo", u"ButtonFindN", u"FButtonRep", u"FButtonRepAll", u"ButtonHisRestore",
};

// Check boxes take only a caption; apply never reads a hint for them.
constexpr std::initializer_list<const char16_t*> checkBoxNames = {
    u"CheckBoxStxt",   u"CheckBoxLinSetCrr", u"CheckBoxSetDef", u"CheckBoxQZ",
    u"CheckBoxDaXiao", u"CheckBoxUp",        u"CheckBoxDow",
};

// LabelPSSize is absent on purpose: it is the four-pixel splitter and shows no text.
constexpr std::initializer_list<const char16_t*> labelNames = {
    u"SFW",       u"Stxt",        u"LabelSno",    u"LabelXZPH",   u"LabelDCMM",   u"LabelDCFW",
    u"LLinS",     u"Label1",      u"LabelLinLMM", u"LabelLinTMM", u"LabelLinRMM", u"LabelLinBMM",
    u"LLFontSet", u"LabelYanShi", u"LFindStr",    u"LRep",        u"LabelHisVer", u"LabelHisDiff",
};

// These pages are matched through the tabSheetProperty flag and their object name, and the caption
// becomes the text of their tab.
constexpr std::initializer_list<const char16_t*> tabSheetNames = {
    u"TabSheetBJ", u"TabSheetRJ", u"TabSheetGX", u"TabSheetSQ",
    u"TabSheetSS", u"TabSheetYY", u"TabSheetRL", u"TabSheetHS",
};

// The read-aloud button's captions, looked up by its state number.
constexpr std::initializer_list<const char16_t*> speechStateKeys = {u"Play", u"ZT", u"HF"};

// Pushes names × suffixes entries, name by name. actionNames with {"->C", "->H"} gives
// "BJLisAdd->C", "BJLisAdd->H", then the next name. Each name is a null-terminated UTF-16 literal
// read by QString::fromUtf16.
void add(std::vector<LanguageKey>& keys, const QString& section, std::initializer_list<const char16_t*> names,
         std::initializer_list<QStringView> suffixes) {
    for (const char16_t* name : names) {
        for (const QStringView suffix : suffixes) {
            keys.push_back({section, QString::fromUtf16(name).append(suffix)});
        }
    }
}

// The order matters only to whoever reads the list. Each add call appends after the previous one,
// so sections never interleave.
std::vector<LanguageKey> buildKeys() {
    std::vector<LanguageKey> keys;
    add(keys, u"AT"_s, actionNames, {u"->C", u"->H"});
    add(keys, u"Menu"_s, menuItemNames, {u"->C"});
    // Separators used as text slots are flagged menu items, so their hint is read from "Menu" just
    // as applyAction reads "->H" for a flagged action.
    add(keys, u"Menu"_s, separatorSlots, {u"->H"});
    add(keys, u"BUTTON"_s, buttonNames, {u"->C"});
    add(keys, u"CheckBox"_s, checkBoxNames, {u"->C"});
    add(keys, u"Label"_s, labelNames, {u"->C"});
    add(keys, u"TabSheet"_s, tabSheetNames, {u"->C"});
    // The empty suffix leaves the key as the bare name, e.g. "Play" in section "ZelkorSpeech".
    add(keys, u"ZelkorSpeech"_s, speechStateKeys, {u""});
    return keys;
}

} // namespace

// A function-local static is initialised once on the first call, and C++ makes that initialisation
// thread-safe.
const std::vector<LanguageKey>& requiredLanguageKeys() {
    static const std::vector<LanguageKey> keys = buildKeys();
    return keys;
}

} // namespace zk
