#pragma once
// The page chooser of a profile sheet: a child panel with a category combo above an icon list of
// the sheet's pages. Clicking a page shows it in the sheet (message 0x62C); a double click asks
// the sheet to add the active page's object to its chain (command 17075). The combo is shown
// only when the sheet gives it categories.

#include "platform/pack/CBCGPDialog.h"

class CSheetQuorvex;
class QComboBox;
class QListWidget;

class CDlgImageList : public CBCGPDialog
{
public:
    explicit CDlgImageList(CSheetQuorvex* pSheet);

    BOOL OnInitDialog() override;
    // The sheet refills the page list from the category chosen in the combo.
    void OnCategoryChanged();

    QComboBox* GetCategoryCombo() const { return m_pCombo; }
    QListWidget* GetPageList() const { return m_pList; }

protected:
    QWidget* CreateDialogWidget(QWidget* parent) override;

private:
    CSheetQuorvex* m_pSheet;
    QComboBox* m_pCombo = nullptr;
    QListWidget* m_pList = nullptr;
};
