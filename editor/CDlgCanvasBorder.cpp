/*
 * Asks for four border widths, one row per side, each row holding a slider, an edit field and a
 * spin box tied together by an EditSpinSlider. OnInitDialog first binds each group to its member
 * variable and control ids, then builds the rows from one table, so a side is described in a
 * single place.
 */
#include "editor/CDlgCanvasBorder.h"

#include "controls/ReflectControls.h"
#include "editor/Ids.h"
#include "platform/framework/DialogKit.h"

#include <QGridLayout>

using namespace editor_ids;

CDlgCanvasBorder::CDlgCanvasBorder(CWnd* pParent)
    : CDialog(IDD_CANVAS_BORDER, pParent), m_nTop(kDefaultBorder), m_nBottom(kDefaultBorder),
      m_nLeft(kDefaultBorder), m_nRight(kDefaultBorder)
{
}

BOOL CDlgCanvasBorder::OnInitDialog()
{
    QWidget* dlg = GetSafeHwnd();
    dlg->setWindowTitle(QStringLiteral("Border"));
    const struct
    {
        const char* name;
        EditSpinSlider* group;
        long* value;
        int slider, edit, spin;
    } sides[] = {
        {"Top", &m_top, &m_nTop, IDC_BORDER_TOP_SLIDER, IDC_BORDER_TOP_EDIT, IDC_BORDER_TOP_SPIN},
        {"Left", &m_left, &m_nLeft, IDC_BORDER_LEFT_SLIDER, IDC_BORDER_LEFT_EDIT,
         IDC_BORDER_LEFT_SPIN},
        {"Right", &m_right, &m_nRight, IDC_BORDER_RIGHT_SLIDER, IDC_BORDER_RIGHT_EDIT,
         IDC_BORDER_RIGHT_SPIN},
        {"Bottom", &m_bottom, &m_nBottom, IDC_BORDER_BOTTOM_SLIDER, IDC_BORDER_BOTTOM_EDIT,
         IDC_BORDER_BOTTOM_SPIN},
    };
    kit::Table rows;
    for (const auto& side : sides) {
        const QString name = QString::fromLatin1(side.name);
        // Copied out of the table because the exchange lambda outlives it: the table is gone when
        // OnInitDialog returns, while the pointer leads to a member of the dialog.
        EditSpinSlider* group = side.group;
        side.group->SetControlIds(side.edit, side.spin, side.slider);
        side.group->Bind(side.value, -kMaxBorder, kMaxBorder);
        rows.push_back(kit::Label(name));
        rows.push_back(kit::Custom(side.slider, [](QWidget* parent) -> QWidget* {
                           return new CReflectSlider(Qt::Horizontal, parent);
                       }, name + " slider").Beside().Width(180));
        // The edit field alone carries the exchange, and it runs the whole group, so each side is
        // exchanged once and not once per control.
        rows.push_back(kit::Custom<CReflectEdit>(side.edit, name).Beside().MaxWidth(60).Bind(
            kit::Exchange([group](CDataExchange* pDX, int) { group->DoDataExchange(pDX); })));
        rows.push_back(kit::Custom<CReflectSpin>(side.spin, name + " spin").Beside().MaxWidth(22));
    }
    rows.push_back(kit::Buttons(kit::Ok | kit::Cancel));
    kit::Build(this, std::move(rows));
    if (auto* grid = qobject_cast<QGridLayout*>(dlg->layout()))
        grid->setHorizontalSpacing(4);
    return CDialog::OnInitDialog();
}
