/*
 * Shows a source picture in up to two panes, with a band of zoom and layout buttons between or
 * beside them. The bar owns the source and a working copy: the second pane shows the source as it
 * is, while the main pane shows the copy with a pixel processor run over it. The panes refer to
 * pictures they do not own, so a replaced picture is kept alive until the panes have been given
 * the new one. Whatever adds or removes a pane, and a resize of the client area, leads to
 * AdjustLayout.
 */
#include "controls/COutputBar.h"

#include "controls/CViewPreviewImage.h"
#include "controls/CommandButton.h"
#include "controls/ZToomToDlg.h"
#include "imaging/FCObjImage.h"
#include "platform/framework/CWaitCursor.h"

#include <QEvent>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

namespace {

struct ButtonDef
{
    UINT command;
    const char* icon;  // theme icon
    const char* glyph; // shown when the theme has none
    const char* prompt; // status text, then the tip after a line break
};

// The index here is the button's position in the band. A bar without the two-pane variant takes
// only the first six, so "Another Window" has to stay last.
constexpr ButtonDef kButtons[] = {
    {ID_PREVIEW_ZOOM_IN, "zoom-in", "+",
     "Increases the magnification of the image.(Mouse Wheel)\nZoomIn"},
    {ID_PREVIEW_ZOOM_OUT, "zoom-out", "-",
     "Decreases the magnification of the image.(+Mouse Wheel)\nZoomOut"},
    {ID_PREVIEW_ZOOM_TO, "zoom-select", "Z", "Zoom to...(Z)\nZoom to"},
    {ID_PREVIEW_ZOOM_FIT, "zoom-fit-best", "[ ]",
     "Magnifies image to fit screen or window.\nZoomFit"},
    {ID_PREVIEW_ZOOM_NORMAL, "zoom-original", "1:1", "Normal Viewing (1:1)\nNormal"},
    {ID_PREVIEW_BOTTOM, "view-split-top-bottom", "=", "Bottom"},
    {ID_PREVIEW_ANOTHER_WINDOW, "window-new", "2", "Another Window"},
};

// Lays the bar out whenever its client area changes size.
class ResizeWatch : public QObject
{
public:
    explicit ResizeWatch(COutputBar* bar) : m_pBar(bar) {}

    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize)
            m_pBar->AdjustLayout();
        // False lets the resize event go on to the client widget.
        return false;
    }

private:
    COutputBar* m_pBar;
};

// Negative sizes become 0: a client 12 pixels high with a band of 20 would otherwise give a pane
// height of -4.
QRect Box(int x, int y, int w, int h)
{
    return QRect(x, y, std::max(0, w), std::max(0, h));
}

} // namespace

BEGIN_MESSAGE_MAP(COutputBar, CBCGPDockingControlBar)
    ON_COMMAND_RANGE(ID_PREVIEW_ZOOM_IN, ID_PREVIEW_ZOOM_NORMAL, OnZoomCommand)
    ON_COMMAND(ID_PREVIEW_ZOOM_POSITION, OnToggleStacked)
    ON_COMMAND(ID_PREVIEW_BOTTOM, OnToggleStacked)
    ON_COMMAND(ID_PREVIEW_ANOTHER_WINDOW, OnAnotherWindow)
    ON_MESSAGE(WM_PREVIEW_ITEM_FOCUSED, OnItemFocused)
END_MESSAGE_MAP()

COutputBar::COutputBar(int twoPane) : m_nButtons(twoPane ? 7 : 6) {}

// Left to themselves, the members would be destroyed in reverse order of declaration, pictures
// first and panes last.
COutputBar::~COutputBar()
{
    // The panes go before the pictures they show.
    m_pSecondPane.reset();
    m_pMainPane.reset();
}

int COutputBar::OnCreate()
{
    QWidget* client = GetClientWidget();
    if (!client)
        return -1;
    for (int i = 0; i < m_nButtons; ++i) {
        const ButtonDef& def = kButtons[i];
        const QString prompt = def.prompt;
        // The last line of the prompt is the tip, the first the status text. A prompt without a
        // line break, such as "Bottom", serves as both.
        QToolButton* button = NewCommandButton(this, client, def.command, def.icon, def.glyph,
                                               prompt.section('\n', -1));
        button->setStatusTip(prompt.section('\n', 0, 0));
        button->resize(24, 24);
        m_buttons[i] = button;
    }
    // The filter has no parent; the bar owns it through m_resizeWatch.
    m_resizeWatch = std::make_unique<ResizeWatch>(this);
    client->installEventFilter(m_resizeWatch.get());
    return 0;
}

