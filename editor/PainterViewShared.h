#pragma once
// What the image editor's view files share: command ids, the zoom steps, the settings keys of the
// view, the colours of the checkerboard and the grid, and small conversions. Included by the view's
// own files only.

#include "canvas/ZoomScale.h"
#include "drawing/CObj.h"
#include "drawing/DrawStyles.h"
#include "editor/Ids.h"
#include "platform/base/Ask.h"
#include "platform/framework/Prompts.h"
#include "platform/framework/WindowMessages.h"
#include "platform/registry/AppProfile.h"
#include "resources/StringTable.h"

#include <QColor>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

using namespace editor_ids;

constexpr UINT ID_ZOOM_IN = 15255;
constexpr UINT ID_ZOOM_OUT = 15256;
constexpr UINT ID_ZOOM_FIT = 15258;
constexpr UINT ID_SWAP_COLOR = 33464;
constexpr UINT ID_ZOOM_ACTUAL = 15259;
constexpr UINT ID_ZOOM_TO = 15257;
constexpr UINT ID_ZOOM_TO_2 = 59144;

constexpr int kZoomMax = 100;
constexpr int kZoomMin = -100;
// The zoom steps the zoom commands, the wheel and the slider go through, as zoom scales:
// 12.5, 25, 33, 50, 67, 100, 150, 200, 300, 400 and 800 %.
constexpr int kZoomSteps[] = {-8, -4, -3, -2, zoomscale::FromRatio(2, 3), 1,
                              zoomscale::FromRatio(3, 2), 2, 3, 4, 8};
constexpr int kZoomStepCount = int(std::size(kZoomSteps));
// A wheel turn without Ctrl scrolls by this many pixels a notch.
constexpr int kWheelScroll = 60;

constexpr int kRedrawTimer = 12;
constexpr UINT kRedrawPeriod = 1000;

// Settings of the view.
constexpr const char* kSettings = "Settings";
constexpr const char* kGrid = "Grid";
constexpr const char* kHandles = "Handles";
constexpr const char* kBackgroundValue = "Background";
constexpr const char* kShadow = "Shadow";
constexpr const char* kEffect = "Effect";
constexpr const char* kDocProperty = "doc property";
// The image editor's own value: its paper must not become the text editor's.
constexpr const char* kPaper = "painter paper";
constexpr COLORREF kDefaultPaper = 0x808080;

// The selection shapes' colour as the one value the document takes. The colour's four bytes sit
// at any offset in the style, so they are copied rather than read in place.
inline DWORD SelectColourOf(const ObjSelectStyle& style)
{
    static_assert(sizeof(style.SelectColor) == sizeof(DWORD));
    DWORD colour = 0;
    std::memcpy(&colour, &style.SelectColor, sizeof colour);
    return colour;
}

// The checkerboard under transparent pixels.
constexpr int kCheckerCell = 32;
constexpr QRgb kCheckerWhite = 0xFFFFFFFF;
constexpr QRgb kCheckerPink = 0xFFFF80C0; // RGB(255, 128, 192)

// The grid's pattern: alternating white and navy pixels.
constexpr QRgb kGridWhite = 0xFFFFFFFF;
constexpr QRgb kGridNavy = 0xFF000080;

// Messages the view shows.
constexpr UINT IDS_NEED_IMAGE_FILE = 261;

// Commands the view posts to the top-level frame.
constexpr UINT ID_CANCEL_CAPTURE = 6842;

inline int ReadSetting(const char* section, const char* entry, int def)
{
    return int(appprofile::GetProfileInt(QString::fromLatin1(section), QString::fromLatin1(entry),
                                         def));
}

inline void WriteSetting(const char* section, const char* entry, int value)
{
    appprofile::WriteProfileInt(QString::fromLatin1(section), QString::fromLatin1(entry), value);
}

inline QColor FromColorref(COLORREF c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

inline std::filesystem::path FilePath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

inline bool IsEmptyBox(const RECT& rc)
{
    return rc.right <= rc.left || rc.bottom <= rc.top;
}

inline RECT BoundsOf(const CObj& obj)
{
    RECT rc{0, 0, 0, 0};
    obj.GetBoundingRect(&rc);
    return RECT{std::min(rc.left, rc.right), std::min(rc.top, rc.bottom),
                std::max(rc.left, rc.right), std::max(rc.top, rc.bottom)};
}

inline POINT UnpackPoint(WPARAM w)
{
    return POINT{short(LOWORD(DWORD(w))), short(HIWORD(DWORD(w)))};
}

// Four bytes red, green, blue, alpha from the low byte up, in pixel order.
inline RGBQUAD GradientColour(DWORD c)
{
    return RGBQUAD{BYTE(c >> 16), BYTE(c >> 8), BYTE(c), BYTE(c >> 24)};
}

// A COLORREF as an opaque GDI+ colour.
inline Gdiplus::Color OpaqueColour(DWORD cr)
{
    return Gdiplus::Color(BYTE(cr), BYTE(cr >> 8), BYTE(cr >> 16));
}

inline void ShowMessage(UINT id)
{
    AfxMessageBox(LoadStringText(id), MB_OK | MB_ICONWARNING);
}

// The message with its "%s" replaced, also by an empty text.
inline void ShowMessage(UINT id, const QString& arg)
{
    AfxMessageBox(LoadStringText(id).replace(QStringLiteral("%s"), arg), MB_OK | MB_ICONWARNING);
}

} // namespace
