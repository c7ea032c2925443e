/*
 * Carries pen, brush and opacity settings between GDI+ objects and the controls of a dialog. The
 * control ids are set first, then the values are loaded from a pen or bound to a variable, and
 * each DoDataExchange moves them to or from the controls. Combo selections are held as item
 * indexes and converted to style values when a pen is made. The extended pen group runs the base
 * group's steps first and then adds caps and joins.
 */
#include "controls/StyleControlGroups.h"

#include "controls/ReflectControls.h"
#include "platform/framework/CWnd.h"
#include "platform/framework/DataExchange.h"
#include "platform/pack/CButtonBrush.h"
#include "resources/StringTable.h"

using namespace Gdiplus;

namespace {

constexpr int kMinWidth = 1;
constexpr int kMaxWidth = 50;
constexpr int kArrowItems = 6;
constexpr int kFirstArrowItem = 9;

CReflectCombox* combo(CDataExchange* pDX, int nID)
{
    // An id of 0 means the dialog has no such control. A missing control or one of another class
    // also gives null.
    return nID ? dynamic_cast<CReflectCombox*>(pDX->m_pDlgWnd->GetDlgItem(nID)) : nullptr;
}

// Items of each kind: dash styles (solid ... custom), dash caps, start and end caps, joins.
int itemCount(int kind)
{
    switch (kind) {
    case CReflectCombox::DashStyles: return 6;
    case CReflectCombox::DashCaps: return 3;
    case CReflectCombox::StartCaps:
    case CReflectCombox::EndCaps: return kCapItemCount;
    default: return 4;
    }
}

// The combo draws its kind, one picture per item; its selection is exchanged as an item index.
void exchangeCombo(CDataExchange* pDX, int nID, int kind, int value, int& item)
{
    CReflectCombox* box = combo(pDX, nID);
    // Without the control the item keeps its loaded value, so that setting still reaches the
    // created pen.
    if (!box)
        return;
    if (!pDX->m_bSaveAndValidate)
        box->SetKind(kind, value);
    // The items must exist before the exchange can select one. Adding just the missing ones keeps
    // repeated exchanges from growing the list; the texts are empty because the combo draws
    // pictures.
    while (box->count() < itemCount(kind))
        box->addItem(QString());
    DDX_CBIndex(pDX, nID, item);
}

} // namespace

BrushButtonControl::BrushButtonControl() = default;
BrushButtonControl::~BrushButtonControl() = default;

void BrushButtonControl::Init(int nID)
{
    m_nID = nID;
}

void BrushButtonControl::SetBrush(const Brush* brush)
{
    // Keeps its own clone, so the caller still owns the brush passed in. The clone also covers the
    // time before the button is known.
    m_brush.reset(brush ? brush->Clone() : nullptr);
    if (m_pButton)
        m_pButton->SetBrush(brush);
}

Brush* BrushButtonControl::CloneBrush() const
{
    // Once attached, the button holds the valid brush, since the user may have changed it there.
    // The caller owns the returned clone.
    if (m_pButton)
        return m_pButton->CloneBrush();
    return m_brush ? m_brush->Clone() : nullptr;
}

void BrushButtonControl::DoDataExchange(CDataExchange* pDX)
{
    auto* button = dynamic_cast<CButtonBrush*>(pDX->m_pDlgWnd->GetDlgItem(m_nID));
    // Setup runs once per button. Later exchanges in either direction stop here, so they do not
    // overwrite the user's choice with the stored brush.
    if (!button || button == m_pButton)
        return;
    m_pButton = button;
    m_pButton->EnableAutomaticButton(LoadStringText(IDS_BRUSH_AUTOMATIC), 0);
    m_pButton->EnableOtherButton(LoadStringText(IDS_BRUSH_OTHER_COLORS));
    m_pButton->EnableFillEffectButton(LoadStringText(IDS_BRUSH_FILL_EFFECT));
    m_pButton->SetColumnsNumber(8);
    if (m_brush)
        m_pButton->SetBrush(m_brush.get());
}

void PenControlGroup::SetIDs(int nBrushId, int nEditId, int nSpinId, int nSliderId, int, int,
                             int, int nDashStyleId, int nDashCapId)
{
    m_brush.Init(nBrushId);
    m_width.SetControlIds(nEditId, nSpinId, nSliderId);
    m_nDashStyleId = nDashStyleId;
    m_nDashCapId = nDashCapId;
}

int PenControlGroup::DashCapItem(DashCap cap)
{
    // Closes the gap in the enum: flat 0 is item 0, round 2 is item 1 and triangle 3 is item 2.
    return cap == DashCapFlat ? 0 : int(cap) - 1;
}

DashCap PenControlGroup::DashCapOfItem(int item)
{
    return item <= 0 ? DashCapFlat : DashCap(item + 1);
}

void PenControlGroup::LoadFromPen(const Pen& pen)
{
    // The fraction is dropped, so a pen 2.7 wide loads as 2.
    m_nWidth = long(pen.GetWidth());
    m_width.Bind(&m_nWidth, kMinWidth, kMaxWidth);
    // GetBrush hands over a new brush, which is freed here after SetBrush has cloned it.
    std::unique_ptr<Brush> brush(pen.GetBrush());
    m_brush.SetBrush(brush.get());
    m_nDashStyle = int(pen.GetDashStyle());
    m_nDashCap = DashCapItem(pen.GetDashCap());
    m_bLoaded = true;
}

