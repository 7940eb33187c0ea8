#pragma once

#include "app/ActionName.h"

// Every designed command and plain menu item of the main window, in the order of the action table and then of
// the menu item table. One list makes both the constants below and actions::kAll, so each constant is its own
// object name and ActionTable.cpp can check at compile time that its tables hold each exactly once.
// clang-format off
#define ZK_DESIGNED_ACTIONS(X) \
    X(BJLisAdd) X(BListSave) X(BJup) X(BJListSize) X(BJListTime) X(BJListXuHao) X(BJSeAll) \
    X(BJFanSe) X(BJUnSe) X(BJdel) X(BJEdit) X(BJchongMM) X(RedMe) X(IImg2Ku) \
    X(IImgXLF) X(ABJall) X(IFONT) X(IFIND) X(IPAGESETUP) X(IPRINT) X(IPRINTPREVIEW) \
    X(ICOPY) X(IPASTE) X(ICUT) X(IDELETE) X(ISELECTALL) X(IUNDO) X(IREDO) \
    X(IBOLD) X(IITALIC) X(IUNDERLINE) X(IRIGHT) X(ICENTER) X(ILEFT) X(IHYPERLINK) \
    X(IUNLINK) X(IILINE) X(IINDENT) X(IOUTDENT) X(ACloseCX) X(IUPB) X(IDowB) \
    X(IDLEeter) X(AHelp) X(AResBJ) X(ISaveDoc) X(AHpage) X(AUP) X(BJShowXKu) \
    X(BJHouTui) X(BJQianJing) X(BJShJi) X(BJSpeech) X(BJShowPY) X(CWPLtit) X(CWPLWindow) \
    X(IJustify) X(IPageBreak) X(IOutPageBreak) X(ILineColor) X(ILineColorMov) X(BJWindowsM) X(BJLink) \
    X(BJLinkList) X(GKshow) X(GKup) X(GKnew) X(GKMax) X(GKChMM) X(BJImport) \
    X(BJSaveAs) X(cutJX) X(cutDQWindos) X(cutZM) X(cutClssW) X(cutWeb) X(SQnew) \
    X(setPS) X(SQdel) X(TOP) X(IPASTEtxt) X(NewBJBut) X(BJShang) X(BJXia) \
    X(GKdel) X(BJLisAddSame) X(IBullet) X(INumber) X(ITable) X(ITabRowAdd) X(ITabRowDel) X(ITabColAdd) \
    X(ITabColDel) X(BJLiShi) X(DaoChuBJku1) X(DaoCuBBK) X(ShowSave) X(Windows1) X(JM1) X(JM2) \
    X(JM3) X(JM4) X(JM0) X(AcerC) X(SelBJDefBJ) X(ChgJM) X(Gpx1) \
    X(Gpx2) X(Gpx3) X(UpSQ1) X(SyncNow) X(SyncSet)
// clang-format on

namespace zk::actions {

#define ZK_DECLARE_ACTION(name) inline constexpr ActionName name{#name};
ZK_DESIGNED_ACTIONS(ZK_DECLARE_ACTION)
#undef ZK_DECLARE_ACTION

#define ZK_LIST_ACTION(name) name,
inline constexpr ActionName kAll[] = {ZK_DESIGNED_ACTIONS(ZK_LIST_ACTION)};
#undef ZK_LIST_ACTION

} // namespace zk::actions
