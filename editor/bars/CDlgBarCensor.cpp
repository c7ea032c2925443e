/*
 * Offers one size setting for the censor tools, either block size or blur radius. Both control
 * groups are always built, and UpdateControls shows the one that fits the owner tool.
 */
#include "editor/bars/CDlgBarCensor.h"

#include "controls/ToolKinds.h"
#include "drawing/DrawStyles.h"
#include "editor/bars/Ids.h"

using namespace bar_ids;

namespace {

constexpr long kMaxBlock = 64;
constexpr long kMaxRadius = 32;

} // namespace

CDlgBarCensor::CDlgBarCensor(CDrawView* pView) : CDlgBarSkin(pView)
{
    m_nTemplateId = IDD_BAR_CENSOR;
    // Block sizes run from 2 to 64 and radii from 1 to 32. Each group gets a function and not a
    // fixed pointer, so the address of the value is looked up through Settings() when it is
    // needed.
    m_block.Init(IDC_CENSOR_BLOCK_EDIT, IDC_CENSOR_BLOCK_SPIN, IDC_CENSOR_BLOCK_SLIDER, 2, kMaxBlock,
                 [this] { return &Settings().Censor.BlockSize; });
    m_radius.Init(IDC_CENSOR_RADIUS_EDIT, IDC_CENSOR_RADIUS_SPIN, IDC_CENSOR_RADIUS_SLIDER, 1,
                  kMaxRadius, [this] { return &Settings().Censor.BlurRadius; });
}

kit::Table CDlgBarCensor::Controls()
{
    kit::Table rows;
    m_block.AddRows(rows, QStringLiteral("&Block Size:"), IDC_CENSOR_BLOCK_LABEL);
    m_radius.AddRows(rows, QStringLiteral("&Radius:"), IDC_CENSOR_RADIUS_LABEL);
    rows.push_back(kit::Stretch());
    return rows;
}

BOOL CDlgBarCensor::InitControls()
{
    // The stored values go into the controls first; if that fails, the bar reports failure and
    // visibility is left alone.
    if (!UpdateData(FALSE))
        return FALSE;
    UpdateControls();
    return TRUE;
}

void CDlgBarCensor::UpdateControls()
{
    // The tool's own size only: a block for pixelate, a radius for blur.
    const bool blur = OwnerToolKind() == ToolKindNumber(ToolKind::Blur);
    m_block.Show(this, !blur);
    // The label is switched separately from its edit, spin and slider, so the two calls must use
    // the same condition.
    ShowControl(IDC_CENSOR_BLOCK_LABEL, !blur);
    m_radius.Show(this, blur);
    ShowControl(IDC_CENSOR_RADIUS_LABEL, blur);
}
