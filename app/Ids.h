#pragma once
// Numbers of the application shell: commands, looks, settings sections, resources, string ids
// and private messages.

#include "captor/Ids.h"
#include "editor/Ids.h"
#include "platform/base/WinTypes.h"
#include "platform/framework/CMainFrameBase.h"
#include "platform/pack/PackIds.h"
#include "resources/Ids.h"

namespace app_ids {

// Document templates and main frames (resource ids).
constexpr UINT IDR_PAINTER_TEMPLATE = 166;
constexpr UINT IDR_PROFILE_TEMPLATE = 181;
constexpr UINT IDR_WORDPAD_TEMPLATE = 740;
constexpr UINT IDR_EXPLORER_FRAME = 951;
constexpr UINT IDR_PAINTER_FRAME = 960;
// Overlapped window with the document title in the caption.
constexpr DWORD kMainFrameStyle = 0x00CF8000;

// Recent-file lists.
using packids::ID_FILE_MRU_FILE1;
constexpr int kRecentFileCount = 10;
constexpr int kRecentFileDisplayLength = 30;

// Application commands the start-up runs.
constexpr UINT ID_NEW_PROFILE = 20003;
constexpr UINT ID_SHOW_EXPLORER = 32847;
constexpr UINT ID_SHOW_EXPLORER_2 = 6901;
constexpr UINT ID_NEW_IMAGE = 32848;
constexpr UINT ID_NEW_IMAGE_DIALOG = 20006;
constexpr UINT ID_WORDPAD_NEW_DEFAULT = 32936;
constexpr UINT ID_BATCH_OUTPUT = 33481;
constexpr UINT ID_EXTRACT_RESOURCE = 33288;
constexpr UINT ID_BATCH_PROCESSING = 33287;
// Application commands of the frames' ribbons and menus.
constexpr UINT ID_SHOW_CAPTURE_WINDOW = 20004;
constexpr UINT ID_SHOW_PAINTER = 20005;
using captor_ids::ID_OPEN_PROFILE;
using ids::ID_OPEN_IMAGE;
constexpr UINT ID_OPEN_MULTI_LAYER_FILE = 6905;
// The help menus and the web links.
using ids::ID_APP_ABOUT;
using ids::ID_TIP_OF_THE_DAY;
constexpr UINT ID_CHECK_FOR_UPDATE = 33215;
constexpr UINT ID_SUPPORT_CENTER = 33216;
constexpr UINT ID_VISUAL_TUTORIALS = 33217;
constexpr UINT ID_HOME_PAGE = 33218;
constexpr UINT ID_HOME_PAGE_2 = 15132;
constexpr UINT ID_FILE_PRINT_SETUP = 57606;
constexpr UINT IDS_NEWER_VERSION = 32948;
constexpr UINT IDS_LATEST_VERSION = 33460;
constexpr UINT IDS_UPDATE_CHECK_FAILED = 33461;
// "E&xit" of every frame's application menu.
using captor_ids::ID_APP_EXIT;

// Looks (command ids).
using packids::ID_VIEW_APPLOOK_2000;
using packids::ID_VIEW_APPLOOK_XP;
using packids::ID_VIEW_APPLOOK_2003;
using packids::ID_VIEW_APPLOOK_WIN_XP;
using packids::ID_VIEW_APPLOOK_VS2005;
using packids::ID_VIEW_APPLOOK_VS2008;
using packids::ID_VIEW_APPLOOK_2007_BLUE;
using packids::ID_VIEW_APPLOOK_2007_BLACK;
using packids::ID_VIEW_APPLOOK_2007_AQUA;
using packids::ID_VIEW_APPLOOK_2007_SILVER;
using packids::ID_VIEW_APPLOOK_2007_CUSTOM;

// Settings sections (SelectSettingsSection).
using frame_ids::SECTION_APPLICATION;
using frame_ids::SECTION_CAPTOR;
using frame_ids::SECTION_EXPLORER;
using frame_ids::SECTION_PAINTER;
using frame_ids::SECTION_RECORDER;
using frame_ids::SECTION_WORDPAD;

// Private messages.
using frame_ids::WM_LOOK_CHANGED; // 1562: wParam look id, lParam custom colour

// Prompts of the open commands.
using ids::AFX_IDS_OPENFILE;
using editor_ids::IDS_MULTI_LAYER_FILTER;

// String ids of data sub-folders.
using captor_ids::IDS_FOLDER_PROFILES;
constexpr UINT IDS_FOLDER_CAPTURE = 502;
constexpr UINT IDS_FOLDER_EFFECT = 665;
constexpr UINT IDS_FOLDER_BATCH = 266;
constexpr UINT IDS_FOLDER_RESOURCE_EXTRACT = 1310;

// The context menus the application names in the workspace.
using ids::IDR_TEXT_POPUP;
constexpr UINT IDR_RECORD_MENU = 30769;
constexpr UINT IDR_CAPTURE_TRAY_MENU = 30757;

} // namespace app_ids
