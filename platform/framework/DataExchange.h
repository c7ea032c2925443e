#pragma once
// Dialog data exchange: moving values between a window's controls (found by id) and member
// fields, with the class library's validation messages. A failed value shows its message, gives
// the control the focus and makes UpdateData return FALSE; later exchanges of that pass are
// skipped.

#include "platform/base/WinTypes.h"

#include <QString>

#include <initializer_list>
#include <span>

class CWnd;
class QWidget;

class CDataExchange
{
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
    {
    }

    // The control of the id, remembered for the focus on failure; null when there is none.
    QWidget* PrepareCtrl(int nIDC);
    // Shows nothing itself: marks the pass as failed and focuses the last prepared control.
    void Fail();

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    BOOL m_bFailed = FALSE;
    QWidget* m_pLastCtrl = nullptr;
};

// Line edits (one line or several), spin boxes, combo boxes and labels take text.
void DDX_Text(CDataExchange* pDX, int nIDC, QString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
// Check boxes: 0 off, 1 on, 2 indeterminate.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// Combo boxes: the selected index, -1 for none.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
// Sliders and spin boxes: the position.
void DDX_Slider(CDataExchange* pDX, int nIDC, int& value);
// A group of radio buttons: the index of the ticked one in the listed order, -1 for none; loading
// an index outside the list ticks none.
void DDX_Radio(CDataExchange* pDX, std::span<const int> ids, int& value);
void DDX_Radio(CDataExchange* pDX, std::initializer_list<int> ids, int& value);

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minVal, double maxVal);
void DDV_MaxChars(CDataExchange* pDX, const QString& value, int nChars);
