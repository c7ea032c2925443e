#pragma once
// What the effect and output sheets share: the chain panel under the pages (the chosen chain of
// the collection), the page images of the kind's strip, the description the parent shows, and the
// steps every chain change takes. The sheets add how their collection stores the chain.

#include "pages/CSheetQuorvex.h"

#include <memory>

class CPageResult;

class ChainSheet : public CSheetQuorvex
{
public:
    // mode is the collection's kind (1 image, 2 text, 3 video): the pages of other kinds show no
    // images.
    ChainSheet(UINT nIDCaption, CWnd* pParentWnd, int look, int mode, UINT pageStripResource);
    ~ChainSheet() override;

    // The base's set-up, then the chain panel under the pages; FALSE when either fails.
    BOOL OnInitDialog() override;
    // The page chooser's double click adds the active page's object, as the panel's Add does.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CPageResult* GetChainPanel() const { return chainPanel.get(); }

protected:
    // Every change of the chain: the description follows and an embedded sheet's profile
    // document becomes modified.
    void ChainChanged();
    // Tells the parent window the description (message 0x62C, which names the sheet): the text
    // of descriptionId with its "%s" replaced by the names.
    void TellDescription(WPARAM which, UINT descriptionId, const QString& names);
    // The chain entry selected in the panel when it belongs to the page; -1 otherwise.
    int SelectedEntryOfPage(CPropertyPage* page);
    // Brings the entry's page forward (making its window when it has none) and selects the
    // entry in the panel.
    void ShowEntryPage(int page, CPropertyPage* pageObject, int chainIndex);

    std::unique_ptr<CPageResult> chainPanel;
};
