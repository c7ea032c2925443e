#pragma once
// The image editor's sheet of one effect. Its page edits a filter of the effect; the preview is
// the document itself. The sheet keeps one step of its own on the picture: each change of the
// page takes that step back and runs the effect afresh, Cancel takes it back, OK hands it to the
// document as its newest undo step. The sheet never undoes a step it did not make, so the undo
// level (even 0) and the user's earlier steps do not matter to it.

#include "platform/pack/CBCGPPropertySheet.h"

#include <memory>

class CPageFilter;
class FCCmdArtPrider;
class FCInterface_PixelProcess;
class FCObjCanvas;
class QTimer;

// Why an effect may not run on a selection: a string id (a shadow, a frame that grows the
// picture), or 0.
UINT EffectRefusalOnSelection(const FCInterface_PixelProcess& processor);
// Why an effect may not run on a picture of width x height at that depth: IDS_SIZE_TOO_BIG when
// it would make a picture larger than the program holds, or 0. The size becomes the one the
// effect leaves.
UINT EffectRefusalForSize(const FCInterface_PixelProcess& processor, int& width, int& height,
                          int colorBits);

class CFilterSheet : public CBCGPPropertySheet
{
    DECLARE_MESSAGE_MAP()

public:
    // The document the sheet previews on.
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual FCObjCanvas& GetPreviewCanvas() = 0;
        // The current layer's pixels changed: the views show them again.
        virtual void PreviewChanged() = 0;
        // The step has run already and becomes the document's newest undo step.
        virtual void KeepStep(std::unique_ptr<FCCmdArtPrider> step) = 0;
    };

    CFilterSheet(Owner* owner, UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    // A step still held is taken back.
    ~CFilterSheet() override;

    // Opens where the sheet was left and previews the page; a refused first preview ends the
    // sheet with IDABORT before it shows. IDOK leaves the kept step on the document.
    INT_PTR DoModal() override;
    BOOL Create(CWnd* pParentWnd = nullptr) override;
    // The window's place is remembered for the next opening.
    BOOL DestroyWindow() override;

    // Whether the sheet holds a step on the picture now.
    bool HasPreviewStep() const { return m_step != nullptr; }
    // How many times the effect ran on the picture while the sheet was open.
    int GetPreviewRuns() const { return m_nRuns; }

    Owner* ownerView;
    BOOL firstPreview = TRUE;

protected:
    // 0x62A from the page: refusals are answered at once; the preview follows from the event
    // loop, so that a burst of changes runs the effect once, with the newest values.
    LRESULT OnFilterChanged(WPARAM wParam, LPARAM lParam);

private:
    CPageFilter* ActiveFilterPage() const;
    // 0 when the page's effect may run on the picture as it is (the message was shown if not).
    bool Refused();
    // Takes the held step back and runs the page's effect as the new one.
    bool RunStep();
    void TakeBackStep();
    // Marks the page edited whenever the user types into it (typed values notify nothing).
    void WatchTyping();

    std::unique_ptr<FCCmdArtPrider> m_step;
    // The processor the step ran (a page that stores itself by making a new one replaces it).
    const void* m_previewed = nullptr;
    QTimer* m_pending = nullptr;
    bool m_typedSinceStep = false;
    int m_nRuns = 0;
};