void PenControlGroup::DoDataExchange(CDataExchange* pDX)
{
    m_width.DoDataExchange(pDX);
    m_brush.DoDataExchange(pDX);
    exchangeCombo(pDX, m_nDashStyleId, CReflectCombox::DashStyles, m_nDashStyle, m_nDashStyle);
    // The combo is given the style value but exchanges the item index, and for dash caps these
    // differ: item 1 is value 2.
    exchangeCombo(pDX, m_nDashCapId, CReflectCombox::DashCaps, int(DashCapOfItem(m_nDashCap)),
                  m_nDashCap);
}

Pen* PenControlGroup::CreatePen() const
{
    std::unique_ptr<Brush> brush(m_brush.CloneBrush());
    // With no brush set the pen is solid black. The caller owns the pen.
    Pen* pen = brush ? new Pen(brush.get(), REAL(m_nWidth)) : new Pen(Color(0xFF000000), REAL(m_nWidth));
    pen->SetDashStyle(DashStyle(m_nDashStyle));
    pen->SetDashCap(DashCapOfItem(m_nDashCap));
    return pen;
}

void PenControlGroupEx::SetIDs(int nBrushId, int nEditId, int nSpinId, int nSliderId, int a,
                               int b, int c, int nDashStyleId, int nDashCapId, int nStartCapId,
                               int nEndCapId, int nJoinId)
{
    PenControlGroup::SetIDs(nBrushId, nEditId, nSpinId, nSliderId, a, b, c, nDashStyleId,
                            nDashCapId);
    m_nStartCapId = nStartCapId;
    m_nEndCapId = nEndCapId;
    m_nJoinId = nJoinId;
}

int PenControlGroupEx::CapItemOfPen(const Pen& pen, bool start)
{
    const LineCap cap = start ? pen.GetStartCap() : pen.GetEndCap();
    if (cap != LineCapCustom) {
        // A standard cap that the table does not list falls back to item 0, flat.
        const int item = CapItemFromValue(int(cap));
        return item < 0 ? 0 : item;
    }
    AdjustableArrowCap arrow;
    if ((start ? pen.GetCustomStartCap(&arrow) : pen.GetCustomEndCap(&arrow)) != Ok)
        return 0;
    for (int i = 0; i < kArrowItems; ++i) {
        std::unique_ptr<AdjustableArrowCap> known(CreateArrowLineCap(i));
        // An arrow is recognised by its height, width and fill. A filled 4 by 4 cap matches index
        // 1 and gives item 10; one that matches none of the six becomes flat. Exact comparison
        // works because the table's sizes are small whole numbers.
        if (known->GetHeight() == arrow.GetHeight() && known->GetWidth() == arrow.GetWidth() &&
            known->IsFilled() == arrow.IsFilled())
            return kFirstArrowItem + i;
    }
    return 0;
}

void PenControlGroupEx::LoadFromPen(const Pen& pen)
{
    PenControlGroup::LoadFromPen(pen);
    m_nStartCap = CapItemOfPen(pen, true);
    m_nEndCap = CapItemOfPen(pen, false);
    m_nLineJoin = int(pen.GetLineJoin());
}

void PenControlGroupEx::DoDataExchange(CDataExchange* pDX)
{
    PenControlGroup::DoDataExchange(pDX);
    exchangeCombo(pDX, m_nStartCapId, CReflectCombox::StartCaps, CapValueFromItem(m_nStartCap),
                  m_nStartCap);
    exchangeCombo(pDX, m_nEndCapId, CReflectCombox::EndCaps, CapValueFromItem(m_nEndCap),
                  m_nEndCap);
    exchangeCombo(pDX, m_nJoinId, CReflectCombox::LineJoins, m_nLineJoin, m_nLineJoin);
}

Pen* PenControlGroupEx::CreatePen() const
{
    Pen* pen = PenControlGroup::CreatePen();
    // Items become cap values again here, so item 10 gives 22 and ApplyCapValue builds the arrow
    // for index 1.
    ApplyCapValue(*pen, true, CapValueFromItem(m_nStartCap));
    ApplyCapValue(*pen, false, CapValueFromItem(m_nEndCap));
    pen->SetLineJoin(LineJoin(m_nLineJoin));
    return pen;
}

void BlendControlGroup::SetIDs(int nEditId, int nSpinId, int nSliderId)
{
    m_group.SetControlIds(nEditId, nSpinId, nSliderId);
}

void BlendControlGroup::bindAlpha(int* alpha)
{
    // The pointer is kept and written through later, so the variable must outlive the binding.
    // Null shows 255 and turns the exchange off.
    m_pAlpha = alpha;
    m_nValue = alpha ? *alpha : 255;
    m_group.Bind(&m_nValue, 0, 255);
}

void BlendControlGroup::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pAlpha)
        return;
    // Read again at each load, so a change made to the variable elsewhere shows up in the
    // controls.
    if (!pDX->m_bSaveAndValidate)
        m_nValue = *m_pAlpha;
    m_group.DoDataExchange(pDX);
    // The bound variable changes only after a successful save; a failed validation leaves the old
    // opacity.
    if (pDX->m_bSaveAndValidate && !pDX->m_bFailed)
        *m_pAlpha = int(m_nValue);
}
