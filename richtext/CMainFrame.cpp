/*
 * Builds the editor's window and ties its bars to the text in the active view. Signals from the
 * text and changes to the bars start one zero-length timer, m_idle, and its timeout runs
 * UpdateFromView, which refreshes the ruler, the format bar and the ribbon's font boxes together.
 * Commands and registered messages arrive through the message map; those about bars meet in
 * IsBarShown and ShowBar, which the layouts kept per document type use as well. Window moves and
 * palette changes come in through an event filter, which lives from OnCreate to OnDestroy.
 */
#include "richtext/CMainFrame.h"

#include "platform/framework/CDocTemplate.h"
#include "platform/framework/CDocument.h"
#include "platform/framework/FileDropFilter.h"
#include "platform/framework/Prompts.h"
#include "platform/framework/WindowMessages.h"
#include "platform/pack/CBCGPFrameImpl.h"
#include "platform/pack/CBCGPRibbonBar.h"
#include "platform/pack/CBCGPStatusBar.h"
#include "platform/pack/CBCGPToolBar.h"
#include "platform/pack/PackIds.h"
#include "platform/x11/X11Display.h"
#include "richtext/CFormatBar.h"
#include "richtext/CToolbarOutput.h"
#include "richtext/CRulerBar.h"
#include "richtext/CWordPadApp.h"
#include "richtext/EditorOptions.h"
#include "richtext/Ids.h"
#include "richtext/WordPadRibbon.h"
#include "platform/rtfcodec/RtfFormats.h"
#include "resources/StringTable.h"
#include "resources/UiResources.h"

#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolBar>

#include <functional>

using namespace richtext_ids;

IMPLEMENT_QV_DYNCREATE(CMainFrame, 0)

namespace {

// Another window asks, with the path as an X atom's name, whether this frame has the file open.
const UINT g_openFileMessage = RegisterWindowMessage("QVWPOpenMessage");

// Moves, sizes, maximising and palette changes of the frame's window, handed to the frame.
class WindowStateFilter : public QObject
{
public:
    // Both callbacks are called without a test, so neither may be empty.
    WindowStateFilter(std::function<void()> moved, std::function<void()> repainted)
        : m_moved(std::move(moved)), m_repainted(std::move(repainted))
    {
    }

protected:
    // The event is only observed: the base class's answer is returned, so the window still handles
    // it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange: m_moved(); break;
        case QEvent::ApplicationPaletteChange: m_repainted(); break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_moved;
    std::function<void()> m_repainted;
};

// The tool bar a bar's widget stands in (a control bar's strip), else the widget itself.
QWidget* barWidget(QWidget* widget)
{
    // A control bar docked in a QToolBar is shown and hidden with that strip, so the strip's state
    // is the one to ask for.
    if (widget)
        if (auto* strip = qobject_cast<QToolBar*>(widget->parentWidget()))
            return strip;
    return widget;
}

} // namespace

