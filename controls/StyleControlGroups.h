#pragma once
// The control groups the tool bars and pages edit drawing styles with: a brush button, a pen
// group (width, brush, dash style and dash cap; the extended one adds start cap, end cap and
// line join) and an opacity group. Each is given its dialog's control ids, exchanges with those
// controls in the dialog's data exchange, and builds the pen the bar stores.
//
// Item to pen value: dash style item = DashStyle; dash cap item 0 -> flat, i -> i + 1 (1 round,
// 2 triangle); cap items as CapValueFromItem (0-3 the plain caps, 4-8 the anchors 16-20, 9-14
// the arrows); line join item = LineJoin.

#include "controls/EditSpinSlider.h"
#include "platform/gdiplus/GdiplusBrush.h"
#include "platform/gdiplus/GdiplusPen.h"

#include <memory>

class CButtonBrush;
class CDataExchange;

constexpr UINT IDS_BRUSH_AUTOMATIC = 15260;   // "Automatic"
constexpr UINT IDS_BRUSH_OTHER_COLORS = 15261; // "Other Colors"
constexpr UINT IDS_BRUSH_FILL_EFFECT = 791;    // "Fill Effect"

class BrushButtonControl
{
public:
    BrushButtonControl();
    ~BrushButtonControl();

    void Init(int nID);
    // Shows a copy of the brush (before the first exchange it is kept for it).
    void SetBrush(const Gdiplus::Brush* brush);
    // A new clone of the shown brush, owned by the caller; null for none.
    Gdiplus::Brush* CloneBrush() const;
    // Finds the button among the dialog's controls and sets it up.
    void DoDataExchange(CDataExchange* pDX);

    int m_nID = 0;
    int m_nAlpha = 255;

private:
    CButtonBrush* m_pButton = nullptr;
    std::unique_ptr<Gdiplus::Brush> m_brush;
};

class PenControlGroup
{
public:
    virtual ~PenControlGroup() = default;

    void SetIDs(int nBrushId, int nEditId, int nSpinId, int nSliderId, int, int, int,
                int nDashStyleId, int nDashCapId);
    virtual void LoadFromPen(const Gdiplus::Pen& pen);
    virtual void DoDataExchange(CDataExchange* pDX);
    // A new pen, owned by the caller.
    virtual Gdiplus::Pen* CreatePen() const;

    // The item that shows a dash cap, and the dash cap of an item.
    static int DashCapItem(Gdiplus::DashCap cap);
    static Gdiplus::DashCap DashCapOfItem(int item);

    long m_nWidth = 1;
    int m_nDashStyle = 0; // selected items
    int m_nDashCap = 0;
    EditSpinSlider m_width;
    BrushButtonControl m_brush;

protected:
    int m_nDashStyleId = 0;
    int m_nDashCapId = 0;
    bool m_bLoaded = false;
};

class PenControlGroupEx : public PenControlGroup
{
public:
    void SetIDs(int nBrushId, int nEditId, int nSpinId, int nSliderId, int a, int b, int c,
                int nDashStyleId, int nDashCapId, int nStartCapId, int nEndCapId, int nJoinId);
    void LoadFromPen(const Gdiplus::Pen& pen) override;
    void DoDataExchange(CDataExchange* pDX) override;
    Gdiplus::Pen* CreatePen() const override;

    // The cap item of a pen's start (or end): a plain or anchor cap's, an arrow's by its size
    // and fill; any other custom cap shows as flat.
    static int CapItemOfPen(const Gdiplus::Pen& pen, bool start);

    int m_nStartCap = 0;
    int m_nEndCap = 0;
    int m_nLineJoin = 0;

private:
    int m_nStartCapId = 0;
    int m_nEndCapId = 0;
    int m_nJoinId = 0;
};

// The opacity of a blend record: edits its Alpha (0..255) and nothing else.
class BlendControlGroup
{
public:
    void SetIDs(int nEditId, int nSpinId, int nSliderId);
    // Any record with an int Alpha.
    template <class Blend>
    void Bind(Blend& blend)
    {
        bindAlpha(&blend.Alpha);
    }
    void DoDataExchange(CDataExchange* pDX);

private:
    void bindAlpha(int* alpha);

    EditSpinSlider m_group;
    int* m_pAlpha = nullptr;
    long m_nValue = 255;
};
