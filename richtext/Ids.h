/*
 * Gathers the numbers by which the editor's code refers to commands, resources, strings, controls,
 * bars and document types. Names brought in by using-declarations take their values from the
 * shared ids namespace, so the editor and the rest of the program cannot drift apart on them.
 * Numbers need to differ only within one kind and one window, and several controls here do share a
 * number.
 */
#pragma once
// Numbers of the rich-text editor: commands, strings, controls and document types.

#include "platform/base/WinTypes.h"
#include "resources/Ids.h"

namespace richtext_ids {

// Document types.
constexpr int DocTypeWord2 = 0;
// A type code is also the index of its row in the table from GetDocTypeTable, so the codes must
// stay contiguous from 0 and in the order of the rows. The value -1 must stay unused, since
// GetDocTypeFromFile returns it for a file that cannot be opened.
constexpr int DocTypeWord6 = 1;
constexpr int DocTypeWord6Editor = 2;
constexpr int DocTypeWrite = 3;
constexpr int DocTypeRtf = 4;
constexpr int DocTypeText = 5;
constexpr int DocTypeOemText = 6;
constexpr int DocTypeAll = 7;
constexpr int DocTypeExe = 8;
constexpr int DocTypeEmbedded = 9;
// One more than the last code; it must grow with each type added.
constexpr int DocTypeCount = 10;

// Commands.
constexpr UINT ID_FILE_NEW_TEXT = 32936;
constexpr UINT ID_FILE_NEW_CHOOSE = 33485;
constexpr UINT ID_OPEN_WORDPAD = 6898;
constexpr UINT ID_FILE_OPEN_EDITOR = 33456;
constexpr UINT ID_VIEW_OPTIONS = 32776;
// The three save commands are consecutive, but the matching document types are 1, 4 and 5, so a
// type cannot be had by subtracting from the command.
constexpr UINT ID_SAVE_AS_WORD6 = 33224;
constexpr UINT ID_SAVE_AS_RTF = 33225;
constexpr UINT ID_SAVE_AS_TEXT = 33226;
using ids::ID_FILE_SEND_MAIL;
constexpr UINT ID_FILE_PAGE_SETUP = 57605;
using ids::ID_FILE_PRINT;
using ids::ID_FILE_PRINT_DIRECT;
using ids::ID_FILE_PRINT_PREVIEW;
constexpr UINT ID_FONT_NAME = 818;
constexpr UINT ID_FONT_SIZE = 822;
constexpr UINT ID_OLE_INSERT_NEW = 32889;
constexpr UINT ID_OLE_EDIT_LINKS = 57857;
constexpr UINT ID_OLE_EDIT_CONVERT = 57858;
// The first of a run of ids in the MFC numbering, one for each verb of the selected object, so the
// numbers just above it are not free.
constexpr UINT ID_OLE_VERB_FIRST = 57872;
using ids::ID_FILE_NEW;
using ids::ID_FILE_OPEN;
using ids::ID_FILE_CLOSE;
using ids::ID_FILE_SAVE;
using ids::ID_FILE_SAVE_AS;
using ids::ID_APP_EXIT;
using ids::ID_APP_ABOUT;
constexpr UINT ID_HELP = 57667;
constexpr UINT ID_HELP_FINDER = 57670;
using ids::ID_TIP_OF_THE_DAY;
using ids::ID_WEBSITE;
constexpr UINT ID_STATUS_LINK = 33078;
constexpr UINT ID_STATUS_PAGE = 33582;
constexpr UINT ID_STATUS_LINE = 32917;
using ids::ID_EDIT_UNDO;
using ids::ID_EDIT_REDO;
using ids::ID_EDIT_COPY;
constexpr UINT ID_EDIT_CUT = 57635;
constexpr UINT ID_EDIT_PASTE = 57637;
constexpr UINT ID_EDIT_PASTE_SPECIAL = 57639;
constexpr UINT ID_EDIT_SELECT_ALL = 57642;
constexpr UINT ID_EDIT_FIND = 57636;
constexpr UINT ID_EDIT_REPLACE = 57641;
constexpr UINT ID_EDIT_SELECT = 33455;
constexpr UINT ID_EDIT_GOTO = 33452;
constexpr UINT ID_SELECT_OBJECTS = 33453;
constexpr UINT ID_SELECT_SIMILAR = 33454;
constexpr UINT ID_INSERT_DATE_TIME = 32783;
constexpr UINT ID_INSERT_OBJECT = 57856;
constexpr UINT ID_FORMAT_FONT = 57696;
constexpr UINT ID_FORMAT_PARAGRAPH = 32784;
constexpr UINT ID_FORMAT_PARAGRAPH_MENU = 32780;
constexpr UINT ID_FORMAT_TABS = 32785;
constexpr UINT ID_CHAR_BOLD = 32786;
constexpr UINT ID_CHAR_ITALIC = 32788;
constexpr UINT ID_CHAR_UNDERLINE = 32803;
constexpr UINT ID_CHAR_COLOR = 32789;
// The three alignment commands are not consecutive, so a range test cannot cover them.
constexpr UINT ID_PARA_LEFT = 33213;
constexpr UINT ID_PARA_CENTER = 33047;
constexpr UINT ID_PARA_RIGHT = 42805;
constexpr UINT ID_INSERT_BULLET = 32782;
using ids::ID_PAPER_COLOR;
constexpr UINT ID_COMPONENT_CAPTOR = 20004;
constexpr UINT ID_COMPONENT_PAINTER = 20005;
constexpr UINT ID_COMPONENT_EXPLORER = 6901;
constexpr UINT ID_STYLE_MENU = 32996;
using ids::ID_MAIN_BUTTON;
using ids::ID_CUSTOM_LOOK_COLOR;
// Equal to ID_BAR_TOOL, as 59392 is 0xE800. The format bar and ruler commands match their bar ids
// in the same way (0xE804 and 0xE805), so each pair must change together.
constexpr UINT ID_VIEW_TOOLBAR = 59392;
using ids::ID_VIEW_STATUS_BAR;
constexpr UINT ID_VIEW_FORMATBAR = 59396;
constexpr UINT ID_VIEW_RULER = 59397;
constexpr UINT ID_VIEW_STANDARD_TOOLBAR = 32991;
constexpr UINT ID_ADD_HANDLER_HERE = 59398;
using ids::ID_VIEW_CUSTOMIZE;
constexpr UINT ID_VIEW_FULLSCREEN = 32965;
using ids::ID_OUTPUT_NOW;
using ids::ID_OUTPUT_OPTIONS;
constexpr UINT ID_TEXT_TO_NOTE = 32306;
constexpr UINT ID_OUTPUT_PROPERTIES = 33280;
constexpr UINT ID_ONE_CLICK_DYNAMIC_WINDOW = 40007;
constexpr UINT ID_OLE_EDIT_PROPERTIES = 57860;
// The outputs tool bar's places of its two drop-down buttons.
constexpr UINT ID_OUTPUT_BUTTON = 33041;
constexpr UINT ID_WINDOW_BUTTON = 33042;

// Resources of the frame: the ribbon's image strips, its panel images, the keys, the tool bars.
constexpr UINT IDB_WORDPAD_MAIN = 26271;
constexpr UINT IDB_WORDPAD_CATEGORY = 26272;
constexpr UINT IDB_WORDPAD_EDIT_SMALL = 35;
constexpr UINT IDB_WORDPAD_EDIT_LARGE = 36;
constexpr UINT IDB_WORDPAD_PANELS = 100;
constexpr UINT IDR_WORDPAD_ACCEL = 740;
constexpr UINT IDR_FORMAT_BAR = 213;
constexpr UINT IDR_OUTPUT_BAR = 989;
constexpr UINT IDR_PASTE_MENU = 30780;
constexpr UINT IDR_SELECT_MENU = 30782;
constexpr UINT IDR_BARS_MENU = 30755;
using ids::IDR_TEXT_POPUP;
constexpr UINT IDR_OUTPUT_MENU = 15221;
constexpr UINT IDR_WINDOW_OUTPUT_MENU = 30758;

// Strings.
constexpr UINT IDS_PERCENT = 109;
constexpr UINT IDS_OUTPUT_NOW = 40000;
constexpr UINT IDS_WINDOW_OUTPUT = 184;
constexpr UINT IDS_PERCENT_FORMATTING = 107;
constexpr UINT IDS_SAVE_DIFFERENT_FORMAT = 111;
constexpr UINT IDS_RICH_DEFAULT_FONT = 117;
constexpr UINT IDS_SAVE_FORMAT_BUTTONS = 119;
constexpr UINT IDS_TEXT_DEFAULT_FONT = 123;
constexpr UINT IDS_TEXT_ONLY_WARNING = 125;
constexpr UINT IDS_SAVING = 129;
constexpr UINT IDS_FORMATTING = 136;
constexpr UINT IDS_WORD6_WARNING = 163;
constexpr UINT IDS_WORD6_BUTTONS = 165;
constexpr UINT IDS_FINISHED_SEARCHING = 816;
// Not every number between 816 and here is free: the unit table in EditorOptions.cpp loads its
// abbreviations from 827, 830, 832, 834, 836, 840 and 843.
constexpr UINT IDS_CANNOT_LOAD = 851;
constexpr UINT IDS_TOO_MANY_FILES = 854;
constexpr UINT IDS_DIRECTORY_FULL = 858;
constexpr UINT IDS_SHARING_VIOLATION = 861;
constexpr UINT IDS_OPTIONS_CAPTION = 872;
constexpr UINT IDS_WRITE_PROTECTED = 894;
constexpr UINT IDS_APP_TITLE = 57344;
constexpr UINT IDS_IDLE_PROMPT = 57345;
using ids::AFX_IDS_OPENFILE;
using ids::AFX_IDS_SAVEFILE;
using ids::AFX_IDS_SAVEFILECOPY;
using ids::AFX_IDP_FAILED_TO_OPEN_DOC;
// This run uses MFC's own numbers for its file error messages.
constexpr UINT AFX_IDP_FAILED_INVALID_PATH = 61729;
constexpr UINT AFX_IDP_FAILED_DISK_FULL = 61730;
constexpr UINT AFX_IDP_FAILED_ACCESS_READ = 61731;
constexpr UINT AFX_IDP_FAILED_ACCESS_WRITE = 61732;
constexpr UINT AFX_IDP_FAILED_IO_ERROR_READ = 61733;
constexpr UINT AFX_IDP_FAILED_IO_ERROR_WRITE = 61734;

// Option sheet pages and their controls.
constexpr UINT IDS_PAGE_TEXT = 865;
constexpr UINT IDS_PAGE_RTF = 868;
constexpr UINT IDS_PAGE_WORD6 = 870;
constexpr UINT IDS_PAGE_WRITE = 876;
constexpr UINT IDS_PAGE_EMBEDDED = 880;
constexpr UINT IDS_CUSTOMIZE = 199;
// The four buttons take 1024 to 1027, which overlaps the wrap buttons below, so the two groups
// cannot be told apart by id within one window.
constexpr int IDC_UNITS_FIRST = 1024;  // four radio buttons
constexpr int IDC_WORDSEL = 1029;
// The wrap radio buttons run downwards: 1027 no wrap, 1026 to window, 1025 to ruler.
constexpr int IDC_WRAP_NONE = 1027;
// The id is 1027 minus the wrap mode held in m_nWordWrap: mode 1 gives 1026 and mode 2 gives 1025.
constexpr int IDC_WRAP_WINDOW = 1026;
constexpr int IDC_WRAP_RULER = 1025;
// The same number as IDC_WORDSEL, so these two must not share a window either.
constexpr int IDC_BAR_FORMAT = 1029;
constexpr int IDC_BAR_RULER = 1030;
constexpr int IDC_BAR_STATUS = 1031;
constexpr int IDC_BAR_TOOL = 1028;

// Bars inside a stored layout.
constexpr UINT ID_BAR_TOOL = 0xE800;
// These values are written to the profile as the bar ids of a layout record. Changing one would
// leave layouts already stored naming a bar that no longer matches.
constexpr UINT ID_BAR_STATUS = 0xE801;
constexpr UINT ID_BAR_FORMAT = 0xE804;
constexpr UINT ID_BAR_RULER = 0xE805;

} // namespace richtext_ids
