/*
 * Builds one edit, spin box and slider group bound straight to m_nValue, so no exchange code is
 * needed here; the caption's string id is kept until OnInitDialog, when there is a window to
 * title.
 */
#include "pages/CDlgWidth.h"

#include "platform/framework/DialogKit.h"
#include "resources/StringTable.h"

#include <QWidget>

CDlgWidth::CDlgWidth(UINT nCaptionId, CWnd* pParent)
    : CBCGPDialog(IDD, pParent), m_nCaptionId(nCaptionId)
{
}

BOOL CDlgWidth::OnInitDialog()
{
    GetSafeHwnd()->setWindowTitle(LoadStringText(m_nCaptionId));
    m_width.SetControlIds(IDC_WIDTH_EDIT, IDC_WIDTH_SPIN, IDC_WIDTH_SLIDER);
    m_width.Bind(&m_nValue, kMin, kMax);
    kit::Table table;
    table.push_back(kit::Label(QStringLiteral("&Width:")));
    m_width.AddRows(table, QStringLiteral("Width"), 60);
    // Must directly follow AddRows, because back() means the last row it appended.
    table.back().Width(160);
    table.push_back(kit::Buttons(kit::Ok | kit::Cancel));
    kit::Build(this, std::move(table));
    return CBCGPDialog::OnInitDialog();
}
