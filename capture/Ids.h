#pragma once
// Numbers of the capture profiles: the input commands of the input menus, which are also the
// string ids of their "explanation\nshort name" entries.

#include "outputs/Ids.h"
#include "platform/base/WinTypes.h"
#include "resources/Ids.h"

namespace captureids {

constexpr UINT ID_INPUT_ACTIVE_WINDOW = 1780;
constexpr UINT ID_INPUT_SCREEN = 1798;
constexpr UINT ID_INPUT_WINDOW = 1799;
constexpr UINT ID_INPUT_CAMERA = 1800;
constexpr UINT ID_INPUT_DYNAMIC_WINDOW = 1801;
constexpr UINT ID_INPUT_STATIC_WINDOW = 1802;
constexpr UINT ID_INPUT_WINDOW_LIST = 1803;
constexpr UINT ID_INPUT_OBJECT = 1804;
constexpr UINT ID_INPUT_WINDOW_NOSCROLL = 1805;
constexpr UINT ID_INPUT_WINDOW_VSCROLL = 1806;
constexpr UINT ID_INPUT_WINDOW_HSCROLL = 1807;
constexpr UINT ID_INPUT_WINDOW_SCROLL = 1808;
constexpr UINT ID_INPUT_EXTENDED_WINDOW = 1809;
constexpr UINT ID_INPUT_DYNAMIC_OBJECT = 1810;
constexpr UINT ID_INPUT_STATIC_OBJECT = 1811;
constexpr UINT ID_INPUT_OBJECT_LIST = 1812;
constexpr UINT ID_INPUT_CURSOR = 1813;
constexpr UINT ID_INPUT_STATIC_REGION = 1814;
constexpr UINT ID_INPUT_FIXED_REGION = 1815;
constexpr UINT ID_INPUT_FREEHAND = 1816;
constexpr UINT ID_INPUT_POLYGON = 1817;
constexpr UINT ID_INPUT_ELLIPSE = 1818;
constexpr UINT ID_INPUT_CIRCLE = 1819;
constexpr UINT ID_INPUT_SHAPE = 1820;
constexpr UINT ID_INPUT_FILE = 1821;
constexpr UINT ID_INPUT_URL = 1822;
constexpr UINT ID_INPUT_PROGRAM = 1823;
constexpr UINT ID_INPUT_CLIPBOARD = 1825;
constexpr UINT ID_INPUT_WALLPAPER = 1826;
constexpr UINT ID_INPUT_MENU = 1827;
constexpr UINT ID_INPUT_REGION = 1828;
constexpr UINT ID_INPUT_REGION_VSCROLL = 1829;
constexpr UINT ID_INPUT_REGION_HSCROLL = 1830;
constexpr UINT ID_INPUT_REGION_SCROLL = 1831;
constexpr UINT ID_INPUT_DYNAMIC_REGION = 1833;
constexpr UINT ID_INPUT_TWAIN = 1839;
constexpr UINT ID_INPUT_EXTENDED_OBJECT = 1855;
constexpr UINT ID_INPUT_COLOR = 1856;
constexpr UINT ID_INPUT_DOS = 1860;

} // namespace captureids

namespace captureids {

// Sent to the capture's owner frame: wParam 0 before a capture, 1 after it.
constexpr UINT WM_CAPTURE_STATE = WM_USER + 558; // 0x62E

using ids::IDS_CAPTURE_FOLDER; // "Capture", the data folder of captures
using outputids::IDS_OUT_OF_MEMORY;
constexpr UINT IDS_OBJECT_CAPTURE_HINT = 170;
constexpr UINT IDS_DYNAMIC_REGION_HINT = 283;
constexpr UINT IDS_NO_WALLPAPER = 406;
constexpr UINT IDS_MENU_CAPTURE_FAILED = 418;
using outputids::IDS_TEXT_FILE_FILTER;

} // namespace captureids
