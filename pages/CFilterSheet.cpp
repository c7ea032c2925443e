/*
 * Previews an image effect live on the owner's canvas and leaves at most one step behind. A page's
 * change message is checked by Refused and, if accepted, arms a zero-length timer. When the event
 * loop gets to it, RunStep undoes the held step and executes a copy of the page's processor as the
 * new one. DoModal settles the outcome: OK runs once more if the preview is behind the page and
 * passes the step to the owner, while another result undoes it. The free functions at the top hold
 * the refusal rules that Refused turns into messages.
 */
#include "pages/CFilterSheet.h"

#include "canvas/FCCmdImgEffect.h"
#include "canvas/FCObjCanvas.h"
#include "canvas/FCObjLayer.h"
#include "effects/GlowShadow.h"
#include "effects/Resize.h"
#include "filters/CFilter.h"
#include "filters/Frames.h"
#include "imaging/ImageLimits.h"
#include "pages/CPageFilter.h"
#include "pages/Ids.h"
#include "platform/base/Ask.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/ScreenPlacement.h"
#include "resources/Ids.h"
#include "resources/StringTable.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>

using namespace pages_ids;
using ids::IDS_SIZE_TOO_BIG;

namespace {

// The sheet's place on the screen.
constexpr char kPlaceSection[] = "FILTERDlg";

} // namespace

UINT EffectRefusalOnSelection(const FCInterface_PixelProcess& processor)
{
    if (dynamic_cast<const FCPixelAddShadow*>(&processor))
        return IDS_CANNOT_SHADOW_SELECTION;
    // A frame with m_nOutside at 0 stays within the picture and falls through to 0, so it may run
    // on a selection.
    if (auto* frame = dynamic_cast<const FCPixelPatternFrameEx*>(&processor); frame && frame->m_nOutside)
        return IDS_CANNOT_EXPAND_SELECTION;
    return 0;
}

// Width and height are written only when a resize is accepted. Another effect, a target of 0 or
// less, or a refusal leaves the caller's numbers as they were, so the result must be read before
// the size is used.
UINT EffectRefusalForSize(const FCInterface_PixelProcess& processor, int& width, int& height,
                          int colorBits)
{
    auto* resize = dynamic_cast<const FCPixelSize*>(&processor);
    if (!resize)
        return 0;
    int w = 0, h = 0;
    resize->TargetSize(width, height, w, h);
    if (w <= 0 || h <= 0)
        return 0;
    if (!FitsImageLimit(w, h, colorBits))
        return IDS_SIZE_TOO_BIG;
    width = w;
    height = h;
    return 0;
}

BEGIN_MESSAGE_MAP(CFilterSheet, CBCGPPropertySheet)
    ON_MESSAGE(WM_FILTER_PAGE_CHANGED, OnFilterChanged)
END_MESSAGE_MAP()