// The bar commands share one handler and one updater, which tell the bars apart by the command id.
// A new bar command needs both entries here and a case in IsBarShown and ShowBar.
BEGIN_MESSAGE_MAP(CMainFrame, CBCGPFrameWnd)
    ON_MESSAGE(WM_USER, OnTypeLayout)
    ON_MESSAGE(frame_ids::WM_LOOK_CHANGED, OnLookChanged)
    ON_REGISTERED_MESSAGE(BCGM_TOOLBARMENU, OnToolbarMenu)
    ON_REGISTERED_MESSAGE(BCGM_ON_HIGHLIGHT_RIBBON_LIST_ITEM, OnHighlightRibbonListItem)
    ON_REGISTERED_MESSAGE(BCGM_GETDOCUMENTCOLORS, OnGetDocumentColors)
    ON_COMMAND_EX(ID_VIEW_RULER, OnBarCheck)
    ON_COMMAND_EX(ID_VIEW_FORMATBAR, OnBarCheck)
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
    ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
    ON_COMMAND_EX(ID_VIEW_STANDARD_TOOLBAR, OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateBarMenu)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STANDARD_TOOLBAR, OnUpdateBarMenu)
    ON_UPDATE_COMMAND_UI(ID_VIEW_RULER, OnUpdateBarMenu)
    ON_UPDATE_COMMAND_UI(ID_VIEW_FORMATBAR, OnUpdateBarMenu)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateBarMenu)
    ON_UPDATE_COMMAND_UI(ID_STATUS_PAGE, OnUpdatePagePane)
    ON_UPDATE_COMMAND_UI(ID_STATUS_LINE, OnUpdateLinePane)
    ON_COMMAND(ID_ADD_HANDLER_HERE, OnAddHandlerHere)
    ON_REGISTERED_MESSAGE(BCGM_CREATETOOLBAR, OnCreateToolbar)
    ON_REGISTERED_MESSAGE(BCGM_CUSTOMIZEHELP, OnCustomizeHelp)
    ON_REGISTERED_MESSAGE(BCGM_CUSTOMIZETOOLBAR, OnCustomizeToolbar)
    ON_COMMAND(ID_VIEW_CUSTOMIZE, OnViewCustomize)
    ON_COMMAND_EX_RANGE(packids::ID_USER_TOOLBAR_FIRST, packids::ID_USER_TOOLBAR_LAST, OnUserToolbar)
    ON_UPDATE_COMMAND_UI_RANGE(packids::ID_USER_TOOLBAR_FIRST, packids::ID_USER_TOOLBAR_LAST, OnUpdateUserToolbar)
    ON_COMMAND(ID_VIEW_FULLSCREEN, OnViewFullScreen)
    ON_UPDATE_COMMAND_UI(ID_VIEW_FULLSCREEN, OnUpdateViewFullScreen)
    ON_COMMAND(ID_CUSTOM_LOOK_COLOR, OnCustomLookColor)
    ON_REGISTERED_MESSAGE(g_openFileMessage, OnOpenMessage)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() : CMainFrameBase(frame_ids::SECTION_WORDPAD)
{
    // Single shot with interval 0 fires once when control is back in the event loop. Typing one
    // letter may signal both a text change and a caret move, yet the bars are updated once, after
    // both.
    m_idle.setSingleShot(true);
    m_idle.setInterval(0);
    QObject::connect(&m_idle, &QTimer::timeout, [this] { UpdateFromView(); });
}

// Views may outlive the frame's part as their host, so the link is cut here. The test on GetHost
// leaves alone a view that has another host by now.
CMainFrame::~CMainFrame()
{
    for (CView* view : GetViews())
        if (auto* text = dynamic_cast<CWordPadView*>(view); text && text->GetHost() == this)
            text->SetHost(nullptr);
}

// The saved rectangle holds right and bottom as left + width and top + height, so the size is a
// plain difference: left 100 and right 1100 give 1000. QRect's own width() would give 1001. An
// empty or negative size, or a corner off the primary screen, leaves the default size in place.
QWidget* CMainFrame::CreateFrameWidget(CWnd* pParentWnd)
{
    QWidget* widget = CBCGPFrameWnd::CreateFrameWidget(pParentWnd);
    if (!widget)
        return nullptr;
    // Room for the ribbon and a page's width of text; a stored placement replaces it.
    widget->resize(1000, 720);
    // The editor's own rectangle (right and bottom outside it) counts only when both its corners
    // lie on the screen.
    const QRect& saved = theEditorState().m_rectInitialFrame;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size(saved.right() - saved.left(), saved.bottom() - saved.top());
    if (screen && size.width() > 0 && size.height() > 0 && screen->geometry().contains(saved.topLeft()) &&
        screen->geometry().contains(saved.bottomRight()))
        widget->setGeometry(QRect(saved.topLeft(), size));
    return widget;
}

