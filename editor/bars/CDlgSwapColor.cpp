/*
 * Builds the accuracy trio and the swap check in code and binds them to the dialog's two public
 * fields.
 */
#include "editor/bars/CDlgSwapColor.h"

#include "platform/framework/DialogKit.h"

#include <QWidget>

CDlgSwapColor::CDlgSwapColor(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CDlgSwapColor::OnInitDialog()
{
    GetSafeHwnd()->setWindowTitle(QStringLiteral("Color Substitution/Swap"));
    m_accuracy.SetControlIds(IDC_ACCURACY_EDIT, IDC_ACCURACY_SPIN, IDC_ACCURACY_SLIDER);
    m_accuracy.Bind(&m_nAccuracy, 0, kMaxAccuracy);
    kit::Table rows;
    rows.push_back(kit::Label(QStringLiteral("&Accuracy:")));
    m_accuracy.AddRows(rows, QStringLiteral("Accuracy"), 60);
    rows.back().Width(160);
    rows.push_back(kit::Check(IDC_SWAP, QStringLiteral("&Swap colors")).Span(-1).Bind(kit::Checked(m_bSwap)));
    rows.push_back(kit::Buttons(kit::Ok | kit::Cancel));
    // The controls must exist before the base OnInitDialog runs, because its data exchange loads
    // the bound values into them.
    kit::Build(this, std::move(rows));
    return CDialog::OnInitDialog();
}
