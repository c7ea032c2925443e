#pragma once
// Numbers of the widget pack: control ids of its bars, its registered notices, the look
// commands and the commands its own menus carry.

#include "platform/base/WinTypes.h"

#include <QString>

namespace packids {

// Control ids of the bars a frame holds.
constexpr UINT AFX_IDW_RIBBON_BAR = 59398;
constexpr UINT AFX_IDW_STATUS_BAR = 59393;
constexpr UINT AFX_IDW_DOCKBAR_TOP = 0xE81B;

// The ribbon's application button and the first recent-file command.
constexpr UINT ID_RIBBON_MAIN_BUTTON = 33066;
constexpr UINT ID_FILE_MRU_FILE1 = 57616;
constexpr UINT ID_VIEW_CUSTOMIZE = 32823;
constexpr UINT ID_VIEW_TOOLBARS = 59392;

// Look commands and the menu entry the look colour button stands on.
constexpr UINT ID_VIEW_APPLOOK_2000 = 32826;
constexpr UINT ID_VIEW_APPLOOK_XP = 32827;
constexpr UINT ID_VIEW_APPLOOK_2003 = 32828;
constexpr UINT ID_VIEW_APPLOOK_WIN_XP = 32829;
constexpr UINT ID_VIEW_APPLOOK_VS2005 = 32830;
constexpr UINT ID_VIEW_APPLOOK_VS2008 = 32841;
constexpr UINT ID_VIEW_APPLOOK_2007_BLUE = 33591;
constexpr UINT ID_VIEW_APPLOOK_2007_BLACK = 33592;
constexpr UINT ID_VIEW_APPLOOK_2007_AQUA = 33593;
constexpr UINT ID_VIEW_APPLOOK_2007_SILVER = 33594;
constexpr UINT ID_VIEW_APPLOOK_2007_CUSTOM = 33595;

// User tool bars are given the ids of this range, one each, in order of creation.
constexpr UINT ID_USER_TOOLBAR_FIRST = 32793;
constexpr UINT ID_USER_TOOLBAR_LAST = 32802;

// Tooltip types of the tooltip manager; every type together.
constexpr UINT BCGP_TOOLTIP_TYPE_ALL = 0xFFFF;
constexpr UINT BCGP_TOOLTIP_TYPE_RIBBON = 0x0100;

} // namespace packids

// Registered notices the pack sends to the frame that owns the bar (registered when the process
// starts; compare with these variables, never store them).
// BCGM_RESETTOOLBAR: wParam = the tool bar's resource id, after the bar was loaded or reset.
extern const UINT BCGM_RESETTOOLBAR;
// BCGM_TOOLBARMENU: lParam = the screen point as (x | y << 16); non-zero when the frame showed
// its own menu.
extern const UINT BCGM_TOOLBARMENU;
// BCGM_CUSTOMIZETOOLBAR: wParam = TRUE when the customise dialog opens, FALSE when it closes.
extern const UINT BCGM_CUSTOMIZETOOLBAR;
// BCGM_CREATETOOLBAR: lParam = the user tool bar just made (a CBCGPToolBar*, named and on the
// frame); the answer -1 removes it again.
extern const UINT BCGM_CREATETOOLBAR;
// BCGM_GETDOCUMENTCOLORS: wParam = the colour button's command, lParam = a QList<COLORREF>* to
// fill with the document's colours.
extern const UINT BCGM_GETDOCUMENTCOLORS;
// BCGM_ON_HIGHLIGHT_RIBBON_LIST_ITEM: wParam = the hovered item's index (-1 when the pointer left
// the list), lParam = the ribbon element (CBCGPRibbonBaseElement*).
extern const UINT BCGM_ON_HIGHLIGHT_RIBBON_LIST_ITEM;
// BCGM_CUSTOMIZEHELP: wParam = the page index of the customise dialog whose help was asked for.
extern const UINT BCGM_CUSTOMIZEHELP;