// Any -1 here makes the creation fail. The base class runs first because it makes the view and the
// main window that the later steps use, and the ribbon must exist before the look choices are
// applied to it.
int CMainFrame::OnCreate(CCreateContext* pContext)
{
    if (CMainFrameBase::OnCreate(pContext) == -1)
        return -1;
    // The view the frame made asks it for the format bar's boxes and the picked colour.
    for (CView* view : GetViews())
        if (auto* text = dynamic_cast<CWordPadView*>(view))
            text->SetHost(this);
    CBCGPRibbonBar* ribbon = m_Impl.CreateRibbonBar(WordPadRibbonTable());
    if (!ribbon)
        return -1;
    CMainFrameHost* host = MainFrameHost();
    // The result may be null, and OnCustomLookColor checks for that.
    m_pLookColorButton = m_Impl.ApplyLookChoices(ID_STYLE_MENU, ID_CUSTOM_LOOK_COLOR,
                                                 host ? host->GetFrameLookChoices() : FrameLookChoices{});
    if (!createStatusBar() || !createBars())
        return -1;
    m_Impl.LoadAccelTable(IDR_WORDPAD_ACCEL);
    // Before the workspace state loads, which brings the user's tool bars back.
    m_Impl.InitUserToolbars(packids::ID_USER_TOOLBAR_FIRST, packids::ID_USER_TOOLBAR_LAST);
    CBCGPToolBar::SetCommandImage(ID_VIEW_FULLSCREEN, QStringLiteral("view-fullscreen"));
    m_Impl.EnableFullScreenMode(ID_VIEW_FULLSCREEN);

    QMainWindow* window = GetMainWindow();
    window->setAcceptDrops(true);
    // installEventFilter does not take ownership, so the frame holds both filters itself and
    // OnDestroy releases them.
    m_pDropFilter = std::make_unique<FileDropFilter>(
        [this](const QStringList& paths) { OpenDroppedFiles(paths); });
    window->installEventFilter(m_pDropFilter.get());
    m_pStateFilter = std::make_unique<WindowStateFilter>([this] { keepWindowState(); }, [this] { RefreshLook(); });
    window->installEventFilter(m_pStateFilter.get());
    // A right click on the bars' rows brings the bars menu, not the window's list of its bars.
    window->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(window, &QWidget::customContextMenuRequested, window,
                     [this, window](const QPoint& at) { m_Impl.OnToolbarContextMenu(window->mapToGlobal(at)); });
    // The first call connects the view's signals; UpdateFromView repeats it later in case the
    // view's editor has changed.
    followView();
    ribbon->RecalcLayout();
    return 0;
}

// The page and line panes start with placeholder texts. OnUpdatePagePane and OnUpdateLinePane
// replace them, found through the same ids that the panes are given here.
bool CMainFrame::createStatusBar()
{
    m_pStatusBar = new CBCGPRibbonStatusBar(GetMainWindow());
    if (!m_pStatusBar->Create(this, ID_VIEW_STATUS_BAR))
        return false;
    // The link has no page of ours to go to: it stays grey.
    auto link = std::make_unique<CBCGPRibbonLinkCtrl>(ID_STATUS_LINK, QStringLiteral("Quorvex"), QString());
    m_pStatusBar->AddElement(std::move(link), QStringLiteral("Link to website"));
    m_pStatusBar->AddSeparator();
    m_pStatusBar->AddElement(std::make_unique<CBCGPRibbonStatusBarPane>(ID_STATUS_PAGE, QStringLiteral("Page 1")),
                             QStringLiteral("Formatted Page Number"));
    m_pStatusBar->AddElement(std::make_unique<CBCGPRibbonStatusBarPane>(ID_STATUS_LINE, QStringLiteral("Line 1")),
                             QStringLiteral("Line Number"));
    m_pStatusBar->AddSeparator();
    return true;
}

