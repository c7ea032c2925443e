/*
 * Builds two kinds of frame pane on Qt widgets: a plain strip hosted in a fixed tool bar, and a
 * dock widget that can float, share tabs or fold to a tab at the frame's edge. Create makes the
 * window and must come first, because DockTo and DockToFrame return without placing anything if
 * there is none. Folding takes the dock out of the main window's layout and lends its title and
 * client to an overlay slider, which Slide moves; unfolding gives them back. m_bAutoHide tells
 * which of the two holds them, and m_lastArea keeps the side to return to.
 */
#include "platform/pack/CBCGPControlBar.h"

#include "platform/pack/CBCGPFrameImpl.h"

#include <QDockWidget>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <functional>

namespace {

// Shared by all panes. Slide reads it when a slide starts, so a change leaves a running one alone.
int g_slideMs = 150;

// The first matching bit wins, so a mask with several sides still gives one area: CBRS_ALIGN_ANY
// (0xF000) gives the left. With no side bit the strip goes to the top.
Qt::ToolBarArea toolBarArea(DWORD align)
{
    if (align & CBRS_ALIGN_LEFT)
        return Qt::LeftToolBarArea;
    if (align & CBRS_ALIGN_RIGHT)
        return Qt::RightToolBarArea;
    if (align & CBRS_ALIGN_BOTTOM)
        return Qt::BottomToolBarArea;
    return Qt::TopToolBarArea;
}

// Like toolBarArea, but top is tested explicitly and bottom is the fallback. For top and bottom
// together (0xA000) this gives the top, while toolBarArea gives the bottom.
Qt::DockWidgetArea dockAreaOf(DWORD align)
{
    if (align & CBRS_ALIGN_LEFT)
        return Qt::LeftDockWidgetArea;
    if (align & CBRS_ALIGN_RIGHT)
        return Qt::RightDockWidgetArea;
    if (align & CBRS_ALIGN_TOP)
        return Qt::TopDockWidgetArea;
    return Qt::BottomDockWidgetArea;
}

// The tool bar edge on the same side as a dock area; left also serves for NoDockWidgetArea.
Qt::ToolBarArea edgeOf(Qt::DockWidgetArea area)
{
    switch (area) {
    case Qt::RightDockWidgetArea:
        return Qt::RightToolBarArea;
    case Qt::TopDockWidgetArea:
        return Qt::TopToolBarArea;
    case Qt::BottomDockWidgetArea:
        return Qt::BottomToolBarArea;
    default:
        return Qt::LeftToolBarArea;
    }
}

// Runs a function when the watched widget sees an event of one type: a folded pane slides out
// again when the mouse leaves it.
class EventWatcher : public QObject
{
public:
    EventWatcher(QObject* parent, QEvent::Type type, std::function<void()> action)
        : QObject(parent), m_type(type), m_action(std::move(action))
    {
    }

protected:
    // Returns false so that the watched widget still gets the event. The action runs before the
    // widget's own handling of it.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == m_type)
            m_action();
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_action;
};

} // namespace

CBCGPControlBar::CBCGPControlBar() = default;

CBCGPControlBar::~CBCGPControlBar()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CBCGPControlBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    m_pParentWnd = pParentWnd;
    m_dwStyle = dwStyle;
    m_nID = nID;
    auto* strip = new QWidget(pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr);
    strip->setObjectName(QStringLiteral("bar-%1").arg(nID));
    Attach(strip);
    m_pClient = strip;
    // The widget is attached and set as the client by now, so an override of OnCreate can already
    // fill it. A result of -1 takes the window down again.
    if (OnCreate() == -1) {
        DestroyWindow();
        return FALSE;
    }
    // Without a parent the strip would open as a window of its own, so it stays hidden until
    // DockTo shows it.
    strip->setVisible((dwStyle & WS_VISIBLE) != 0 && pParentWnd);
    return TRUE;
}