CFilterSheet::CFilterSheet(Owner* owner, UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CBCGPPropertySheet(nIDCaption, pParentWnd, iSelectPage), ownerView(owner),
      m_pending(new QTimer)
{
    // Single shot with no delay: starting it again before the event loop runs merely restarts it,
    // so five changes in a row give one timeout and one run of the effect.
    m_pending->setSingleShot(true);
    m_pending->setInterval(0);
    QObject::connect(m_pending, &QTimer::timeout, [this] { RunStep(); });
}

CFilterSheet::~CFilterSheet()
{
    // The timer's callback holds this sheet's pointer, so the timer goes first. The undo after it
    // still needs the owner's canvas, so the owner must outlive a sheet that holds a step.
    delete m_pending;
    TakeBackStep();
}

CPageFilter* CFilterSheet::ActiveFilterPage() const
{
    return dynamic_cast<CPageFilter*>(GetActivePage());
}

BOOL CFilterSheet::Create(CWnd* pParentWnd)
{
    // Read before the base call, which makes the window; afterwards a first opening could not be
    // told from a repeated one, which must neither move the window nor preview again.
    const bool first = !GetSafeHwnd();
    if (!CBCGPPropertySheet::Create(pParentWnd, 0, 0))
        return FALSE;
    if (!first)
        return TRUE;
    QWidget* window = GetSafeHwnd();
    const QPoint stored = AfxGetApp() ? ReadStoredPlace(kPlaceSection, QPoint()) : QPoint();
    // The size has to be settled before the move, because the placement is worked out from the
    // frame's size.
    window->adjustSize();
    window->move(PlaceOnNearestScreen(stored, window->frameGeometry().size()));
    WatchTyping();
    // The first step shows what the page shows (a page may show a stored value within its
    // range); a page that wrote its values into the filter as it came up needs no other step.
    if (CPageFilter* page = ActiveFilterPage(); page && page->GetImageFilter())
        page->UpdateData(TRUE);
    // Storing the page may have armed the timer. The direct run below already covers those values,
    // and a timeout left waiting would run the effect a second time.
    m_pending->stop();
    if (Refused())
        EndDialog(IDABORT);
    else
        RunStep();
    return TRUE;
}

INT_PTR CFilterSheet::DoModal()
{
    const INT_PTR result = CBCGPPropertySheet::DoModal();
    // OK has stored the page into its filter: a change still waiting, or a value typed since
    // the last preview (typing notifies nothing), is what the user saw last and must be kept.
    CPageFilter* page = ActiveFilterPage();
    CFilterImage* filter = page ? page->GetImageFilter() : nullptr;
    // Must be worked out before the timer is stopped, since a stopped timer no longer tells that a
    // change was waiting.
    const bool stale = m_pending->isActive() || m_typedSinceStep ||
                       (filter && filter->GetProcessor() != m_previewed);
    m_pending->stop();
    if (result != IDOK) {
        TakeBackStep();
        return result;
    }
    if (stale && !Refused())
        RunStep();
    // Moving the step out leaves m_step empty, so the destructor finds nothing to undo and the
    // kept effect stays on the picture.
    if (m_step)
        ownerView->KeepStep(std::move(m_step));
    return result;
}

BOOL CFilterSheet::DestroyWindow()
{
    // The place is saved before the base call, while there is still a window to ask for its
    // position.
    if (QWidget* window = GetSafeHwnd())
        if (AfxGetApp())
            WriteStoredPlace(kPlaceSection, window->pos());
    return CBCGPPropertySheet::DestroyWindow();
}

LRESULT CFilterSheet::OnFilterChanged(WPARAM, LPARAM)
{
    // Refused values are the newest: a step still waiting for older ones does not run either.
    if (Refused()) {
        m_pending->stop();
        return 0;
    }
    m_pending->start();
    return 1;
}

// Also true, without a message, when there is no filter, processor or owner to run with. The size
// is checked before the selection, so at most one message appears per call.
bool CFilterSheet::Refused()
{
    CPageFilter* page = ActiveFilterPage();
    CFilterImage* filter = page ? page->GetImageFilter() : nullptr;
    if (!filter || !filter->GetProcessor() || !ownerView)
        return true;
    if (FCObjLayer* layer = ownerView->GetPreviewCanvas().GetCurrentLayer()) {
        // Local copies: the check may overwrite them with the effect's target size, which is of no
        // use here.
        int width = layer->Width(), height = layer->Height();
        if (const UINT refusal = EffectRefusalForSize(*filter->GetProcessor(), width, height, layer->ColorBits())) {
            AskMessage(LoadStringText(refusal), MB_OK | MB_ICONWARNING);
            return true;
        }
    }
    if (!ownerView->GetPreviewCanvas().HasSelection())
        return false;
    if (const UINT refusal = EffectRefusalOnSelection(*filter->GetProcessor())) {
        AskMessage(LoadStringText(refusal), MB_OK | MB_ICONWARNING);
        return true;
    }
    return false;
}

bool CFilterSheet::RunStep()
{
    CPageFilter* page = ActiveFilterPage();
    CFilterImage* filter = page ? page->GetImageFilter() : nullptr;
    if (!filter || !filter->GetProcessor() || !ownerView)
        return false;
    // The old step has to go before the new one runs, or effects would pile up: a second shadow
    // would be drawn around the first.
    TakeBackStep();
    // The step gets its own copy of the processor, so later edits of the page cannot alter a step
    // already on the picture.
    auto step = std::make_unique<FCCmdImgPixelProcessor>(filter->GetProcessor()->Clone().release());
    {
        CWaitCursor wait;
        step->Execute(ownerView->GetPreviewCanvas(), nullptr);
    }
    m_step = std::move(step);
    // Remembers the filter's own processor, not the copy, and serves only for the comparison in
    // DoModal; it is never dereferenced.
    m_previewed = filter->GetProcessor();
    firstPreview = FALSE;
    m_typedSinceStep = false;
    ++m_nRuns;
    ownerView->PreviewChanged();
    return true;
}

void CFilterSheet::TakeBackStep()
{
    if (!m_step)
        return;
    m_step->Undo(ownerView->GetPreviewCanvas());
    m_step.reset();
    ownerView->PreviewChanged();
}

void CFilterSheet::WatchTyping()
{
    CPageFilter* page = ActiveFilterPage();
    QWidget* window = page ? page->GetSafeHwnd() : nullptr;
    if (!window)
        return;
    const auto typed = [this] { m_typedSinceStep = true; };
    // The search is recursive and so reaches the edits inside spin boxes and editable combo boxes.
    // textEdited reports the user's typing only, not text set by code.
    for (QLineEdit* edit : window->findChildren<QLineEdit*>())
        QObject::connect(edit, &QLineEdit::textEdited, window, typed);
    // This class has no textEdited signal, and textChanged also fires for text set by code. The
    // worst result is one extra run on OK.
    for (QPlainTextEdit* edit : window->findChildren<QPlainTextEdit*>())
        QObject::connect(edit, &QPlainTextEdit::textChanged, window, typed);
}
