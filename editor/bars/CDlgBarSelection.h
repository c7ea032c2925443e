#pragma once
// The bars that show where the cursor is, the colour under it, a magnifier and the current
// tool's hint: the selection bar (picks the selection tool, how a new selection combines with the
// old one, the magic wand's tolerance, the shape file, the outline colour; crop and commit), the
// colour picker's bar (a list of colour pairs filled by the eyedropper), the pan bar and the
// zoom bar. In a host that asks for compact bars the selection and colour bars show only the
// read-outs and, for the colour bar, the list.
//
// 0x619 brings the cursor: wParam the colour (COLORREF), lParam the point packed as two 16-bit
// numbers, x low.

#include "editor/bars/CDlgBarSkin.h"

class CColorListCtrl;
struct ObjSelectStyle;

class CDlgBarSelection : public CDlgBarSkin
{
public:
    CDlgBarSelection(CDrawView* pView, bool bCompact);
    void UpdateControls() override;
    void SetHint(UINT nStringId) override;
    // The hint as the owner view words it.
    QString HintText(UINT nStringId) const;
    void ShowBoxSize(int cx, int cy) override;
    // Shows the cursor's image point and the colour under it.
    virtual void ShowInfo(int x, int y, COLORREF color);
    COLORREF GetShownColor() const { return m_crShown; }

protected:
    kit::Table Controls() override;
    BOOL InitControls() override;
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnControlCommand(int nID) override;
    void OnEditChanged(int nID) override { UpdateControls(); }

    // The hint, position and colour read-outs with the magnifier.
    void ReadoutRows(kit::Table& rows, bool bColorPrefix);
    bool IsCompact() const { return m_bCompact; }

private:
    ObjSelectStyle& Style() const;
    void OnToolRadio();
    void OnCombine();

    bool m_bCompact;
    bool m_bColorPrefix = true;
    COLORREF m_crShown = 0;
    BarTrio m_tolerance;
    BarFilePreview m_preview;
};

// The eyedropper's bar: its picks fill the colour list, which can be written in another text
// format, copied, edited, and used to replace colours of the current layer ("Swap Colors...").
class CDlgBarGetColor : public CDlgBarSelection
{
public:
    CDlgBarGetColor(CDrawView* pView, bool bCompact);
    void AddColor(COLORREF cr, BOOL bFlag1, BOOL bFlag2) override;
    void AddPickedColor(COLORREF colour, bool bShift) override;
    CColorListCtrl* GetList() const;

protected:
    kit::Table Controls() override;
    BOOL InitControls() override;
    void OnControlCommand(int nID) override;

private:
    void OnRemove();
    void OnCopy();
    void OnSwap();
};

// The pan tool's bar: the read-outs only (its move modes are hidden; it always scrolls).
class CDlgBarPan : public CDlgBarSelection
{
public:
    explicit CDlgBarPan(CDrawView* pView);

protected:
    kit::Table Controls() override;
    BOOL InitControls() override;
};

// The zoom tool's bar: the read-outs, whose hint shows only in a floating host.
class CDlgBarZoom : public CDlgBarSelection
{
public:
    explicit CDlgBarZoom(CDrawView* pView);
    void ShowInfo(int x, int y, COLORREF color) override;

protected:
    kit::Table Controls() override;
    BOOL InitControls() override;
};
