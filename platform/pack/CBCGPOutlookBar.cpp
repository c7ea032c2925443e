/*
 * Builds the outlook pane: a heading, a scrolling stack of pages and a column of buttons, kept in
 * step through m_tabs and m_nActive. A button click or SetActiveTab leads to showActive, which
 * updates all three and may start the slide. A label sent as WM_SET_OUTLOOK_LABEL travels from the
 * page host or the bar to the outlook window, which stores it through SetTabLabel. Create must
 * come before AddTab, which refuses pages while there is no stack to hold them.
 */
#include "platform/pack/CBCGPOutlookBar.h"

#include <QDockWidget>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <atomic>

namespace {

// Read at each page switch; turning it off does not stop a slide that is already running.
std::atomic<bool> g_animation{true};
constexpr int kSlideMs = 120;

// The window the pages sit in: a page's label sent to its parent reaches the outlook window.
class PageHost : public CWnd
{
public:
    PageHost(QWidget* pages, CWnd* outlook) : m_pOutlook(outlook) { Attach(pages); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SET_OUTLOOK_LABEL)
            return m_pOutlook->SendMessage(message, wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    CWnd* m_pOutlook;
};

// The pages scroll up and down in a tall bar; across, the area asks for the widest page's whole
// width with room for the scroll bar, so a bar sized to its content shows every control.
class PageScrollArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override
    {
        QSize size = QScrollArea::sizeHint();
        if (QWidget* pages = widget()) {
            // Takes the larger of the two hints in each direction. Pages 200 wide with no frame
            // and a 16 pixel scroll bar ask for 216.
            const QSize wanted = pages->sizeHint().expandedTo(pages->minimumSizeHint());
            const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
            size.setWidth(wanted.width() + 2 * frameWidth() + bar);
        }
        return size;
    }
};

} // namespace

QList<QIcon> SplitImageStrip(const QImage& strip, int cx, QColor transparent)
{
    QList<QIcon> icons;
    // Refusing a cx of 0 or less also matters for the cutting loop below, which advances by cx and
    // would otherwise not end.
    if (strip.isNull() || cx <= 0 || strip.width() < cx)
        return icons;
    // This format holds one QRgb per pixel, so the rows can be edited in place and a pixel of 0 is
    // fully transparent.
    QImage argb = strip.convertToFormat(QImage::Format_ARGB32);
    // Alpha is masked off here and in the comparison, so pixels match by red, green and blue
    // alone; QColor(255, 0, 255) gives the key 0xFF00FF.
    const QRgb key = transparent.rgb() & 0xFFFFFF;
    for (int y = 0; y < argb.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(argb.scanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if ((row[x] & 0xFFFFFF) == key)
                row[x] = 0;
    }
    // A remainder narrower than cx is dropped: a strip 50 wide with cx 16 gives three icons, cut
    // at 0, 16 and 32.
    for (int x = 0; x + cx <= argb.width(); x += cx)
        icons.append(QIcon(QPixmap::fromImage(argb.copy(x, 0, cx, argb.height()))));
    return icons;
}

CBCGPOutlookWnd::CBCGPOutlookWnd() = default;

CBCGPOutlookWnd::~CBCGPOutlookWnd()
{
    // Pages are the owner's; take them out before the widget goes.
    for (const Tab& t : m_tabs)
        if (t.page && m_pPages) {
            // Removing a page from the stack does not change its parent, so the parent is cleared
            // as well; otherwise Qt would delete the page together with the stack.
            m_pPages->removeWidget(t.page);
            t.page->setParent(nullptr);
        }
    // The page window goes with the outlook window's widget.
    if (m_pPageHost && m_pPageHost->GetSafeHwnd())
        m_pPageHost->Attach(nullptr);
}

BOOL CBCGPOutlookWnd::Create(QWidget* parent)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QStringLiteral("outlook"));
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    m_pHeading = new QLabel(w);
    m_pHeading->setAccessibleName(QStringLiteral("Outlook page heading"));
    QFont bold = m_pHeading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    m_pHeading->setFont(bold);
    m_pHeading->setMargin(4);
    m_pHeading->setAutoFillBackground(true);
    m_pHeading->setBackgroundRole(QPalette::Mid);
    // A tall page scrolls inside the bar instead of making the bar, and the frame holding it,
    // taller than the screen.
    auto* scroll = new PageScrollArea(w);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    m_pPages = new QStackedWidget;
    scroll->setWidget(m_pPages);
    m_pPageHost = std::make_unique<PageHost>(m_pPages, this);
    m_pButtons = new QVBoxLayout;
    m_pButtons->setSpacing(1);
    column->addWidget(m_pHeading);
    // The stretch of 1 gives spare height to the pages, while the heading and buttons keep their
    // own.
    column->addWidget(scroll, 1);
    column->addLayout(m_pButtons);
    Attach(w);
    return TRUE;
}

