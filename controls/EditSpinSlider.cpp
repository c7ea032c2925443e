/*
 * Ties an edit, an optional spin and a slider to one bound number through the dialog's data
 * exchange. The ids must be set before the rows are added, and the ids and the value before the
 * first exchange. That exchange links the controls; each one then passes the value through the
 * edit, which holds the text that is validated.
 */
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

// The pointer is kept and used again at every exchange, so the value must outlive them all.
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
    // If the edit or slider is not there yet, the flag stays set and the next exchange tries
    // again.
    if (m_bFirstExchange && edit && slider) {
        if (auto* reflect = dynamic_cast<CReflectSlider*>(slider))
            reflect->SetBuddy(edit);
        edit->SetSlider(slider);
        slider->setRange(int(m_nMin), int(m_nMax));
        if (spin) {
            // The spin takes the whole range and writes its position into the edit, its buddy.
            spin->setRange(int(m_nMin), int(m_nMax));
            // Set before the connections below exist, so this first value does not run the handler
            // that writes the edit.
            spin->setValue(int(*m_pValue));
            QObject::connect(spin, &QSpinBox::valueChanged, edit, [edit](int v) {
                if (edit->text() != QString::number(v))
                    edit->setText(QString::number(v));
            });
            QObject::connect(edit, &QLineEdit::textChanged, spin, [spin](const QString& t) {
                bool ok = false;
                const int v = t.trimmed().toInt(&ok);
                if (ok && v >= spin->minimum() && v <= spin->maximum()) {
                    // Blocking the spin's signal stops it from rewriting what is being typed:
                    // "007" moves the spin to 7 but stays "007" in the edit.
                    const QSignalBlocker quiet(spin);
                    spin->setValue(v);
                }
            });
        }
        slider->setValue(int(*m_pValue));
        m_bFirstExchange = false;
    }
    int value = int(*m_pValue);
    DDX_Text(pDX, m_nEditId, value);
    DDV_MinMaxInt(pDX, value, int(m_nMin), int(m_nMax));
    // The bound value changes just when saving succeeded; a refused entry leaves the old number.
    if (pDX->m_bSaveAndValidate && !pDX->m_bFailed)
        *m_pValue = value;
}

void EditSpinSlider::AddRows(kit::Table& rows, const QString& name, int editWidth)
{
    // This row's exchange serves all three controls, so the other two rows bind none. It captures
    // this object, which must therefore outlive the rows.
    rows.push_back(kit::Custom<CReflectEdit>(m_nEditId).Beside().MaxWidth(editWidth).Bind(
        kit::Exchange([this](CDataExchange* pDX, int) { DoDataExchange(pDX); })));
    // The spin is the edit's buddy: its arrows only, so the value shows once, in the edit.
    rows.push_back(kit::Custom<CReflectSpin>(m_nSpinId, name + " spin").Beside().MaxWidth(22));
    rows.push_back(kit::Custom(m_nSliderId, [](QWidget* parent) -> QWidget* {
        return new CReflectSlider(Qt::Horizontal, parent);
    }, name + " slider").Beside());
}
