#include "controls/EditSpinSlider.h"

#include "controls/ReflectControls.h"
#include "platform/framework/CWnd.h"
#include "platform/framework/DataExchange.h"

void EditSpinSlider::SetControlIds(int nEditId, int nSpinId, int nSliderId)
{
    m_nEditId = nEditId;
    m_nSpinId = nSpinId;
    m_nSliderId = nSliderId;
}

void EditSpinSlider::Bind(long* pValue, long nMin, long nMax)
{
    m_pValue = pValue;
    m_nMin = nMin;
    m_nMax = nMax;
}

void EditSpinSlider::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pValue)
        return;
    CWnd* dlg = pDX->m_pDlgWnd;
    auto* spin = dynamic_cast<QSpinBox*>(dlg->GetDlgItem(m_nSpinId));
    auto* edit = dynamic_cast<CReflectEdit*>(dlg->GetDlgItem(m_nEditId));
    auto* slider = dynamic_cast<QSlider*>(dlg->GetDlgItem(m_nSliderId));
    if (m_bFirstExchange && edit && slider) {
        if (auto* reflect = dynamic_cast<CReflectSlider*>(slider))
            reflect->SetBuddy(edit);
        edit->SetSlider(slider);
        slider->setRange(int(m_nMin), int(m_nMax));
        if (spin) {
            // The spin holds 16 bits, as the system's spin control does.
            spin->setRange(int(m_nMin), int(m_nMax));
            spin->setValue(int(short(*m_pValue & 0xFFFF)));
        }
        slider->setValue(int(*m_pValue));
        m_bFirstExchange = false;
    }
    int value = int(*m_pValue);
    DDX_Text(pDX, m_nEditId, value);
    DDV_MinMaxInt(pDX, value, int(m_nMin), int(m_nMax));
    if (pDX->m_bSaveAndValidate && !pDX->m_bFailed)
        *m_pValue = value;
}
