/*
 * Edits a shadow through four groups of edit, spin box and slider, each bound to a long of its own
 * instead of to the shadow's fields. OnInitDialog copies the fields of m_shadow into those longs
 * and builds the rows from one table. DoDataExchange copies them back after a save that succeeded.
 * Because the fields are read only in OnInitDialog, m_shadow has to be filled before the dialog
 * opens.
 */
#include "pages/CDlgObjectShadow.h"

#include "controls/ReflectControls.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/DialogKit.h"

#include <QWidget>

namespace {

constexpr long kOffsetRange = 100;
constexpr long kMaxBlur = 10;
constexpr long kMaxOpacity = 100;

} // namespace

CDlgObjectShadow::CDlgObjectShadow(CWnd* pParent) : CBCGPDialog(IDD, pParent) {}

BOOL CDlgObjectShadow::OnInitDialog()
{
    QWidget* dlg = GetSafeHwnd();
    dlg->setWindowTitle(QStringLiteral("Object Shadow"));
    const struct
    {
        const char* caption;
        Trio* trio;
        long low, high;
        int edit, spin, slider;
    } rows[] = {
        {"Offset &X:", &m_x, -kOffsetRange, kOffsetRange, IDC_OFFSET_X_EDIT, IDC_OFFSET_X_SPIN,
         IDC_OFFSET_X_SLIDER},
        {"Offset &Y:", &m_y, -kOffsetRange, kOffsetRange, IDC_OFFSET_Y_EDIT, IDC_OFFSET_Y_SPIN,
         IDC_OFFSET_Y_SLIDER},
        {"&Blur:", &m_blur, 0, kMaxBlur, IDC_BLUR_EDIT, IDC_BLUR_SPIN, IDC_BLUR_SLIDER},
        {"&Opacity:", &m_opacity, 0, kMaxOpacity, IDC_OPACITY_EDIT, IDC_OPACITY_SPIN,
         IDC_OPACITY_SLIDER},
    };
    m_x.value = m_shadow.xShadow;
    m_y.value = m_shadow.yShadow;
    m_blur.value = m_shadow.SmoothDepth;
    m_opacity.value = m_shadow.ShadowBlend.Alpha;
    kit::Table table;
    for (const auto& row : rows) {
        row.trio->group.SetControlIds(row.edit, row.spin, row.slider);
        row.trio->group.Bind(&row.trio->value, row.low, row.high);
        table.push_back(kit::Label(QString::fromLatin1(row.caption)));
        // chopped(1) cuts the last character of the caption to get the controls' name, so a
        // caption added to rows has to end in a colon as these do.
        row.trio->group.AddRows(table, kit::PlainCaption(QString::fromLatin1(row.caption)).chopped(1),
                                60);
        // back() is the last row that AddRows appended, so the width must be set before anything
        // else is pushed.
        table.back().Width(160);
    }
    table.push_back(kit::Buttons(kit::Ok | kit::Cancel));
    kit::Build(this, std::move(table));
    return CBCGPDialog::OnInitDialog();
}

void CDlgObjectShadow::DoDataExchange(CDataExchange* pDX)
{
    CBCGPDialog::DoDataExchange(pDX);
    // The base class has to run first, since its exchange is what can set m_bFailed. After a
    // failed save m_shadow keeps all its earlier values, not a mixture of old and new ones.
    if (!pDX->m_bSaveAndValidate || pDX->m_bFailed)
        return;
    m_shadow.xShadow = int(m_x.value);
    m_shadow.yShadow = int(m_y.value);
    m_shadow.SmoothDepth = int(m_blur.value);
    m_shadow.ShadowBlend.Alpha = int(m_opacity.value);
}
