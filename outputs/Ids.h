#pragma once
// Numbers of the outputs: the output kinds stored under "Output", the list modes, the output
// command ids (which are also the string ids of their descriptions) and the other string ids.

#include "platform/base/WinTypes.h"

namespace OutputKind {
constexpr int Printer = 1;
constexpr int File = 2;
constexpr int Clipboard = 3;
constexpr int Mail = 4;
constexpr int ExternalTool = 5;
constexpr int FTP = 6;
constexpr int Wallpaper = 7;
constexpr int Window = 8;
constexpr int Window2 = 9;
constexpr int HTTP = 10;
constexpr int Word = 11;
constexpr int Excel = 12;
constexpr int PowerPoint = 13;
constexpr int Flickr = 14;
constexpr int ScreenNote = 15;
constexpr int Messenger = 16;
} // namespace OutputKind

namespace OutputMode {
constexpr int Image = 1;
constexpr int Text = 2;
constexpr int Video = 3;
} // namespace OutputMode

namespace outputids {

// Output commands; each is also the string id of "description\nshort name".
constexpr UINT ID_OUTPUT_PRINTER = 1890;
constexpr UINT ID_OUTPUT_FILE = 1891;
constexpr UINT ID_OUTPUT_MESSENGER = 1892;
constexpr UINT ID_OUTPUT_CLIPBOARD = 1893;
constexpr UINT ID_OUTPUT_MAIL = 1894;
constexpr UINT ID_OUTPUT_TOOL = 1895;
constexpr UINT ID_OUTPUT_FTP = 1896;
constexpr UINT ID_OUTPUT_WALLPAPER = 1897;
constexpr UINT ID_OUTPUT_WINDOW = 1898;
constexpr UINT ID_OUTPUT_NOTE = 1899;
constexpr UINT ID_OUTPUT_FLICKR = 1900;
constexpr UINT ID_OUTPUT_HTTP = 1901;
constexpr UINT ID_OUTPUT_ACCESSORY = 1902;
constexpr UINT ID_OUTPUT_WORD = 1903;
constexpr UINT ID_OUTPUT_ACCESS = 1904;
constexpr UINT ID_OUTPUT_EXCEL = 1905;
constexpr UINT ID_OUTPUT_OUTLOOK = 1906;
constexpr UINT ID_OUTPUT_FRONTPAGE = 1907;
constexpr UINT ID_OUTPUT_POWERPOINT = 1908;
constexpr UINT ID_OUTPUT_PAINT = 1909;
constexpr UINT ID_OUTPUT_VISIO = 1910;
constexpr UINT ID_OUTPUT_ONENOTE = 1911;
constexpr UINT ID_OUTPUT_PHOTOSHOP = 1912;
constexpr UINT ID_OUTPUT_WINDOW2 = 1913;
constexpr UINT ID_OUTPUT_MULTIPLE = 1869;

// Descriptions of the window output's selection methods.
constexpr UINT IDS_INPUT_ACTIVE_WINDOW = 1780;
constexpr UINT IDS_INPUT_DYNAMIC_WINDOW = 1801;
constexpr UINT IDS_INPUT_STATIC_WINDOW = 1802;
constexpr UINT IDS_INPUT_WINDOW_LIST = 1803;
constexpr UINT IDS_FLICKR = 1888;
constexpr UINT IDS_EXCEL = 26256;
constexpr UINT IDS_WORD = 26257;
constexpr UINT IDS_POWERPOINT = 26258;

constexpr UINT IDS_TEXT_FILE_FILTER = 519; // "Text File (*.txt)|*.txt||"
constexpr UINT IDS_OUT_OF_MEMORY = 849;
constexpr UINT IDS_NO_VALID_TOOL = 33402; // "no valid Tool. "
constexpr UINT IDS_FTP_LOGON_FAILED = 257;
constexpr UINT IDS_FTP_UPLOAD_FAILED = 258;
constexpr UINT IDS_USER_AGENT = 995;
constexpr UINT AFX_IDP_FAILED_MAPI_LOAD = 61840;
constexpr UINT AFX_IDP_INVALID_MAPI_DLL = 61841;
constexpr UINT AFX_IDP_FAILED_MAPI_SEND = 61842;
constexpr UINT IDD_FTP_PROGRESS = 32356;

} // namespace outputids