// The order of the addToolBar calls sets the order on screen: outputs, then format bar, then a
// break that sends the ruler to a row of its own. Both tool bars start hidden, and a layout or the
// user's command shows them.
bool CMainFrame::createBars()
{
    QMainWindow* window = GetMainWindow();
    m_pRuler = std::make_unique<CRulerBar>(true);
    if (!m_pRuler->Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, ID_VIEW_RULER))
        return false;
    m_pFormatBar = new CFormatBar(window);
    m_pFormatBar->SetFrame(&m_Impl);
    // Set before LoadToolBar, because the colour button copies the callback when the bar is reset.
    // The pick is only stored here; TakeTextColor hands it out when the command that follows asks
    // for it.
    m_pFormatBar->SetColorPicked([this](COLORREF c) {
        m_crPicked = c;
        m_bPicked = true;
    });
    if (!m_pFormatBar->LoadToolBar(IDR_FORMAT_BAR))
        return false;
    m_pOutputBar = new CToolbarOutput(window);
    m_pOutputBar->SetFrame(&m_Impl);
    if (!m_pOutputBar->LoadToolBar(IDR_OUTPUT_BAR))
        return false;
    // The outputs and format bars side by side above the ruler, all under the ribbon.
    window->addToolBar(Qt::TopToolBarArea, m_pOutputBar);
    m_pOutputBar->hide();
    window->addToolBar(Qt::TopToolBarArea, m_pFormatBar);
    window->addToolBarBreak(Qt::TopToolBarArea);
    m_pRuler->DockTo(window, CBRS_TOP);
    m_pFormatBar->hide();
    // A bar shown again holds what it showed when it was hidden: it takes the text's font and
    // size at once, however it is shown (bars menu, customise dialog, a restored layout).
    QObject::connect(m_pFormatBar, &QToolBar::visibilityChanged, &m_idle, [this](bool shown) {
        if (shown)
            m_idle.start();
    });
    // The customise dialog lists both, with the user's own bars after them.
    m_Impl.AdoptToolBar(m_pOutputBar);
    m_Impl.AdoptToolBar(m_pFormatBar);
    return true;
}

// Connects the text's signals once per editor. m_pFollowed is only compared, never used to reach
// the widget; without that comparison each update would add another set of connections, since
// UpdateFromView calls this every time.
void CMainFrame::followView()
{
    CWordPadView* view = GetWordPadView();
    QTextEdit* edit = view ? view->GetTextEdit() : nullptr;
    if (!edit || edit == m_pFollowed)
        return;
    m_pFollowed = edit;
    const auto later = [this] { m_idle.start(); };
    QObject::connect(edit, &QTextEdit::cursorPositionChanged, &m_idle, later);
    QObject::connect(edit, &QTextEdit::textChanged, &m_idle, later);
    QObject::connect(edit->horizontalScrollBar(), &QScrollBar::valueChanged, &m_idle, later);
    // The vertical bar counts by its range, not its value: plain scrolling up or down starts no
    // update, while a changed range may show or hide the scroll bar and so change the room for the
    // text.
    QObject::connect(edit->verticalScrollBar(), &QScrollBar::rangeChanged, &m_idle, later);
    m_idle.start();
}

// The timer and the filters go first. With the state filter released, moves and resizes during the
// teardown can no longer overwrite the placement that SaveWindowState is about to store.
void CMainFrame::OnDestroy()
{
    m_idle.stop();
    m_pDropFilter.reset();
    m_pStateFilter.reset();
    // The window opens again where the user left it.
    if (CWordPadApp* app = WordPadApp())
        app->SaveWindowState();
    CMainFrameBase::OnDestroy();
}

// Only gaining the focus is reported; on deactivation the host keeps the frame it was last told
// of.
void CMainFrame::OnActivate(BOOL bActive)
{
    if (bActive)
        if (CMainFrameHost* host = MainFrameHost())
            host->SetActiveFrame(this);
}

void CMainFrame::ActivateFrame(int nCmdShow)
{
    CMainFrameBase::ActivateFrame(nCmdShow);
    // The bars and the ribbon's font boxes start following the view's text here: nothing else
    // asks for the first update, and the text's own signals drive the later ones.
    m_idle.start();
}

// Null when there is no active view or it is of another class, so callers test the result.
CWordPadView* CMainFrame::GetWordPadView() const
{
    return dynamic_cast<CWordPadView*>(GetActiveView());
}

