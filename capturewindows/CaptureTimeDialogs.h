#pragma once
// The small modal dialogs the capture inputs open while they prepare a capture: "Capture
// Extended Window" sizes a window and previews it, "Select Window" lists the top-level windows,
// "Cursor Setup" edits how the cursor is drawn into captures, "Change Hotkey" takes one hotkey,
// and "Custom Sroll" lets the user point at a window's scroll arrows. Also the two file prompts
// many parts share. User-interface thread only.

#include "options/CCursorOptions.h"
#include "controls/CDlgSkin.h"
#include "grab/CaptureScreen.h"
#include "grab/ResizeHook.h"
#include "platform/base/Ask.h"
#include "platform/framework/CDialog.h"

#include <QCursor>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class CxImage;
class QLabel;

namespace dialog_ids {
constexpr UINT IDD_CAPTURE_EXTENDED = 956;
constexpr int IDC_SIZE_LABEL = 4093;
constexpr int IDC_WIDTH = 1033;
constexpr int IDC_WIDTH_SPIN = 415;
constexpr int IDC_HEIGHT = 1031;
constexpr int IDC_HEIGHT_SPIN = 1021;
constexpr int IDC_UPDATE_PREVIEW = 17;
constexpr int IDC_PREVIEW = 1025;
constexpr UINT IDS_WINDOW_SIZE = 439; // "The selected window is %d X %d pixels."
constexpr UINT kMinWindowSize = 20;
constexpr UINT kMaxWindowSize = 20000;

constexpr UINT IDD_SELECT_WINDOW = 32364;
constexpr int IDC_WINDOW_LIST = 1001;
constexpr UINT IDS_DESCRIPTION = 775;
constexpr int kMaxListedWindows = 254;

constexpr UINT IDD_CURSOR_SETUP = 30771;
constexpr int IDC_NO_CURSOR = 1034;
constexpr int IDC_ACTUAL_CURSOR = 1031;
constexpr int IDC_CUSTOM_CURSOR = 1033;
constexpr int IDC_FILE_CURSOR = 1032;
constexpr int IDC_CURSOR_LIST = 1037;
constexpr int IDC_CURSOR_FILE = 1038;
constexpr int IDC_CURSOR_BROWSE = 1163;
constexpr UINT IDS_CURSOR_LOAD_FAILED = 790; // "Failed to load cursor"
constexpr UINT IDS_CURSOR_FILE_FILTER = 516;

constexpr UINT IDD_CHANGE_HOTKEY = 3520;
constexpr int IDC_HOTKEY = 282;

constexpr UINT IDD_CUSTOM_SCROLL = 32365;
constexpr int IDC_VERTICAL_FINDER = 1003;
constexpr int IDC_HORIZONTAL_FINDER = 1004;
constexpr int IDC_VERTICAL_X = 1005;
constexpr int IDC_HORIZONTAL_X = 1006;
constexpr int IDC_VERTICAL_Y = 1007;
constexpr int IDC_HORIZONTAL_Y = 1008;
constexpr int IDC_HIDE_WINDOW = 1070;
} // namespace dialog_ids

// "Capture Extended Window": the target is sized to the chosen width and height and previewed.
class DlgCapture : public CDialog
{
public:
    explicit DlgCapture(CWnd* pParent = nullptr);
    ~DlgCapture() override;

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;
    void OnUpdatePreview();

    // Taken by the caller after OK; none when no preview was made.
    CapturedImage TakePreview() { return std::move(m_preview); }
    // Puts the target back to where and how big it was (also done when the dialog goes).
    void ReleaseTarget() { m_hook.reset(); }

    x11::WindowId m_hWnd = 0; // the target, set before the dialog runs
    UINT m_nWidth = 0;
    UINT m_nHeight = 0;
    bool m_bSupported;
    RECT m_rcOriginal{0, 0, 0, 0};

private:
    void ShowSize();

    CapturedImage m_preview;
    std::unique_ptr<CxImage> m_previewPicture;
    std::unique_ptr<ResizeHook> m_hook;
};

// "Select Window": the titled top-level windows on the screen, with their icons.
class CDlgSelectWindow : public CDialog
{
public:
    explicit CDlgSelectWindow(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    struct Entry
    {
        x11::WindowId window;
        QString title;
        bool maximised;
        RECT client;
    };
    std::vector<Entry> m_entries;
    x11::WindowId m_hSelected = 0; // the result
};

// The standard cursors' names, in the order of the standard cursor table.
QStringList StandardCursorNames();

// "Cursor Setup" on a copy of a profile's cursor options.
class DlgCursorOptions : public CDlgSkin
{
public:
    explicit DlgCursorOptions(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void UpdateCursorState();
    void OnBrowse();

    CCursorOptions m_options;
    // The cursor the dialog shows over itself.
    QCursor m_cursor;

private:
    void ShowCursor(const x11::CursorHandle& cursor);
};

// "Change Hotkey": one key with its modifiers.
class CDlgHotKey : public CBCGPDialog
{
public:
    explicit CDlgHotKey(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    WORD m_wVirtualKeyCode = 0;
    UINT m_wModifiers = 0; // MOD_ALT, MOD_CONTROL, MOD_SHIFT
};

// "Custom Sroll": the screen points of a window's vertical and horizontal scroll arrows, picked
// by dragging a finder over them.
class CDlgCustomScroll : public CDialog
{
public:
    explicit CDlgCustomScroll(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;

    // The arrows' points; -1, -1 until picked.
    POINT m_ptVertical{-1, -1};
    POINT m_ptHorizontal{-1, -1};

    // The pick's state, shared by the dialog's handlers.
    int m_nActiveFinder = 0; // 0 none, else the finder's id
    bool m_bPicking = false;
    POINT m_ptLast[2]{{-1, -1}, {-1, -1}};

    void BeginPick(int finder);
    void MovePick(QPoint global);
    void EndPick();

private:
    QCursor m_previousCursor;
};

// Answers the window prompts of Ask with the dialogs above: Window with "Select Window",
// ExtendedWindow with "Capture Extended Window" (its preview taken at the chosen size, if any, as
// the answer's value); every other question goes to others. User-interface thread only.
PromptAnswerer WindowDialogAnswerer(PromptAnswerer others);

// The open-file and save-file prompts over a filter from the string table ("desc|pattern||").
BOOL PromptOpenFileName(UINT nFilterId, QString& path);
BOOL PromptSaveFileName(UINT nFilterId, QString& path, const QString& defaultExt);

// The Qt key of a virtual-key code and back (through the X key symbol); 0 when unknown.
int VirtualKeyToQtKey(UINT virtualKey);
UINT QtKeyToVirtualKey(int qtKey);
