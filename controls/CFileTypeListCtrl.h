#pragma once
// A report list of two columns (150 and 300 pixels wide) with full-row selection and, on request,
// a check box in every row: the Shell page's file types, the installed applications.

#include "platform/pack/CBCGPListCtrl.h"

class CFileTypeListCtrl : public CBCGPListCtrl
{
public:
    explicit CFileTypeListCtrl(QWidget* parent = nullptr);

    // Check boxes on or off, then the two columns titled from the string table.
    void InitColumns(BOOL bCheckBoxes, UINT nSecondTitleId, UINT nFirstTitleId);
    // Appends a row with its check box set or cleared; the row's index.
    int AddCheckedItem(BOOL bChecked, const QString& first, const QString& second);
    // Appends a row without touching its check box.
    int AddItem(const QString& first, const QString& second);
    void CheckAll();
    void UncheckAll();
    BOOL GetCheck(int nItem) const;
    void SetCheck(int nItem, BOOL bCheck);
    // The first selected row; -1 when none.
    int GetSelectedIndex() const;

private:
    BOOL m_bCheckBoxes = FALSE;
};
