/*
 * Gives a dialog its place in a property sheet: texts come from string ids, and the sheet drives
 * the data exchange by calling OnSetActive on showing, OnKillActive on leaving and OnApply on
 * accepting.
 */
#include "platform/framework/CPropertyPage.h"

#include "platform/framework/CPropertySheet.h"
#include "resources/StringTable.h"

#include <QWidget>

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate)
{
    if (nIDCaption)
        m_strCaption = LoadStringText(nIDCaption);
}

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption, UINT nIDHeaderTitle, UINT nIDHeaderSubTitle)
    : CPropertyPage(nIDTemplate, nIDCaption)
{
    if (nIDHeaderTitle)
        m_strHeaderTitle = LoadStringText(nIDHeaderTitle);
    if (nIDHeaderSubTitle)
        m_strHeaderSubTitle = LoadStringText(nIDHeaderSubTitle);
}

CPropertyPage::~CPropertyPage()
{
    if (m_pSheet)
        m_pSheet->forgetPage(this);
}

QWidget* CPropertyPage::CreateDialogWidget(QWidget* parent)
{
    return new QWidget(parent);
}

BOOL CPropertyPage::OnSetActive()
{
    // Only later showings refill the controls; the first leaves them as creation set them up.
    if (m_bFirstSetActive)
        m_bFirstSetActive = FALSE;
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive()
{
    return UpdateData(TRUE);
}

BOOL CPropertyPage::OnApply()
{
    // A page may override OnOK alone and still take part in Apply.
    OnOK();
    return TRUE;
}

void CPropertyPage::SetModified(BOOL bChanged)
{
    if (m_pSheet)
        m_pSheet->EnableApply(bChanged);
}