// Every id other than ID_FONT_NAME means the size box. The result is null unless the box itself
// has the focus, which is how a caller tells a choice made on this bar from one made elsewhere.
QComboBox* CMainFrame::FocusedFormatBox(UINT nID) const
{
    CFormatBar* bar = m_pFormatBar;
    QComboBox* box = bar ? (nID == ID_FONT_NAME ? bar->GetFontBox() : bar->GetSizeBox()) : nullptr;
    return box && box->hasFocus() ? box : nullptr;
}

// Each part decides for itself whether to change: a hidden ruler is skipped here, a hidden format
// bar skips itself, and both sets of font boxes stay as they are while the text lacks the focus.
void CMainFrame::UpdateFromView()
{
    followView();
    CWordPadView* view = GetWordPadView();
    if (!view)
        return;
    if (m_pRuler && IsBarShown(ID_VIEW_RULER))
        m_pRuler->UpdateFromText(view->GetTextEdit(), view->GetPaperSize(), view->m_rectMargin);
    if (m_pFormatBar)
        m_pFormatBar->UpdateFromText(view->GetTextEdit());
    showFontOnRibbon(view);
}

// A missing view is passed on as a null editor, for which SelectionFontTexts returns false. The
// boxes then keep their text, as they do while the user types in one of them.
void CMainFrame::showFontOnRibbon(CWordPadView* view)
{
    QString face, size;
    CBCGPRibbonBar* ribbon = GetRibbonBar();
    if (!ribbon || !CFormatBar::SelectionFontTexts(view ? view->GetTextEdit() : nullptr, face, size))
        return;
    if (auto* box = dynamic_cast<CBCGPRibbonComboBox*>(ribbon->FindByID(ID_FONT_NAME)))
        box->SetEditText(face);
    if (auto* box = dynamic_cast<CBCGPRibbonComboBox*>(ribbon->FindByID(ID_FONT_SIZE)))
        box->SetEditText(size);
}

// The maximised flag is stored before the early return, the rectangle after it, so a minimised or
// full-screen window keeps the last normal rectangle. A window at 100, 80 of 1000 by 720 is stored
// with the far corner 1100, 800, and CreateFrameWidget takes the difference to get the size back.
// While maximised, normalGeometry supplies the rectangle to return to.
void CMainFrame::keepWindowState()
{
    const QWidget* window = GetSafeHwnd();
    if (!window || !window->isVisible())
        return;
    EditorGlobalState& state = theEditorState();
    state.m_bMaximized = window->isMaximized();
    if (window->isMinimized() || window->isFullScreen())
        return;
    // The rectangle of the normal window, right and bottom outside it, as it is stored.
    const QRect normal = window->isMaximized() ? window->normalGeometry() : window->geometry();
    if (normal.isValid())
        state.m_rectInitialFrame = QRect(normal.topLeft(), normal.topLeft() + QPoint(normal.width(), normal.height()));
}

// The ruler's colours are refreshed before it is painted. repaint draws it at once, while update
// only queues the window's painting for the event loop.
void CMainFrame::RefreshLook()
{
    if (m_pRuler) {
        m_pRuler->RefreshColors();
        if (QWidget* ruler = m_pRuler->GetSafeHwnd())
            ruler->repaint();
    }
    if (CBCGPRibbonBar* ribbon = GetRibbonBar())
        ribbon->RecalcLayout();
    if (QWidget* window = GetSafeHwnd())
        window->update();
}

LRESULT CMainFrame::OnLookChanged(WPARAM, LPARAM)
{
    RefreshLook();
    return 1;
}

// The tests use isHidden rather than isVisible: a bar inside a window not yet on screen is not
// visible but also not hidden, and it counts as shown here. The two tool bar ids stand for the
// same outputs bar.
BOOL CMainFrame::IsBarShown(UINT nID) const
{
    switch (nID) {
    case ID_VIEW_RULER: return m_pRuler && m_pRuler->GetSafeHwnd() && !barWidget(m_pRuler->GetSafeHwnd())->isHidden();
    case ID_VIEW_FORMATBAR: return m_pFormatBar && !m_pFormatBar->isHidden();
    case ID_VIEW_TOOLBAR:
    case ID_VIEW_STANDARD_TOOLBAR: return m_pOutputBar && !m_pOutputBar->isHidden();
    case ID_VIEW_STATUS_BAR: return m_pStatusBar && !m_pStatusBar->isHidden();
    default: return FALSE;
    }
}

