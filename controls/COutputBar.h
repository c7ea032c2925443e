#pragma once
// A docking pane that previews a picture: a main preview pane, optionally a second pane beside or
// above it, and a band of small buttons for zooming and layout. Previewing an effect: the bar
// keeps its own source picture and runs a pixel processor over a fresh copy at every call, so
// the source never changes. The effect sheet uses the two-pane bar as its preview window.
// User-interface thread only; previews run at once under a wait cursor.

#include "platform/pack/CBCGPControlBar.h"

#include <QString>

#include <memory>
#include <vector>

class CViewPreviewImage;
class FCInterface_PixelProcess;
class FCObjImage;
class QToolButton;

// The bar's commands beside the zoom commands of its panes.
constexpr UINT ID_PREVIEW_BOTTOM = 17052;         // panes stacked or side by side
constexpr UINT ID_PREVIEW_ANOTHER_WINDOW = 17051; // the second pane on or off
// The control ids of the panes.
constexpr UINT IDC_PREVIEW_MAIN_PANE = 59649;
constexpr UINT IDC_PREVIEW_SECOND_PANE = 59648;
// A file list's item got the focus: wParam points to the item's path (QString), or is 0.
constexpr UINT WM_PREVIEW_ITEM_FOCUSED = 0x938C;

class COutputBar : public CBCGPDockingControlBar
{
    DECLARE_MESSAGE_MAP()

public:
    static constexpr int kBand = 20; // thickness of the button band

    // twoPane nonzero: the variant with the "Another Window" button.
    explicit COutputBar(int twoPane = 0);
    ~COutputBar() override;

    // Makes the main pane inside the bar and lays the bar out; FALSE when it cannot be made.
    BOOL CreatePreviewPane();
    // Takes the picture as the source (the previous one is deleted unless it is the same); the
    // panes show it as it is.
    void SetSourceImage(FCObjImage* image);
    // Loads the file as the source (none for an empty path or a file without pixels) and
    // previews the processor on it.
    void SetSourceFile(const QString& path, FCInterface_PixelProcess* processor);
    // Shows the processor (may be none) run over a fresh copy of the source in the main pane.
    // The processors one after the other on a copy of the source; none shows the source.
    void PreviewProcessors(const std::vector<FCInterface_PixelProcess*>& processors);
    void PreviewProcessor(FCInterface_PixelProcess* processor);
    void AdjustLayout();

    CViewPreviewImage* GetPreviewPane() const { return m_pMainPane.get(); }
    CViewPreviewImage* GetSecondPane() const { return m_pSecondPane.get(); }
    FCObjImage* GetSourceImage() const { return m_pSource.get(); }
    FCObjImage* GetPreviewImage() const { return m_pPreview.get(); }
    bool IsStacked() const { return m_bStacked; }
    int GetButtonCount() const { return m_nButtons; }
    // The button at a band position; null past the count.
    QToolButton* GetButton(int position) const;

protected:
    int OnCreate() override;

    void OnZoomCommand(UINT nID);
    void OnToggleStacked();
    void OnAnotherWindow();
    LRESULT OnItemFocused(WPARAM wParam, LPARAM lParam);

private:
    std::unique_ptr<CViewPreviewImage> m_pSecondPane;
    std::unique_ptr<CViewPreviewImage> m_pMainPane;
    std::unique_ptr<FCObjImage> m_pSource;
    std::unique_ptr<FCObjImage> m_pPreview;
    QToolButton* m_buttons[7] = {};
    bool m_bStacked = true;
    int m_nButtons;
    std::unique_ptr<QObject> m_resizeWatch;
};
