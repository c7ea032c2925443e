#pragma once
// The effect sheet: one page per effect of the collection's mode (64 image effects, the text
// caption, the two video filters), page i bound to the Default filter of that effect, and the
// chain panel listing the chosen chain (the Result list). Embedded it edits the live profile's
// collection and marks the profile's document modified at every chain change; modal it edits a
// copy that EditCaptureFilters copies back on OK.

#include "pages/ChainSheet.h"

#include <memory>

class CFilter;
class QObject;
class CFilters;
class COutputBar;
#include "imaging/FCObjImage.h"

// A new page of the class the effect id selects; owned by the caller.
CPropertyPage* CreateEffectPage(int effectId);

class CSheetFilter : public ChainSheet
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
    // Shows the preview bar, making it on first use: floating beside the sheet in the parent
    // frame, or inside a modal sheet right of the page. It previews the active page's effect.
    void ShowPreviewBar() override;
    BOOL HasPreview() override { return builtKind == 1; }
    COutputBar* GetPreviewBar() override { return previewBar.get(); }
    // The chain panel, then the preview's hooks: a page coming up is previewed, and a modal
    // image sheet shows its preview pane at once.
    BOOL OnInitDialog() override;

    CFilters* GetFilters() const { return m_pFilters; }
    int GetMode() const;

    std::unique_ptr<FCObjImage> previewSource;
    // The editor's sheet: OK runs the chain and then the active page's effect unless the chain
    // holds that effect, and the preview shows the same; a profile's sheet keeps to its chain.
    bool applyActivePage = false;
    // The active page's filter when the editor's sheet runs it after the chain; null otherwise.
    const CFilter* ActivePageEffectOutsideChain();

protected:
    // 0x62A from a page: the page's filter changed.
    LRESULT OnFilterChanged(WPARAM wParam, LPARAM lParam);
    // The page of an effect id in the collection's mode; -1 for none.
    int PageOfFilterId(int id) const;
    int DefaultIndexOfPage(int page) const;
    // A new two-pane preview bar with the preview picture as its source; null when it cannot be
    // made.
    std::unique_ptr<COutputBar> CreatePreviewBar();
    // The bar, when it is shown, previews the page's effect on a copy of its picture.
    void PreviewPage(CPropertyPage* page);
    bool IsPreviewShown() const;
    // A change of the chain; the preview follows it.
    void ChainEdited();

private:
    CFilters* m_pFilters = nullptr;
    std::unique_ptr<COutputBar> previewBar;
    std::unique_ptr<QObject> previewGuard;
};

// The picture effects preview on: "PreviewImagePath"/"File", else the program's "test.jpg"
// (beside it, or installed in share/quorvex). A missing file is said (3195) and then asked for; null when the user cancels.
std::unique_ptr<FCObjImage> LoadEffectPreviewImage();