// A ruler that was hidden missed the updates, since UpdateFromView skips it, so showing it starts
// one. The format bar needs no such line because its visibilityChanged signal does the same.
// Unknown ids are ignored.
void CMainFrame::ShowBar(UINT nID, BOOL bShow)
{
    switch (nID) {
    case ID_VIEW_RULER:
        if (m_pRuler) {
            m_pRuler->ShowControlBar(bShow);
            if (bShow)
                m_idle.start();
        }
        break;
    case ID_VIEW_FORMATBAR:
        if (m_pFormatBar)
            m_pFormatBar->setVisible(bShow);
        break;
    case ID_VIEW_TOOLBAR:
    case ID_VIEW_STANDARD_TOOLBAR:
        if (m_pOutputBar)
            m_pOutputBar->setVisible(bShow);
        break;
    case ID_VIEW_STATUS_BAR:
        if (m_pStatusBar)
            m_pStatusBar->setVisible(bShow);
        break;
    default:
        break;
    }
}

// Toggles by asking IsBarShown first; TRUE tells the framework that the command is handled.
BOOL CMainFrame::OnBarCheck(UINT nID)
{
    ShowBar(nID, !IsBarShown(nID));
    return TRUE;
}

void CMainFrame::OnUpdateBarMenu(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(IsBarShown(pCmdUI->m_nID));
}

namespace {

// The caret's visual line, counting wrapped lines, from 0.
int caretLine(QTextEdit* edit)
{
    const QTextCursor cursor = edit->textCursor();
    int line = 0;
    for (QTextBlock b = edit->document()->begin(); b.isValid() && b != cursor.block(); b = b.next())
        line += std::max(1, b.layout() ? b.layout()->lineCount() : 1);
    if (QTextLayout* layout = cursor.block().layout(); layout && layout->lineCount() > 0)
        line += std::max(0, layout->lineForTextPosition(cursor.positionInBlock()).lineNumber());
    return line;
}

} // namespace

// The caret's rectangle is relative to the visible part, so the scroll position is added to get
// its height in the whole text. Paper and margins are in twips: 15840 high with margins of 1440
// leaves 12960, and a caret at 15000 twips gives 15000 / 12960 + 1 = page 2. The lower limit of 1
// prevents a division by zero when the margins use up the paper.
void CMainFrame::OnUpdatePagePane(CCmdUI* pCmdUI)
{
    CWordPadView* view = GetWordPadView();
    QTextEdit* edit = view ? view->GetTextEdit() : nullptr;
    if (!edit)
        return;
    // Pages are the paper's height between its margins, at the text's scale.
    const QSize paper = view->GetPaperSize();
    const int body = std::max(1, paper.height() - view->m_rectMargin.top() - view->m_rectMargin.bottom());
    const int y = edit->cursorRect().top() + edit->verticalScrollBar()->value();
    const int page = rtf::PixelsToTwips(std::max(0, y)) / body + 1;
    pCmdUI->SetText(QStringLiteral("Page %1").arg(page));
}

void CMainFrame::OnUpdateLinePane(CCmdUI* pCmdUI)
{
    CWordPadView* view = GetWordPadView();
    if (view && view->GetTextEdit())
        pCmdUI->SetText(QStringLiteral("Line %1").arg(caretLine(view->GetTextEdit()) + 1));
}

void CMainFrame::OnAddHandlerHere()
{
    AfxMessageBox(QStringLiteral("Add your handler here."));
}