void CBCGPControlBar::DockTo(QMainWindow* main, DWORD dwAlignment)
{
    if (!main || !GetSafeHwnd())
        return;
    m_dwAlign = dwAlignment;
    // The tool bar is made once and takes the strip in as its child. A later call only moves that
    // same tool bar to another edge.
    if (!m_pStrip) {
        m_pStrip = new QToolBar(main);
        m_pStrip->setObjectName(QStringLiteral("strip-%1").arg(m_nID));
        m_pStrip->setMovable(false);
        m_pStrip->setFloatable(false);
        m_pStrip->addWidget(GetSafeHwnd());
    }
    main->addToolBar(toolBarArea(dwAlignment), m_pStrip);
    GetSafeHwnd()->show();
}

void CBCGPControlBar::ShowControlBar(BOOL bShow, BOOL, BOOL)
{
    // Once docked, the whole tool bar is shown or hidden, since hiding just the strip would leave
    // an empty bar on the edge.
    if (m_pStrip)
        m_pStrip->setVisible(bShow);
    else if (GetSafeHwnd())
        GetSafeHwnd()->setVisible(bShow);
}

BOOL CBCGPControlBar::IsVisible() const
{
    // Asks the same widget that ShowControlBar switches. Qt reports a widget as visible only when
    // its ancestors are too, so this is false until the frame is shown.
    QWidget* w = m_pStrip ? static_cast<QWidget*>(m_pStrip) : GetSafeHwnd();
    return w && w->isVisible();
}

// Docking panes.

void CBCGPDockingControlBar::SetSlideDuration(int ms)
{
    // Negative times count as 0, which Slide takes as placing the pane at once.
    g_slideMs = ms < 0 ? 0 : ms;
}

CBCGPDockingControlBar::CBCGPDockingControlBar() = default;

CBCGPDockingControlBar::~CBCGPDockingControlBar()
{
    // While the pane is folded, its title and client are children of the slider and go with it;
    // the base destructor then destroys the dock. Both members are QPointers, so they are null,
    // and the delete does nothing, if the main window went first.
    delete m_pEdgeTab;
    delete m_pSlider;
}