QToolButton* COutputBar::GetButton(int position) const
{
    return position >= 0 && position < m_nButtons ? m_buttons[position] : nullptr;
}

BOOL COutputBar::CreatePreviewPane()
{
    // A second call keeps the existing pane and reports success.
    if (m_pMainPane)
        return TRUE;
    auto pane = std::make_unique<CViewPreviewImage>();
    // On failure the local pane is deleted and the bar stays as it was.
    if (!pane->CreatePane(this, GetClientWidget(), IDC_PREVIEW_MAIN_PANE))
        return FALSE;
    m_pMainPane = std::move(pane);
    AdjustLayout();
    return TRUE;
}

void COutputBar::SetSourceImage(FCObjImage* image)
{
    std::unique_ptr<FCObjImage> oldSource;
    // Handing in the picture already held must not delete it, so ownership moves only for a
    // different pointer. A null image clears the source.
    if (image != m_pSource.get()) {
        oldSource = std::move(m_pSource);
        m_pSource.reset(image);
    }
    if (m_pSecondPane)
        m_pSecondPane->SetImage(m_pSource.get());
    if (m_pMainPane) {
        std::unique_ptr<FCObjImage> oldPreview = std::move(m_pPreview);
        if (m_pSource)
            m_pPreview = std::make_unique<FCObjImage>(*m_pSource);
        m_pMainPane->SetImage(m_pSource.get());
    }
    // The old pictures go only now that no pane shows them.
}

void COutputBar::SetSourceFile(const QString& path, FCInterface_PixelProcess* processor)
{
    // The old source lives until the end of the function, because the main pane may show it until
    // PreviewProcessor has run. A file that fails to load leaves no source, which empties the
    // panes.
    std::unique_ptr<FCObjImage> oldSource = std::move(m_pSource);
    if (!path.isEmpty()) {
        auto image = std::make_unique<FCObjImage>();
        if (image->Load(path.toStdString()) && image->IsValidImage())
            m_pSource = std::move(image);
    }
    if (m_pSecondPane) {
        // This changes the source itself, so the copy made for the main pane is 32-bit too while
        // the second pane is open.
        if (m_pSource)
            m_pSource->ConvertToTrueColor(32);
        m_pSecondPane->SetImage(m_pSource.get());
    }
    PreviewProcessor(processor);
}

void COutputBar::PreviewProcessor(FCInterface_PixelProcess* processor)
{
    if (!m_pMainPane)
        return;
    CWaitCursor wait;
    // The former copy stays alive until the pane has received the new one. Without a source the
    // pane gets null.
    std::unique_ptr<FCObjImage> oldPreview = std::move(m_pPreview);
    if (m_pSource)
        m_pPreview = std::make_unique<FCObjImage>(*m_pSource);
    m_pMainPane->ShowImageWithEffect(m_pPreview.get(), processor);
}

void COutputBar::PreviewProcessors(const std::vector<FCInterface_PixelProcess*>& processors)
{
    if (!m_pMainPane)
        return;
    if (processors.size() <= 1) {
        PreviewProcessor(processors.empty() ? nullptr : processors.front());
        return;
    }
    CWaitCursor wait;
    std::unique_ptr<FCObjImage> oldPreview = std::move(m_pPreview);
    if (m_pSource) {
        m_pPreview = std::make_unique<FCObjImage>(*m_pSource);
        m_pPreview->ConvertToTrueColor(32);
        // With three processors, the first two run here on the 32-bit copy and the pane applies
        // the third. Entries before the last are dereferenced and must not be null.
        for (size_t i = 0; i + 1 < processors.size(); ++i)
            m_pPreview->ApplyProcessor(*processors[i]);
    }
    m_pMainPane->ShowImageWithEffect(m_pPreview.get(), processors.back());
}