int CBCGPOutlookWnd::AddTab(QWidget* page, const QString& label, int imageIndex, BOOL)
{
    if (!page || !m_pPages)
        return -1;
    const int index = int(m_tabs.size());
    auto* button = new QToolButton(GetSafeHwnd());
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setText(label);
    button->setAccessibleName(label);
    if (imageIndex >= 0 && imageIndex < m_images.size())
        button->setIcon(m_images[imageIndex]);
    m_pButtons->addWidget(button);
    m_pPages->addWidget(page);
    // The image index is kept even when there is no such image yet, so a later SetImageList can
    // still give the button its icon.
    m_tabs.append(Tab{page, button, label, imageIndex});
    // Captures the page instead of its index and looks the index up at each click. The button is
    // the context object, so the connection ends with it.
    QObject::connect(button, &QToolButton::clicked, button, [this, page] {
        for (int i = 0; i < m_tabs.size(); ++i)
            if (m_tabs[i].page == page)
                SetActiveTab(i);
    });
    // The first page added becomes the active one without the caller asking for it.
    if (m_nActive < 0)
        SetActiveTab(0);
    // The new page may change the size the content needs, so an owning docking bar is asked to
    // adjust; another kind of owner is left alone.
    if (auto* bar = dynamic_cast<CBCGPDockingControlBar*>(m_pParentWnd))
        bar->AdjustToContent();
    return index;
}

QWidget* CBCGPOutlookWnd::GetTabWnd(int i) const
{
    return i >= 0 && i < m_tabs.size() ? m_tabs[i].page : nullptr;
}

QString CBCGPOutlookWnd::GetTabLabel(int i) const
{
    return i >= 0 && i < m_tabs.size() ? m_tabs[i].label : QString();
}

QToolButton* CBCGPOutlookWnd::GetTabButton(int i) const
{
    return i >= 0 && i < m_tabs.size() ? m_tabs[i].button : nullptr;
}

BOOL CBCGPOutlookWnd::SetTabLabel(int i, const QString& label)
{
    if (i < 0 || i >= m_tabs.size())
        return FALSE;
    m_tabs[i].label = label;
    m_tabs[i].button->setText(label);
    m_tabs[i].button->setAccessibleName(label);
    if (i == m_nActive)
        m_pHeading->setText(label);
    return TRUE;
}

BOOL CBCGPOutlookWnd::SetActiveTab(int i)
{
    if (i < 0 || i >= m_tabs.size())
        return FALSE;
    // Choosing the active page again refreshes the display without a slide. A hidden window does
    // not slide either.
    const bool changed = i != m_nActive;
    m_nActive = i;
    showActive(changed && g_animation && GetSafeHwnd()->isVisible());
    return TRUE;
}