// wParam 0 stores the bars' present state for the document type in lParam; other values apply the
// stored state. The type is checked first because it selects the options entry. The layout is a
// reference, so whatever is written to it, defaults included, stays in the application's options.
LRESULT CMainFrame::OnTypeLayout(WPARAM wParam, LPARAM lParam)
{
    const int type = int(lParam);
    CWordPadApp* app = WordPadApp();
    if (type < 0 || type >= DocTypeCount || !app)
        return 0;
    CDockState& layout = app->GetDocOptions(type).m_ds1;
    const UINT bars[] = {ID_BAR_TOOL, ID_BAR_STATUS, ID_BAR_FORMAT, ID_BAR_RULER};
    // Layouts are stored with bar ids, while IsBarShown and ShowBar take view commands. An id not
    // named here falls to the outputs tool bar.
    const auto command = [](UINT bar) {
        return bar == ID_BAR_STATUS ? ID_VIEW_STATUS_BAR : bar == ID_BAR_FORMAT ? ID_VIEW_FORMATBAR
                                                        : bar == ID_BAR_RULER   ? ID_VIEW_RULER
                                                                                : ID_VIEW_TOOLBAR;
    };
    if (wParam == 0) {
        layout.m_arrBarInfo.clear();
        for (UINT bar : bars)
            layout.m_arrBarInfo.append({bar, IsBarShown(command(bar)) != FALSE});
        return 0;
    }
    if (layout.m_arrBarInfo.isEmpty()) {
        // None stored: the ruler and the status bar, no ruler for text; the sheet ticks these.
        const bool text = type == DocTypeText || type == DocTypeOemText;
        layout.m_arrBarInfo = {{ID_BAR_TOOL, false}, {ID_BAR_STATUS, true}, {ID_BAR_FORMAT, false},
                               {ID_BAR_RULER, !text}};
    }
    // Only bars named in the list are touched, so a stored layout that lacks one leaves that bar
    // as it is.
    for (const CDockState::Bar& bar : layout.m_arrBarInfo)
        ShowBar(command(bar.id), bar.visible);
    const char* icon = type == DocTypeWrite ? "x-office-document"
                       : (type == DocTypeText || type == DocTypeOemText) ? "text-plain"
                                                                           : "text-richtext";
    // The window's present icon is the fallback when the theme has none of that name.
    if (QWidget* window = GetSafeHwnd())
        window->setWindowIcon(QIcon::fromTheme(QString::fromLatin1(icon), window->windowIcon()));
    return 0;
}

// The position comes packed in lParam, x in the low 16 bits and y in the next 16: 13107500 is 200
// * 65536 + 300, the point 300, 200. popup returns without waiting for a choice, so the menu has
// to delete itself when it closes.
LRESULT CMainFrame::OnToolbarMenu(WPARAM, LPARAM lParam)
{
    const std::optional<MenuResource> menu = uires::FindMenu(IDR_BARS_MENU);
    if (!menu || menu->items.isEmpty())
        return 0;
    QMenu* popup = CBCGPFrameImpl::BuildMenu(menu->items.first().popup, this, GetSafeHwnd());
    popup->setAttribute(Qt::WA_DeleteOnClose);
    UpdateCmdUI();
    popup->popup(QPoint(int(lParam & 0xFFFF), int((lParam >> 16) & 0xFFFF)));
    return 1;
}

// A pick is used up by the first call. Were the flag left set, a later command from the ribbon
// would apply the format bar's old colour instead of the ribbon button's.
COLORREF CMainFrame::TakeTextColor()
{
    if (m_bPicked) {
        m_bPicked = false;
        return m_crPicked;
    }
    CBCGPRibbonBar* ribbon = GetRibbonBar();
    auto* button = ribbon ? dynamic_cast<CBCGPRibbonColorButton*>(ribbon->FindByID(ID_CHAR_COLOR)) : nullptr;
    return button ? button->GetColor() : COLORREF(-1);
}

// The sender passes the ribbon element in lParam. The cast and the id let only the paper colour's
// button through, so hovering over other lists and palettes leaves the paper alone.
LRESULT CMainFrame::OnHighlightRibbonListItem(WPARAM, LPARAM lParam)
{
    // The paper shows the colour under the pointer; leaving the palette brings the chosen one back.
    auto* element = reinterpret_cast<CBCGPRibbonBaseElement*>(lParam);
    auto* paper = dynamic_cast<CBCGPRibbonColorButton*>(element);
    CWordPadView* view = GetWordPadView();
    if (!paper || paper->GetID() != ID_PAPER_COLOR || !view)
        return 0;
    view->SetPaperColor(paper->GetHighlightedColor());
    return 0;
}