void COutputBar::AdjustLayout()
{
    QWidget* client = GetClientWidget();
    if (!client || (!m_pMainPane && !m_pSecondPane))
        return;
    // Stacked with both panes, a client of 210 by 220 and 7 buttons: the band starts at y 100 with
    // buttons 30 wide, the second pane fills 0 to 100 and the main pane starts at 120. Integer
    // division can leave a few pixels over: width 200 gives 28 per button, 196 in all.
    const int W = client->width(), H = client->height(), N = m_nButtons;
    QWidget* second = m_pSecondPane ? m_pSecondPane->GetSafeHwnd() : nullptr;
    QWidget* main = m_pMainPane ? m_pMainPane->GetSafeHwnd() : nullptr;
    auto placeButtons = [&](auto rectOf) {
        for (int i = 0; i < N; ++i)
            if (m_buttons[i])
                m_buttons[i]->setGeometry(rectOf(i));
    };
    if (second && main) {
        if (m_bStacked) {
            placeButtons([&](int i) { return Box((W / N) * i, (H - kBand) / 2, W / N, kBand); });
            second->setGeometry(Box(0, 0, W, (H - kBand) / 2));
            main->setGeometry(Box(0, (H + kBand) / 2, W, (H - kBand) / 2));
        } else {
            placeButtons([&](int i) { return Box((W - kBand) / 2, (H / N) * i, kBand, H / N); });
            second->setGeometry(Box(0, 0, (W - kBand) / 2, H));
            main->setGeometry(Box((W + kBand) / 2, 0, (W - kBand) / 2, H));
        }
        return;
    }
    // With a single pane the band moves to the bottom edge, or to the right edge when not stacked,
    // and the pane takes the rest.
    QWidget* pane = second ? second : main;
    if (!pane)
        return;
    if (m_bStacked) {
        placeButtons([&](int i) { return Box((W / N) * i, H - kBand, W / N, kBand); });
        pane->setGeometry(Box(0, 0, W, H - kBand));
    } else {
        placeButtons([&](int i) { return Box(W - kBand, (H / N) * i, kBand, H / N); });
        pane->setGeometry(Box(0, 0, W - kBand, H));
    }
}

void COutputBar::OnZoomCommand(UINT nID)
{
    if (nID == ID_PREVIEW_ZOOM_TO) {
        // One question for both panes: the chosen percent is their zoom.
        const int percent = ZToomToDlg::AskPercent(this);
        // Zero or less leaves both zooms alone; 150 becomes the factor 1.5.
        if (percent <= 0)
            return;
        for (CViewPreviewImage* pane : {m_pSecondPane.get(), m_pMainPane.get()})
            if (pane)
                pane->ZoomTo(float(percent) / 100.0f);
        return;
    }
    // The other zoom commands are forwarded, and each pane works out its own new zoom.
    for (CViewPreviewImage* pane : {m_pSecondPane.get(), m_pMainPane.get()})
        if (pane)
            pane->SendMessage(WM_COMMAND, WPARAM(nID), 0);
}

void COutputBar::OnToggleStacked()
{
    m_bStacked = !m_bStacked;
    AdjustLayout();
}

void COutputBar::OnAnotherWindow()
{
    // The button is a toggle: an open second pane is told to close before its object is deleted,
    // then the main pane gets the space.
    if (m_pSecondPane) {
        m_pSecondPane->SendMessage(WM_CLOSE);
        m_pSecondPane.reset();
        AdjustLayout();
        return;
    }
    auto pane = std::make_unique<CViewPreviewImage>();
    if (!pane->CreatePane(this, GetClientWidget(), IDC_PREVIEW_SECOND_PANE))
        return;
    m_pSecondPane = std::move(pane);
    AdjustLayout();
    // The new pane gets the unprocessed source, so it can be compared with the effect in the main
    // pane.
    m_pSecondPane->SetImage(m_pSource.get());
}

LRESULT COutputBar::OnItemFocused(WPARAM wParam, LPARAM)
{
    // A hidden bar skips loading the file. A wParam of 0 becomes an empty path, which clears the
    // preview.
    if (IsVisible()) {
        const auto* path = reinterpret_cast<const QString*>(wParam);
        SetSourceFile(path ? *path : QString(), nullptr);
    }
    return 1;
}
