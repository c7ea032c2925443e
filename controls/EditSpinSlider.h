#pragma once
// One edit box, one spin box and one slider of a dialog tied to a single value with a minimum
// and a maximum. The owning dialog calls DoDataExchange from its own; the first exchange links
// the three controls and sets their ranges (the whole range of a long that fits 32 bits, for the
// spin as for the slider), every exchange moves the value through the edit and refuses (with the
// range message) a typed value outside the bounds. Moving the slider or the spin writes the edit,
// which tells the dialog (0x4C8 with the edit's id).

#include "platform/base/WinTypes.h"
#include "platform/framework/DialogKit.h"

class CDataExchange;

class EditSpinSlider
{
public:
    void SetControlIds(int nEditId, int nSpinId, int nSliderId);
    // The value is not owned.
    void Bind(long* pValue, long nMin, long nMax);
    void DoDataExchange(CDataExchange* pDX);
    // Adds the three controls to a dialog's control table, beside the row before (their label):
    // the edit (at most editWidth wide, named by the label) exchanging the value, then the spin
    // (its arrows only) and the slider named after name. The ids are those set before.
    void AddRows(kit::Table& rows, const QString& name, int editWidth);

    int m_nEditId = 0;
    int m_nSpinId = 0;
    int m_nSliderId = 0;
    long* m_pValue = nullptr;
    long m_nMin = 0;
    long m_nMax = 0;
    bool m_bFirstExchange = true;
};