// lParam points to the caller's own list, which the view fills in place; without a view the list
// stays as it came.
LRESULT CMainFrame::OnGetDocumentColors(WPARAM, LPARAM lParam)
{
    auto* colors = reinterpret_cast<QList<COLORREF>*>(lParam);
    if (CWordPadView* view = GetWordPadView(); view && colors)
        view->CollectDocumentColors(*colors);
    return 0;
}

// 1 means that the active document has this path, compared without regard to case; otherwise the
// answer is 0. The test for an empty name keeps a failed lookup from matching a document that has
// no path yet.
LRESULT CMainFrame::OnOpenMessage(WPARAM, LPARAM lParam)
{
    const QString name = x11::GetAtomName(x11::AtomId(lParam)).left(256);
    CDocument* doc = GetActiveDocument();
    return !name.isEmpty() && doc && name.compare(doc->GetPathName(), Qt::CaseInsensitive) == 0 ? 1 : 0;
}

// insertToolBar puts the bar directly before the format bar, so a second user bar comes after the
// first: outputs, first, second, format bar.
LRESULT CMainFrame::OnCreateToolbar(WPARAM, LPARAM lParam)
{
    // A bar the user made: its own way to the customise dialog at its end, and a place among the
    // tool bars above the ruler.
    if (auto* bar = reinterpret_cast<CBCGPToolBar*>(lParam)) {
        bar->EnableCustomizeButton(ID_VIEW_CUSTOMIZE, LoadStringText(IDS_CUSTOMIZE));
        if (QMainWindow* window = GetMainWindow(); window && m_pFormatBar)
            window->insertToolBar(m_pFormatBar, bar);
    }
    return 0;
}

LRESULT CMainFrame::OnCustomizeHelp(WPARAM wParam, LPARAM)
{
    AfxMessageBox(QStringLiteral("Help about page number %1").arg(int(wParam)));
    return 0;
}

// textCursor returns a copy, so the cleared cursor must be set back to take effect. The caret
// keeps its position and the text is unchanged.
LRESULT CMainFrame::OnCustomizeToolbar(WPARAM, LPARAM)
{
    // Buttons dragged while customising must not act on a selection.
    if (CWordPadView* view = GetWordPadView())
        if (QTextEdit* edit = view->GetTextEdit()) {
            QTextCursor cursor = edit->textCursor();
            cursor.clearSelection();
            edit->setTextCursor(cursor);
        }
    return 0;
}

void CMainFrame::OnViewCustomize()
{
    m_Impl.Customize();
}

// The whole range of user bar ids comes here, and the frame implementation's answer is passed back
// as whether the command was handled.
BOOL CMainFrame::OnUserToolbar(UINT nID)
{
    return m_Impl.OnUserToolbar(nID);
}

void CMainFrame::OnUpdateUserToolbar(CCmdUI* pCmdUI)
{
    m_Impl.OnUpdateUserToolbar(pCmdUI);
}

void CMainFrame::OnViewFullScreen()
{
    m_Impl.ShowFullScreen();
}

void CMainFrame::OnUpdateViewFullScreen(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_Impl.IsFullScreen());
}

// The colour is read from the button when the command arrives; without the button or a host
// nothing happens.
void CMainFrame::OnCustomLookColor()
{
    if (!m_pLookColorButton)
        return;
    if (CMainFrameHost* host = MainFrameHost())
        host->ApplyCustomLookColor(m_pLookColorButton->GetColor());
}

// Paths after the first are ignored, and an empty list or a missing editor template opens nothing.
void CMainFrame::OpenDroppedFiles(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    if (CWordPadApp* app = WordPadApp())
        if (CDocTemplate* editor = app->GetEditorTemplate())
            editor->OpenDocumentFile(paths.first(), TRUE);
}
