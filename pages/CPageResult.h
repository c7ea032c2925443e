#pragma once
// The chain panel of the effect and output sheets: the chosen chain as an icon list (item i is
// chain entry i, its data the entry's page) beside the buttons that add the active page's object,
// remove, move, reset, and, in an image effect sheet only, preview, load and save. Every button
// calls its sheet (the panel's parent) and keeps the list in step with the chain.

#include "platform/pack/CBCGPDialog.h"

class CSheetQuorvex;
class QListWidget;
class QToolButton;

class CPageResult : public CBCGPDialog
{
public:
    explicit CPageResult(CSheetQuorvex* sheet);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void OnAdd();
    void OnRemove();
    void OnMoveUp();
    void OnMoveDown();
    void OnReset();
    void OnClickChain(int item);

    // Fills the list from the sheet's chain again (after the chain changed behind the panel).
    void Refill();

    QListWidget* GetChainList() const { return m_pList; }
    QToolButton* GetButton(int id) const;

protected:
    QWidget* CreateDialogWidget(QWidget* parent) override;

private:
    void Move(int step);

    CSheetQuorvex* m_pSheet;
    QListWidget* m_pList = nullptr;
};

class CBCGPPropertySheet;

// Puts the panel under the sheet's pages and page list, across the sheet.
void PlaceChainPanel(CBCGPPropertySheet* sheet, QWidget* panel);
// An embedded sheet edits the shown profile: its document becomes modified.
void MarkSheetDocumentModified(CBCGPPropertySheet* sheet);

// Selects the item at index (deselecting the others); the index selected before, -1 for none.
int SelectListCtrlItem(QListWidget* list, int index);
