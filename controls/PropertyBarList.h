#pragma once
// The tool property bars of a draw view: one bar per dialog id, made on first use by the
// program's bar maker (ControlsServices), shown in the view's bar host. Without a host (or when
// the maker makes no bar for the id) a tool has no bar and works with the stored tool settings.

#include "platform/framework/CWnd.h"
#include "resources/Ids.h"

#include <functional>
#include <map>
#include <memory>

class CDrawView;

// Message to the bar host and the top-level frame: a tool's bar was shown (wParam the bar,
// lParam the view's tool kind).
using ids::WM_PROPERTY_BAR_SHOWN;
// A drawing bar's settings changed (posted to its owner view): wParam the style family
// (STYLE_FAMILY_*), whose current style restyles the selected object of that family.
constexpr UINT WM_TOOL_STYLE_CHANGED = 0x622;
// The selection bar's commands to its owner view (posted): wParam 0 commits the floating shape,
// 1 crops to the selection.
constexpr UINT WM_SELECTION_BAR_COMMAND = 0x800;
// The view tells the shown bar where the cursor is (sent at every move over the picture):
// wParam the colour under it (COLORREF; the current layer's pixel in the editor, 0 outside it),
// lParam the image point, x in the low 16 bits and y in the high 16 bits (each signed).
constexpr UINT WM_CURSOR_INFO = 0x619;
// A file chosen in the category list, for the shown bar's file field (sent by the frame through
// the active view): wParam the path (const QString*).
constexpr UINT WM_CATEGORY_FILE_CHOSEN = 0x938C;
// Control-bar style of the bars: aligned left, right border, fly-by status, tool tips.
constexpr DWORD kPropertyBarStyle = 0x1430;
// A host that keeps out of the cursor's way (the capture overlay's floating bar) sets this widget
// property: the selection and colour bars are then made in their compact forms.
constexpr const char* kCompactBarsProperty = "qvCompactBars";

// Dialog ids of the tool property bars.
constexpr UINT IDD_BAR_LINE = 32254;
constexpr UINT IDD_BAR_PEN = 32258;
constexpr UINT IDD_BAR_STAMP = 32261;
constexpr UINT IDD_BAR_FILL = 32262;
constexpr UINT IDD_BAR_SHAPE = 32264;
constexpr UINT IDD_BAR_CLIP = 32268;
constexpr UINT IDD_BAR_TEXT = 32269;
constexpr UINT IDD_BAR_PAN = 32270;
constexpr UINT IDD_BAR_SELECTION = 32274;
constexpr UINT IDD_BAR_SELECTION_COMPACT = 32340;
constexpr UINT IDD_BAR_ZOOM = 32337;
constexpr UINT IDD_BAR_GETCOLOR = 31022;
constexpr UINT IDD_BAR_GETCOLOR_COMPACT = 32363;
constexpr UINT IDD_BAR_TRANSPARENCY = 1339;
constexpr UINT IDD_BAR_CENSOR = 32295; // the pixelate and blur tools

// What the view and its tools ask of a tool property bar; the bars themselves derive from it.
class CToolDialogBar : public CWnd
{
public:
    explicit CToolDialogBar(CDrawView* pView) : m_pOwnerView(pView) {}

    // Makes the bar's window inside the host; false when it cannot be made.
    virtual BOOL CreateBar(CWnd* pHost, UINT nTemplateId, DWORD dwStyle, UINT nID) = 0;
    virtual void SetOwnerView(CDrawView* pView) { m_pOwnerView = pView; }
    CDrawView* GetOwnerView() const { return m_pOwnerView; }
    // Shows the settings in the controls.
    virtual void UpdateControls() {}
    virtual void ShowBar(bool bShow);
    // The usage hint (a string id) the selection bar shows.
    virtual void SetHint(UINT nStringId) { m_nHint = nStringId; }
    UINT GetHint() const { return m_nHint; }
    // The size of the box being drawn (the selection bar shows it).
    virtual void ShowBoxSize(int cx, int cy) {}
    // The pan bar's mode: 0 scrolls the view, 1 and 2 post the movement.
    virtual int GetPanMode() const { return 0; }
    // A colour the eyedropper picked (a COLORREF) for the bar's colour list; the flags are the
    // list's two insertion modes (Shift alone, and Shift).
    virtual void AddColor(COLORREF cr, BOOL bFlag1, BOOL bFlag2) {}
    // The colour bar adds a colour picked on the frozen screen to its list (with the Shift state).
    virtual void AddPickedColor(COLORREF colour, bool bShift) {}

protected:
    CDrawView* m_pOwnerView;
    UINT m_nHint = 0;
};

class PropertyBarList
{
public:
    PropertyBarList() = default;
    ~PropertyBarList() { DestroyBars(); }
    PropertyBarList(const PropertyBarList&) = delete;
    PropertyBarList& operator=(const PropertyBarList&) = delete;

    // Shows the bar of the id in the owner's host, making it on first use; none without a host,
    // when the program makes no bar for the id, or when its window cannot be made.
    CToolDialogBar* ShowBar(UINT nID);
    // A new owner view: every bar follows it and shows its settings again.
    void AttachView(CDrawView* pView);
    void DestroyBars();

    CDrawView* GetOwnerView() const { return m_pOwnerView; }
    CToolDialogBar* GetCurrentBar() const { return m_pCurrentBar; }
    CToolDialogBar* FindBar(UINT nID) const;
    int GetBarCount() const { return int(m_Bars.size()); }

private:
    void Announce(CToolDialogBar* pBar, CWnd* pHost);

    std::map<UINT, std::unique_ptr<CToolDialogBar>> m_Bars;
    CToolDialogBar* m_pCurrentBar = nullptr;
    CDrawView* m_pOwnerView = nullptr;
};
