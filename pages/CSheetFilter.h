#pragma once
// The effect sheet: one page per effect of the collection's mode (64 image effects, the text
// caption, the two video filters), page i bound to the Default filter of that effect, and the
// chain panel listing the chosen chain (the Result list). Embedded it edits the live profile's
// collection and marks the profile's document modified at every chain change; modal it edits a
// copy that EditCaptureFilters copies back on OK.

#include "pages/CSheetQuorvex.h"

#include <memory>

class CFilters;
class CPageResult;
#include "imaging/FCObjImage.h"

// A new page of the class the effect id selects; owned by the caller.
CPropertyPage* CreateEffectPage(int effectId);

class CSheetFilter : public CSheetQuorvex
{
    DECLARE_MESSAGE_MAP()

public:
    CSheetFilter(int look, CFilters* filters, CWnd* pParentWnd);
    ~CSheetFilter() override;

    void BuildPages(int kind) override;
    void BindFilters(CFilters* filters);
    int GetPageImage(int page) override;
    int ResultToPageIndex(int chainIndex) override;
    void RefreshDescription() override;
    void Preview() override;
    void LoadEffectFile() override;
    void SaveEffectToCategory() override;
    void ResetChain() override;
    int AddChainEntry() override;
    void RemoveChainEntry(int chainIndex) override;
    void MoveChainEntry(int from, int to) override;
    int SelectChainEntry(int chainIndex) override;
    int GetChainSize() override;
    void GetEntryName(QString& name, int chainIndex) override;
    void ShowPreviewBar() override;
    BOOL HasPreview() override { return builtKind == 1; }
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CFilters* GetFilters() const { return m_pFilters; }
    CPageResult* GetChainPanel() const { return chainPanel.get(); }
    int GetMode() const;

    std::unique_ptr<FCObjImage> previewSource;

protected:
    // 0x62A from a page: the page's filter changed.
    LRESULT OnFilterChanged(WPARAM wParam, LPARAM lParam);
    // The page of an effect id in the collection's mode; -1 for none.
    int PageOfFilterId(int id) const;
    int DefaultIndexOfPage(int page) const;
    void ChainChanged();

private:
    CFilters* m_pFilters = nullptr;
    std::unique_ptr<CPageResult> chainPanel;
};

// The picture effects preview on: "PreviewImagePath"/"File", else "test.jpg" beside the
// program. A missing file is said (3195) and then asked for; null when the user cancels.
std::unique_ptr<FCObjImage> LoadEffectPreviewImage();