void CBCGPOutlookWnd::showActive(bool animate)
{
    const Tab& t = m_tabs[m_nActive];
    for (int i = 0; i < m_tabs.size(); ++i)
        m_tabs[i].button->setChecked(i == m_nActive);
    m_pHeading->setText(t.label);
    m_pPages->setCurrentWidget(t.page);
    if (m_pAnimation)
        m_pAnimation->stop();
    if (!animate)
        return;
    // The new page rises from the buttons to its place.
    if (!m_pAnimation)
        m_pAnimation = new QVariantAnimation(m_pPages);
    // The animation object is reused, so its link to the page of the last slide is dropped;
    // otherwise both pages would be moved.
    m_pAnimation->disconnect();
    const QRect target = m_pPages->rect();
    m_pAnimation->setDuration(kSlideMs);
    // In an area 300 high the page starts at y 300, just below the visible part, and rises to y 0.
    m_pAnimation->setStartValue(target.translated(0, target.height()));
    m_pAnimation->setEndValue(target);
    // Copied out because t refers to an entry of m_tabs, while the slide runs on after this method
    // returns. With the page as context, the connection also ends if the page is deleted.
    QWidget* page = t.page;
    QObject::connect(m_pAnimation, &QVariantAnimation::valueChanged, page,
                     [page](const QVariant& v) { page->setGeometry(v.toRect()); });
    m_pAnimation->start();
}

BOOL CBCGPOutlookWnd::IsAnimating() const
{
    return m_pAnimation && m_pAnimation->state() == QAbstractAnimation::Running;
}

void CBCGPOutlookWnd::RemoveAllTabs(BOOL bDestroy)
{
    if (m_pAnimation)
        m_pAnimation->stop();
    for (const Tab& t : m_tabs) {
        delete t.button;
        m_pPages->removeWidget(t.page);
        // A page that is kept ends up without a parent, so deleting it is again up to the caller.
        if (bDestroy)
            delete t.page;
        else
            t.page->setParent(nullptr);
    }
    m_tabs.clear();
    m_nActive = -1;
    m_pHeading->clear();
}

BOOL CBCGPOutlookWnd::SetImageList(const QImage& strip, int cx, QColor transparent)
{
    m_images = SplitImageStrip(strip, cx, transparent);
    // Buttons added earlier get their icons from the new strip; one whose index has no image there
    // keeps the icon it has.
    for (Tab& t : m_tabs)
        if (t.image >= 0 && t.image < m_images.size())
            t.button->setIcon(m_images[t.image]);
    return !m_images.isEmpty();
}

QIcon CBCGPOutlookWnd::GetImage(int i) const
{
    return i >= 0 && i < m_images.size() ? m_images[i] : QIcon();
}

BOOL CBCGPOutlookWnd::SetToolbarImageList(const QImage& strip, int cx, QColor transparent)
{
    m_toolImages = SplitImageStrip(strip, cx, transparent);
    return !m_toolImages.isEmpty();
}

void CBCGPOutlookWnd::EnableAnimation(BOOL bEnable)
{
    g_animation = bEnable != FALSE;
}

BOOL CBCGPOutlookWnd::IsAnimation()
{
    return g_animation;
}

LRESULT CBCGPOutlookWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SET_OUTLOOK_LABEL) {
        const auto* label = reinterpret_cast<const QString*>(lParam);
        // A null label answers FALSE and changes nothing. SetTabLabel stores its own copy, so the
        // sender's string need not outlive the call.
        return label ? SetTabLabel(int(wParam), *label) : FALSE;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

CBCGPOutlookBar::CBCGPOutlookBar() = default;

CBCGPOutlookBar::~CBCGPOutlookBar()
{
    // Hands the pages back undeleted. The widget is checked because RemoveAllTabs works on the
    // stack and the heading, which are its children.
    if (m_pOutlook && m_pOutlook->GetSafeHwnd())
        m_pOutlook->RemoveAllTabs(FALSE);
}

int CBCGPOutlookBar::OnCreate()
{
    m_pOutlook = std::make_unique<CBCGPOutlookWnd>();
    QWidget* client = GetClientWidget();
    m_pOutlook->Create(client);
    // AddTab finds the bar through this owner when it asks for the pane to be fitted to its
    // content.
    m_pOutlook->SetOwner(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pOutlook->GetSafeHwnd());
    return 0;
}

LRESULT CBCGPOutlookBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Before OnCreate has run there is no window to pass the label to, and the answer is FALSE.
    if (message == WM_SET_OUTLOOK_LABEL)
        return m_pOutlook ? m_pOutlook->SendMessage(message, wParam, lParam) : FALSE;
    return CBCGPDockingControlBar::WindowProc(message, wParam, lParam);
}
