/*
 * Outlines picked rectangles with coloured rings that stay until they are closed. The rectangle
 * comes from the picker in the engine seams, or else from a live pick on the screen;
 * CreateHighlightWindow refuses an empty one, and Create makes the ring, fits the rectangle and
 * places it. A ring enters the list of open ones once it is made and leaves it in its destructor.
 * It copies the default colour when constructed, so a later change of the default does not reach
 * it.
 */
#include "capturewindows/CWndHighlight.h"

#include "capturewindows/EngineSeams.h"
#include "capturewindows/LivePicking.h"
#include "grab/ScreenBackEnd.h"
#include "platform/base/Ask.h"

#include <QMenu>
#include <QWidget>

#include <algorithm>

namespace {

COLORREF g_defaultColour = highlight_ids::kDefaultColour;
UINT g_nextId = highlight_ids::kFirstHighlightId;
std::vector<CWndHighlight*> g_open;

QColor HighlightColor(COLORREF c)
{
    // Red is in the low byte and blue in the third: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

COLORREF FromQColor(const QColor& c)
{
    return COLORREF(c.red() | c.green() << 8 | c.blue() << 16);
}

// The colour dialog; empty when cancelled.
std::optional<COLORREF> ChooseColour(COLORREF initial)
{
    PromptRequest request;
    request.kind = PromptRequest::Color;
    request.caption = QStringLiteral("Highlight Color");
    request.path = HighlightColor(initial).name();
    const PromptAnswer answer = Ask(request);
    const QColor chosen(answer.text);
    // An answer whose text is no colour counts as a cancel.
    if (answer.result != IDOK || !chosen.isValid())
        return std::nullopt;
    return FromQColor(chosen);
}

// The live picks stand in for the recorder's pick until it is there.
RECT LivePick(int kind)
{
    switch (kind) {
    case 1: {
        const screen::WindowId w = HookPickWindow(TRUE);
        RECT rc{};
        // A cancelled pick, no window, or a window whose rectangle cannot be read all end as the
        // empty rectangle, which the caller takes as no pick.
        if (w != kPickCancelled && w && screen::Current().WindowRect(w, rc))
            return rc;
        return RECT{};
    }
    case 2:
        return HookPickObject();
    case 3:
        return HookPickRegion();
    default:
        return RECT{};
    }
}

} // namespace

CWndHighlight::CWndHighlight() : m_colour(g_defaultColour) {}

CWndHighlight::~CWndHighlight()
{
    std::erase(g_open, this);
}

BOOL CWndHighlight::Create(RECT rc)
{
    if (!CreateRing(QStringLiteral("Quorvex Highlight")))
        return FALSE;
    // Taken only once the ring exists, so a failed creation uses up no id.
    m_nID = g_nextId++;
    // PlaceRing reads the border, so it is set before the rectangle.
    m_border = m_savedBorder = kBorder;
    SetHighlightRect(rc);
    return TRUE;
}

void CWndHighlight::SetHighlightRect(RECT& rc)
{
    // The first rectangle accepted becomes the base, rounded down: 403x302 gives 400x300. Later
    // ones are scaled to its shape; a refused one leaves the ring where it is.
    if (!FitRecordRect(rc, m_sizes, false, true, GetRecordScreenRect()))
        return;
    PlaceRing(rc);
}

QColor CWndHighlight::RingColour() const
{
    return HighlightColor(m_colour);
}

BOOL CWndHighlight::OnCommand(UINT nID)
{
    using namespace highlight_ids;
    switch (nID) {
    case ID_HIGHLIGHT_WINDOW:
        CreateHighlightWindow(1);
        break;
    case ID_HIGHLIGHT_OBJECT:
        CreateHighlightWindow(2);
        break;
    case ID_HIGHLIGHT_REGION:
        CreateHighlightWindow(3);
        break;
    case ID_HIGHLIGHT_COLOR:
        if (const auto colour = ChooseColour(0)) {
            m_colour = *colour;
            if (QWidget* w = GetSafeHwnd())
                w->update();
        }
        break;
    case ID_HIGHLIGHT_CLOSE:
        // Posted, not destroyed here: this can run from an action of the menu that ShowContextMenu
        // still has on its stack, and destruction ends in deleting this object.
        PostMessage(WM_CLOSE);
        break;
    default:
        return FALSE;
    }
    return TRUE;
}

void CWndHighlight::ShowContextMenu(QPoint global)
{
    using namespace highlight_ids;
    QMenu menu(GetSafeHwnd());
    const struct
    {
        UINT id;
        const char* text;
    } items[] = {{ID_HIGHLIGHT_WINDOW, "Highlight Window"},
                 {ID_HIGHLIGHT_OBJECT, "Highlight Object"},
                 {ID_HIGHLIGHT_REGION, "Highlight Region"},
                 {ID_HIGHLIGHT_COLOR, "Highlight Color..."},
                 {ID_HIGHLIGHT_CLOSE, "Close"}};
    for (const auto& item : items) {
        const UINT id = item.id;
        menu.addAction(QString::fromLatin1(item.text), [this, id] { OnCommand(id); });
    }
    menu.exec(global);
}

void CWndHighlight::PostNcDestroy()
{
    delete this;
}

CWndHighlight* CreateHighlightWindow(int kind)
{
    const auto& pick = GetEngineSeams().highlightPicker;
    const RECT rc = pick ? pick(kind) : LivePick(kind);
    if (rc.right - rc.left <= 0 || rc.bottom - rc.top <= 0)
        return nullptr;
    auto* highlight = new CWndHighlight;
    if (!highlight->Create(rc)) {
        // It never got a window, so PostNcDestroy will not delete it.
        delete highlight;
        return nullptr;
    }
    g_open.push_back(highlight);
    return highlight;
}

void ChooseHighlightColor()
{
    if (const auto colour = ChooseColour(0))
        g_defaultColour = *colour;
}

COLORREF GetHighlightDefaultColor()
{
    return g_defaultColour;
}

const std::vector<CWndHighlight*>& GetOpenHighlights()
{
    return g_open;
}

void CloseAllHighlights()
{
    // A copy, because each destructor erases its entry from g_open while the loop runs.
    const std::vector<CWndHighlight*> open = g_open;
    for (CWndHighlight* h : open)
        if (!h->DestroyWindow()) // deletes itself when it had a window
            delete h;
    g_open.clear();
}

void ResetHighlightIds()
{
    // Rings still open keep their ids, so new ones can repeat them.
    g_nextId = highlight_ids::kFirstHighlightId;
    g_defaultColour = highlight_ids::kDefaultColour;
}