BOOL CBCGPDockingControlBar::Create(const QString& caption, CWnd* pParentWnd, const QRect& rect,
                                    BOOL, UINT nID, DWORD dwStyle, DWORD, DWORD)
{
    m_pParentWnd = pParentWnd;
    m_strCaption = caption;
    m_nID = nID;
    m_dwStyle = dwStyle;
    auto* dock = new QDockWidget(caption, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr);
    dock->setObjectName(QStringLiteral("pane-%1").arg(nID));
    dock->setAccessibleName(caption);
    auto* client = new QWidget(dock);
    client->resize(rect.size());
    dock->setWidget(client);
    dock->resize(rect.size());
    Attach(dock);
    setClient(client);
    // Must follow Attach, because it finds the dock through GetDockWidget.
    buildTitle();
    // A size given by AdjustToContent is the user's once the pane has been seen with it.
    // Sizes measured before the first show can fall short of the polished widgets': the pane
    // measures again once it is on the screen.
    dock->installEventFilter(new EventWatcher(dock, QEvent::Show, [this, dock] {
        // Queued so that measuring happens after the show event is handled; the call is dropped if
        // the dock is destroyed before that. Once m_bShownSized is set, later shows measure
        // nothing.
        if (m_bSizedToContent && !m_bShownSized)
            QMetaObject::invokeMethod(dock, [this] { AdjustToContent(); }, Qt::QueuedConnection);
    }));
    if (OnCreate() == -1) {
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

// May run twice. A call before the first show sets m_bSizedToContent only, which makes the Show
// watcher call again; that second run finds the dock visible and sets m_bShownSized, after which
// the size is left alone.
void CBCGPDockingControlBar::AdjustToContent()
{
    QDockWidget* dock = GetDockWidget();
    QMainWindow* main = mainWindow();
    if (!dock || !main || m_bShownSized || m_bAutoHide || dock->isFloating())
        return;
    if (auto* frame = dynamic_cast<IBCGPFrame*>(m_pParentWnd); frame && frame->GetFrameImpl().IsLayoutRestored())
        return;
    // A dock that has not been placed in the main window has no area, and so no side whose size
    // could be set.
    const Qt::DockWidgetArea area = main->dockWidgetArea(dock);
    if (area == Qt::NoDockWidgetArea)
        return;
    const bool across = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
    // Before the frame is first shown its hidden children tell no layout of their changes:
    // every cached size inside the pane is dropped so the hint is the content's.
    for (QWidget* child : dock->findChildren<QWidget*>())
        child->updateGeometry();
    for (QLayout* layout : dock->findChildren<QLayout*>())
        layout->invalidate();
    dock->updateGeometry();
    if (dock->layout())
        dock->layout()->invalidate();
    // Takes the larger value in each direction: a hint of 180x300 with a minimum hint of 200x100
    // gives 200x300, so a pane on the left gets a width of 200.
    const QSize wanted = dock->sizeHint().expandedTo(dock->minimumSizeHint());
    // The frame's centre keeps at least what it needs; the frame sets the bounds.
    main->resizeDocks({dock}, {across ? wanted.width() : wanted.height()}, across ? Qt::Horizontal : Qt::Vertical);
    m_bSizedToContent = TRUE;
    if (dock->isVisible())
        m_bShownSized = TRUE;
}

QDockWidget* CBCGPDockingControlBar::GetDockWidget() const
{
    return qobject_cast<QDockWidget*>(GetSafeHwnd());
}

// Climbs from the dock's parent to the first main window. This also works while the pane is
// folded, since removeDockWidget takes the dock out of the layout but leaves it a child of the
// main window.
QMainWindow* CBCGPDockingControlBar::mainWindow() const
{
    QDockWidget* dock = GetDockWidget();
    for (QWidget* w = dock ? dock->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* main = qobject_cast<QMainWindow*>(w))
            return main;
    return nullptr;
}

// Caption, pin and close; floating is by dragging the title or its float button.
void CBCGPDockingControlBar::buildTitle()
{
    QDockWidget* dock = GetDockWidget();
    auto* title = new QWidget(dock);
    auto* row = new QHBoxLayout(title);
    row->setContentsMargins(4, 2, 2, 2);
    row->setSpacing(0);
    auto* label = new QLabel(m_strCaption, title);
    label->setMinimumWidth(label->sizeHint().width()); // the caption is never cut
    row->addWidget(label, 1);
    // Adds a small flat button at the end of the row; the caption's stretch keeps the buttons at
    // the right. The accessible name includes the caption so that the buttons of different panes
    // can be told apart.
    auto addButton = [&](QStyle::StandardPixmap icon, const QString& name) {
        auto* b = new QToolButton(title);
        b->setIcon(dock->style()->standardIcon(icon));
        b->setAutoRaise(true);
        b->setIconSize(QSize(12, 12));
        b->setFixedSize(18, 18);
        b->setToolTip(name);
        b->setAccessibleName(m_strCaption + " " + name);
        row->addWidget(b);
        return b;
    };
    QToolButton* floatButton = addButton(QStyle::SP_TitleBarNormalButton, QStringLiteral("Float"));
    // Kept in a member because folding and unfolding change its icon. The button moves with the
    // title into the slider, so the same click handler serves both states.
    m_pPin = addButton(QStyle::SP_ArrowDown, QStringLiteral("Auto Hide"));
    QToolButton* close = addButton(QStyle::SP_TitleBarCloseButton, QStringLiteral("Close"));
    QObject::connect(floatButton, &QToolButton::clicked, dock,
                     [this] { FloatControlBar(!IsFloating()); });
    QObject::connect(m_pPin, &QToolButton::clicked, dock,
                     [this] { SetAutoHideMode(!m_bAutoHide); });
    QObject::connect(close, &QToolButton::clicked, dock, [this] { ShowControlBar(FALSE); });
    dock->setTitleBarWidget(title);
}

void CBCGPDockingControlBar::EnableDocking(DWORD dwAlignment)
{
    // Only the side bits are kept. The mask also serves DockToFrame as its last choice of side.
    m_dwAllowed = dwAlignment & CBRS_ALIGN_ANY;
    Qt::DockWidgetAreas areas;
    if (m_dwAllowed & CBRS_ALIGN_LEFT)
        areas |= Qt::LeftDockWidgetArea;
    if (m_dwAllowed & CBRS_ALIGN_RIGHT)
        areas |= Qt::RightDockWidgetArea;
    if (m_dwAllowed & CBRS_ALIGN_TOP)
        areas |= Qt::TopDockWidgetArea;
    if (m_dwAllowed & CBRS_ALIGN_BOTTOM)
        areas |= Qt::BottomDockWidgetArea;
    if (QDockWidget* dock = GetDockWidget())
        dock->setAllowedAreas(areas);
}

void CBCGPDockingControlBar::DockToFrame(QMainWindow* main, DWORD dwAlignment)
{
    QDockWidget* dock = GetDockWidget();
    if (!main || !dock)
        return;
    // The side comes from the argument, else from the side bits of the creation style, else from
    // the allowed sides. With argument 0 and a style holding 0x4000 the pane goes right; with no
    // side in the style and all sides allowed, dockAreaOf picks the left.
    DWORD align = dwAlignment ? dwAlignment : m_dwAllowed;
    if (m_dwStyle & CBRS_ALIGN_ANY && !dwAlignment)
        align = m_dwStyle & CBRS_ALIGN_ANY;
    m_lastArea = dockAreaOf(align);
    main->addDockWidget(m_lastArea, dock);
    dock->show();
}

void CBCGPDockingControlBar::AttachToTabWnd(CBCGPDockingControlBar* pOther)
{
    QMainWindow* main = mainWindow();
    if (main && pOther && pOther->GetDockWidget() && GetDockWidget())
        main->tabifyDockWidget(pOther->GetDockWidget(), GetDockWidget());
}

void CBCGPDockingControlBar::FloatControlBar(BOOL bFloat)
{
    // A folded dock has lent out its title and client, so it must be unfolded before it can float.
    if (m_bAutoHide)
        SetAutoHideMode(FALSE);
    if (QDockWidget* dock = GetDockWidget())
        dock->setFloating(bFloat);
}

BOOL CBCGPDockingControlBar::IsFloating() const
{
    QDockWidget* dock = GetDockWidget();
    return dock && dock->isFloating();
}

void CBCGPDockingControlBar::ShowControlBar(BOOL bShow, BOOL, BOOL bActivate)
{
    QDockWidget* dock = GetDockWidget();
    if (!dock)
        return;
    // While folded the dock itself must stay hidden, so only the tab and the slider are touched.
    // Showing does not slide the pane in; hiding slides it out.
    if (m_bAutoHide) {
        if (m_pEdgeTab)
            m_pEdgeTab->setVisible(bShow);
        if (!bShow)
            Slide(FALSE);
        return;
    }
    dock->setVisible(bShow);
    // Brings the pane to the front when it shares its side with others as tabs.
    if (bShow && bActivate)
        dock->raise();
}

Qt::DockWidgetArea CBCGPDockingControlBar::dockArea() const
{
    QMainWindow* main = mainWindow();
    QDockWidget* dock = GetDockWidget();
    if (!main || !dock)
        return m_lastArea;
    // Asks the main window first, since the user may have dragged the pane since DockToFrame
    // stored m_lastArea. The stored side is used only when the dock is out of the layout.
    Qt::DockWidgetArea area = main->dockWidgetArea(dock);
    return area == Qt::NoDockWidgetArea ? m_lastArea : area;
}

void CBCGPDockingControlBar::SetAutoHideMode(BOOL bMode)
{
    // Both sides are reduced to 0 or 1, so any nonzero BOOL counts as TRUE. Stopping on an
    // unchanged mode matters: folding twice would make a second tab and slider.
    if (!!bMode == !!m_bAutoHide || !GetDockWidget())
        return;
    if (bMode)
        foldToEdge();
    else
        unfoldFromEdge();
}

void CBCGPDockingControlBar::foldToEdge()
{
    QMainWindow* main = mainWindow();
    QDockWidget* dock = GetDockWidget();
    if (!main)
        return;
    if (dock->isFloating())
        dock->setFloating(false);
    // Side and size are read before removeDockWidget, after which the main window no longer knows
    // the dock's area.
    m_lastArea = dockArea();
    const QSize size = dock->size();
    main->removeDockWidget(dock);
    const Qt::ToolBarArea edge = edgeOf(m_lastArea);
    // Panes folded on the same side share one bar, found again by this name: the left edge has the
    // value 1, so its bar is "autohide-1". It is created for the first pane and reused by the
    // next.
    const QString barName = QStringLiteral("autohide-%1").arg(int(edge));
    m_pEdgeBar = main->findChild<QToolBar*>(barName, Qt::FindDirectChildrenOnly);
    if (!m_pEdgeBar) {
        m_pEdgeBar = new QToolBar(main);
        m_pEdgeBar->setObjectName(barName);
        m_pEdgeBar->setMovable(false);
        m_pEdgeBar->setFloatable(false);
        main->addToolBar(edge, m_pEdgeBar);
    }
    m_pEdgeTab = new QToolButton(m_pEdgeBar);
    m_pEdgeTab->setText(m_strCaption);
    m_pEdgeTab->setAccessibleName(m_strCaption + " tab");
    m_pEdgeTab->setCheckable(true);
    m_pEdgeBar->addWidget(m_pEdgeTab);
    m_pEdgeBar->show();
    QObject::connect(m_pEdgeTab, &QToolButton::clicked, m_pEdgeTab, [this] { Slide(!m_bSlidIn); });

    // The sliding pane: the caption with its pin above the pane's own controls.
    auto* frame = new QFrame(main);
    frame->setObjectName(QStringLiteral("slider-%1").arg(m_nID));
    frame->setFrameShape(QFrame::StyledPanel);
    m_pSlider = frame;
    m_pSlider->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(m_pSlider);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    QWidget* title = dock->titleBarWidget();
    QWidget* client = dock->widget();
    // The order is relied on by unfoldFromEdge: title at index 0, client at index 1. Adding them
    // here also takes them out of the dock.
    column->addWidget(title);
    column->addWidget(client, 1);
    // Qt hides a widget when its parent changes, so both are shown explicitly; they appear when
    // the slider does.
    title->show();
    client->show();
    // The docked size is kept in the hidden slider, where slideRect reads how far to slide.
    m_pSlider->resize(size);
    m_pSlider->hide();
    m_pSlider->installEventFilter(new EventWatcher(m_pSlider, QEvent::Leave, [this] {
        if (m_pSlider && !m_pSlider->underMouse())
            Slide(FALSE);
    }));
    m_bAutoHide = TRUE;
    m_bSlidIn = FALSE;
    if (m_pPin)
        m_pPin->setIcon(dock->style()->standardIcon(QStyle::SP_ArrowRight));
}

void CBCGPDockingControlBar::unfoldFromEdge()
{
    QMainWindow* main = mainWindow();
    QDockWidget* dock = GetDockWidget();
    if (m_pSlide)
        m_pSlide->stop();
    if (m_pSlider) {
        QLayout* column = m_pSlider->layout();
        // Both widgets are fetched before either is moved, because taking the title out of the
        // layout would shift the client to index 0.
        QWidget* title = column->itemAt(0)->widget();
        QWidget* client = column->itemAt(1)->widget();
        dock->setTitleBarWidget(title);
        dock->setWidget(client);
        client->resize(m_pSlider->size());
        // Title and client must be back in the dock by now, or they would be deleted as children
        // of the slider, along with the pin button that may have been clicked to get here. The
        // animation is also its child, so m_pSlide is cleared.
        delete m_pSlider;
        m_pSlide = nullptr;
    }
    delete m_pEdgeTab;
    if (m_pEdgeBar && m_pEdgeBar->actions().isEmpty())
        m_pEdgeBar->hide();
    m_bAutoHide = FALSE;
    m_bSlidIn = FALSE;
    // Only the side was remembered, so a pane that floated or was a tab before folding comes back
    // simply docked there.
    if (main)
        main->addDockWidget(m_lastArea, dock);
    dock->show();
    if (m_pPin)
        m_pPin->setIcon(dock->style()->standardIcon(QStyle::SP_ArrowDown));
}

// The pane's place when slid in (in) or folded against its edge (out), in the main window.
QRect CBCGPDockingControlBar::slideRect(bool in) const
{
    QMainWindow* main = mainWindow();
    QWidget* centre = main ? main->centralWidget() : nullptr;
    // The centre's rectangle is used so that the pane opens beside the edge bar and leaves its tab
    // uncovered. The slider must exist, which Slide checks before calling.
    const QRect area = centre ? centre->geometry() : (main ? main->rect() : QRect());
    const QSize size = m_pSlider->size();
    const bool vertical =
        m_lastArea == Qt::LeftDockWidgetArea || m_lastArea == Qt::RightDockWidgetArea;
    // Never wider or higher than the area. Folded means a thickness of 0 on the pane's own edge.
    const int extent =
        vertical ? qMin(size.width(), area.width()) : qMin(size.height(), area.height());
    const int shown = in ? extent : 0;
    switch (m_lastArea) {
    case Qt::RightDockWidgetArea:
        // QRect::right() is left + width - 1, hence the + 1. For an area at (100, 50) of 800x600
        // and a pane 250 wide, right() is 899: slid in gives x = 650 and width 250, folded gives x
        // = 900 and width 0.
        return QRect(area.right() + 1 - shown, area.top(), shown, area.height());
    case Qt::TopDockWidgetArea:
        return QRect(area.left(), area.top(), area.width(), shown);
    case Qt::BottomDockWidgetArea:
        return QRect(area.left(), area.bottom() + 1 - shown, area.width(), shown);
    default:
        return QRect(area.left(), area.top(), shown, area.height());
    }
}

void CBCGPDockingControlBar::Slide(BOOL bIn)
{
    if (!m_bAutoHide || !m_pSlider || !!bIn == !!m_bSlidIn)
        return;
    m_bSlidIn = bIn;
    // Keeps the tab in step when the slide comes from the mouse leaving and not from a click.
    // setChecked does not emit clicked, so this does not call Slide again.
    if (m_pEdgeTab)
        m_pEdgeTab->setChecked(bIn);
    // The size and both rectangles are taken before any geometry is set, because slideRect
    // measures the slider itself. Without the resize in finish, a folded slider would keep a
    // thickness of 0 and the next slide would have nowhere to go.
    const QSize full = m_pSlider->size();
    const QRect from = slideRect(!bIn);
    const QRect to = slideRect(bIn);
    // The folded size is remembered in the slider while it is out of sight.
    auto finish = [this, bIn, full] {
        if (!m_pSlider)
            return;
        if (!bIn) {
            m_pSlider->hide();
            m_pSlider->resize(full);
        }
    };
    if (bIn) {
        m_pSlider->setGeometry(from);
        m_pSlider->show();
        m_pSlider->raise();
    }
    // An earlier slide must not go on moving the slider against the new one.
    if (m_pSlide)
        m_pSlide->stop();
    if (g_slideMs == 0) {
        m_pSlider->setGeometry(to);
        finish();
        return;
    }
    if (!m_pSlide)
        m_pSlide = new QVariantAnimation(m_pSlider);
    // One animation object serves slide after slide, so the old handlers are dropped; otherwise an
    // earlier finish, with its own direction and size, would run again at the end of this one.
    m_pSlide->disconnect();
    m_pSlide->setDuration(g_slideMs);
    // Qt interpolates the rectangles: from x = 900, width 0 to x = 650, width 250, the middle step
    // is x = 775, width 125, so the outer edge stays put.
    m_pSlide->setStartValue(from);
    m_pSlide->setEndValue(to);
    QObject::connect(m_pSlide, &QVariantAnimation::valueChanged, m_pSlider,
                     [this](const QVariant& v) { m_pSlider->setGeometry(v.toRect()); });
    QObject::connect(m_pSlide, &QVariantAnimation::finished, m_pSlider, finish);
    m_pSlide->start();
}
