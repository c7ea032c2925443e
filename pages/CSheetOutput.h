#pragma once
// The output sheet: one page per output kind of the collection's mode (14 image, 13 text, 5
// video), page i bound to the Default output of that kind, and the chain panel listing the chosen
// outputs (the Result list). No preview, load or save. Embedded it edits the live profile's
// collection and marks the profile's document modified at every chain change.

#include "pages/ChainSheet.h"

class COutputs;

class CSheetOutput : public ChainSheet
{
    DECLARE_MESSAGE_MAP()

public:
    CSheetOutput(int look, COutputs* outputs, CWnd* pParentWnd);
    ~CSheetOutput() override;

    void BuildPages(int kind) override;
    void BindOutputs(COutputs* outputs);
    int GetPageImage(int page) override;
    int ResultToPageIndex(int chainIndex) override;
    void RefreshDescription() override;
    void ResetChain() override;
    int AddChainEntry() override;
    void RemoveChainEntry(int chainIndex) override;
    void MoveChainEntry(int from, int to) override;
    int SelectChainEntry(int chainIndex) override;
    int GetChainSize() override;
    void GetEntryName(QString& name, int chainIndex) override;

    COutputs* GetOutputs() const { return m_pOutputs; }
    int GetMode() const;
    // The page of an output kind in the collection's mode; -1 for none.
    int PageOfKind(int kind) const;

protected:
    // 0x629 from a page: the page applied its output.
    LRESULT OnOutputPageChanged(WPARAM wParam, LPARAM lParam);

private:
    COutputs* m_pOutputs = nullptr;
};
