#include "platform/pack/CBCGPRibbonBar.h"

#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CRecentFileList.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/DialogKit.h"
#include "platform/pack/CBCGPToolTipCtrl.h"
#include "platform/pack/CBCGPVisualManager.h"
#include "platform/pack/PackIds.h"
#include "resources/UiResources.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QMenu>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kRows = 3;          // small elements per column
constexpr int kPanelHeight = 96;  // a panel's elements, without the caption

QString displayName(const QString& text)
{
    return kit::PlainCaption(text.section('\n', 0, 0));
}

QString keysOf(const QString& text)
{
    const int lineBreak = text.indexOf('\n');
    return lineBreak < 0 ? QString() : text.mid(lineBreak + 1).toLower();
}

// A category tab: a checkable button, coloured for a context category.
class CategoryTab : public QToolButton
{
public:
    CategoryTab(const QString& name, QColor context, QWidget* parent) : QToolButton(parent), m_context(context)
    {
        setObjectName("qvRibbonTab");
        setText(name);
        setAccessibleName(displayName(name));
        setCheckable(true);
        setAutoRaise(true);
        setToolButtonStyle(Qt::ToolButtonTextOnly);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        if (m_context.isValid()) {
            QPainter p(this);
            p.fillRect(QRect(0, 0, width(), 4), m_context);
        }
        QToolButton::paintEvent(e);
    }

private:
    QColor m_context;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Panel menu bar

CBCGPRibbonPanelMenuBar::CBCGPRibbonPanelMenuBar(QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setFrameShape(QFrame::StyledPanel);
    setObjectName("qvRibbonPanelMenuBar");
    new QVBoxLayout(this);
    layout()->setContentsMargins(2, 2, 2, 2);
}

CBCGPRibbonBaseElement* CBCGPRibbonPanelMenuBar::HitTest(const QPoint& point) const
{
    QWidget* child = childAt(point);
    return child ? CBCGPRibbonBaseElement::FromWidget(child) : nullptr;
}

void CBCGPRibbonPanelMenuBar::CloseOnClicks(QWidget* content)
{
    for (QAbstractButton* button : content->findChildren<QAbstractButton*>()) {
        // A button with a menu of its own opens the menu instead.
        auto* tool = qobject_cast<QToolButton*>(button);
        if (!tool || !tool->menu())
            button->installEventFilter(this);
    }
}

bool CBCGPRibbonPanelMenuBar::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (button && event->type() == QEvent::MouseButtonRelease && button->isEnabled() && button->isDown()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && button->rect().contains(mouse->position().toPoint()))
            close();
    }
    return QFrame::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Panel

CBCGPRibbonPanel::CBCGPRibbonPanel(CBCGPRibbonCategory* pCategory, const QString& name, const QIcon& icon)
    : m_pCategory(pCategory)
    , m_strName(name.section('\n', 0, 0))
    , m_strKeys(keysOf(name))
    , m_icon(icon)
{
}

CBCGPRibbonPanel::~CBCGPRibbonPanel()
{
    m_elements.clear();
    // An open pop-up goes now, with the panel's frame in it: the window around the slot the
    // frame would go back to may be going too.
    m_bGoing = true;
    delete m_pPopup.data();
}

void CBCGPRibbonPanel::build(QWidget* page)
{
    m_pSlot = new QWidget(page);
    m_pSlot->setAccessibleName(displayName(m_strName) + " Panel");
    auto* slotLayout = new QHBoxLayout(m_pSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);

    m_pFrame = new QFrame(m_pSlot);
    m_pFrame->setFrameShape(QFrame::StyledPanel);
    auto* frameLayout = new QVBoxLayout(m_pFrame);
    frameLayout->setContentsMargins(2, 2, 2, 0);
    frameLayout->setSpacing(0);
    m_pContent = new QWidget(m_pFrame);
    m_pContent->setFixedHeight(kPanelHeight);
    auto* grid = new QGridLayout(m_pContent);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(1);
    frameLayout->addWidget(m_pContent);
    auto* captionRow = new QHBoxLayout;
    auto* caption = new QLabel(displayName(m_strName), m_pFrame);
    caption->setObjectName("qvRibbonPanelCaption");
    caption->setAlignment(Qt::AlignCenter);
    captionRow->addWidget(caption, 1);
    frameLayout->addLayout(captionRow);
    slotLayout->addWidget(m_pFrame);

    m_pCollapsedButton = new QToolButton(m_pSlot);
    m_pCollapsedButton->setText(displayName(m_strName));
    m_pCollapsedButton->setAccessibleName(displayName(m_strName));
    m_pCollapsedButton->setIcon(m_icon);
    m_pCollapsedButton->setIconSize(QSize(32, 32));
    m_pCollapsedButton->setToolButtonStyle(m_icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextUnderIcon);
    m_pCollapsedButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_pCollapsedButton->setAutoRaise(true);
    m_pCollapsedButton->hide();
    QObject::connect(m_pCollapsedButton, &QToolButton::clicked, m_pCollapsedButton, [this] { ShowPopup(); });
    slotLayout->addWidget(m_pCollapsedButton);
    if (m_bQATOnly)
        m_pSlot->hide();
}

void CBCGPRibbonPanel::EnableLaunchButton(UINT nID)
{
    m_nLaunchID = nID;
    if (!m_pFrame || !nID)
        return;
    auto launcher = std::make_unique<CBCGPRibbonButton>(nID, QStringLiteral("..."));
    launcher->SetToolTipText(QString());
    // A button shows its action's icon text, which drops a trailing "...": without this the
    // launcher is an empty square nobody sees.
    launcher->GetAction()->setIconText(QStringLiteral("..."));
    CBCGPRibbonBar* bar = m_pCategory->GetParentRibbonBar();
    launcher->SetParentRibbonBar(bar);
    launcher->SetParentPanel(this);
    bar->BindElement(launcher.get());
    QWidget* button = launcher->CreateWidget(m_pFrame, FALSE);
    button->setAccessibleName(displayName(m_strName) + " Launcher");
    static_cast<QBoxLayout*>(m_pFrame->layout()->itemAt(1)->layout())->addWidget(button);
    m_elements.push_back(std::move(launcher));
}

CBCGPRibbonBaseElement* CBCGPRibbonPanel::Add(std::unique_ptr<CBCGPRibbonBaseElement> element)
{
    CBCGPRibbonBaseElement* e = element.get();
    CBCGPRibbonBar* bar = m_pCategory->GetParentRibbonBar();
    e->SetParentRibbonBar(bar);
    e->SetParentPanel(this);
    for (auto& sub : e->GetSubItems())
        sub->SetParentPanel(this);
    bar->BindElement(e);
    // The launcher stays last.
    auto at = m_elements.end();
    if (!m_elements.empty() && m_nLaunchID && m_elements.back()->GetID() == m_nLaunchID)
        at = m_elements.end() - 1;
    m_elements.insert(at, std::move(element));
    if (m_pContent)
        placeElement(e);
    return e;
}

void CBCGPRibbonPanel::placeElement(CBCGPRibbonBaseElement* element)
{
    auto* grid = static_cast<QGridLayout*>(m_pContent->layout());
    const bool large = element->IsLarge();
    QWidget* widget = element->CreateWidget(m_pContent, TRUE);
    if (!widget)
        return;
    if (large) {
        if (m_nRow > 0) {
            ++m_nColumn;
            m_nRow = 0;
        }
        grid->addWidget(widget, 0, m_nColumn, kRows, 1);
        ++m_nColumn;
        return;
    }
    grid->addWidget(widget, m_nRow, m_nColumn, 1, 1, Qt::AlignLeft | Qt::AlignVCenter);
    if (++m_nRow == kRows) {
        m_nRow = 0;
        ++m_nColumn;
    }
}

CBCGPRibbonBaseElement* CBCGPRibbonPanel::FindByID(UINT nID) const
{
    for (auto& e : m_elements)
        if (CBCGPRibbonBaseElement* found = e->FindByID(nID))
            return found;
    return nullptr;
}

void CBCGPRibbonPanel::setCollapsed(BOOL bCollapsed)
{
    if (m_bCollapsed == bCollapsed)
        return;
    m_bCollapsed = bCollapsed;
    if (m_pPopup)
        m_pPopup->close();
    m_pFrame->setVisible(!bCollapsed);
    m_pCollapsedButton->setVisible(bCollapsed);
}

int CBCGPRibbonPanel::expandedWidth() const
{
    return m_pFrame->sizeHint().width();
}

int CBCGPRibbonPanel::collapsedWidth() const
{
    return m_pCollapsedButton->sizeHint().width();
}

CBCGPRibbonPanelMenuBar* CBCGPRibbonPanel::ShowPopup()
{
    if (!m_bCollapsed)
        return nullptr;
    auto* popup = new CBCGPRibbonPanelMenuBar(m_pCollapsedButton);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setAccessibleName(displayName(m_strName));
    m_pPopup = popup;
    // The panel's frame moves into the pop-up while it is open, and back afterwards.
    popup->layout()->addWidget(m_pFrame);
    m_pFrame->show();
    QObject::connect(popup, &QObject::destroyed, m_pSlot, [this] {
        if (m_bGoing)
            return;
        m_pFrame->setParent(m_pSlot);
        static_cast<QBoxLayout*>(m_pSlot->layout())->insertWidget(0, m_pFrame);
        m_pFrame->setVisible(!m_bCollapsed);
    });
    popup->CloseOnClicks(m_pFrame);
    popup->adjustSize();
    popup->move(m_pCollapsedButton->mapToGlobal(QPoint(0, m_pCollapsedButton->height())));
    popup->show();
    return popup;
}

// ---------------------------------------------------------------------------------------------
// Category

CBCGPRibbonCategory::CBCGPRibbonCategory(CBCGPRibbonBar* pBar, const QString& name, const QStringList& smallImages,
                                         const QStringList& largeImages)
    : m_pBar(pBar)
    , m_strName(name.section('\n', 0, 0))
    , m_strKeys(keysOf(name))
    , m_smallImages(smallImages)
    , m_largeImages(largeImages)
{
}

CBCGPRibbonCategory::~CBCGPRibbonCategory()
{
    m_panels.clear();
}

CBCGPRibbonPanel* CBCGPRibbonCategory::AddPanel(const QString& name, const QIcon& icon)
{
    m_panels.push_back(std::make_unique<CBCGPRibbonPanel>(this, name, icon));
    CBCGPRibbonPanel* panel = m_panels.back().get();
    panel->build(m_pPage);
    m_pPageLayout->insertWidget(m_pPageLayout->count() - 1, panel->GetWidget());
    return panel;
}

int CBCGPRibbonCategory::GetPanelIndex(const CBCGPRibbonPanel* pPanel) const
{
    for (size_t i = 0; i < m_panels.size(); ++i)
        if (m_panels[i].get() == pPanel)
            return int(i);
    return -1;
}

QIcon CBCGPRibbonCategory::GetSmallImage(int nIndex) const
{
    return nIndex >= 0 && nIndex < m_smallImages.size() ? CBCGPRibbonBar::LoadIcon(m_smallImages[nIndex]) : QIcon();
}

QIcon CBCGPRibbonCategory::GetLargeImage(int nIndex) const
{
    return nIndex >= 0 && nIndex < m_largeImages.size() ? CBCGPRibbonBar::LoadIcon(m_largeImages[nIndex]) : QIcon();
}

void CBCGPRibbonCategory::RecalcLayout(int nWidth)
{
    // Showing and hiding panels can resize the bar at once; that nested call changes nothing.
    if (m_bInRecalc)
        return;
    m_bInRecalc = TRUE;
    const int n = GetPanelCount();
    std::vector<int> expanded(size_t(n), 0);
    std::vector<int> collapsed(size_t(n), 0);
    std::vector<bool> isCollapsed(size_t(n), false);
    const int spacing = m_pPageLayout->spacing();
    int total = m_pPageLayout->contentsMargins().left() + m_pPageLayout->contentsMargins().right();
    for (int i = 0; i < n; ++i) {
        if (m_panels[size_t(i)]->IsQATOnly())
            continue;
        expanded[size_t(i)] = m_panels[size_t(i)]->expandedWidth();
        collapsed[size_t(i)] = m_panels[size_t(i)]->collapsedWidth();
        total += expanded[size_t(i)] + spacing;
    }
    auto collapse = [&](int i) {
        if (i < 0 || i >= n || isCollapsed[size_t(i)] || m_panels[size_t(i)]->IsQATOnly())
            return;
        isCollapsed[size_t(i)] = true;
        total -= expanded[size_t(i)] - collapsed[size_t(i)];
    };
    // Whole steps of the collapse order first, then the remaining panels from the right.
    QList<int> step;
    for (int entry : m_collapseOrder) {
        if (total <= nWidth)
            break;
        if (entry != -1) {
            step.append(entry);
            continue;
        }
        for (int i : step)
            collapse(i);
        step.clear();
    }
    if (total > nWidth)
        for (int i : step)
            collapse(i);
    for (int i = n - 1; i >= 0 && total > nWidth; --i)
        collapse(i);
    for (int i = 0; i < n; ++i)
        m_panels[size_t(i)]->setCollapsed(isCollapsed[size_t(i)]);
    m_bInRecalc = FALSE;
}

// ---------------------------------------------------------------------------------------------
// Main panel

CBCGPRibbonBaseElement* CBCGPRibbonMainPanel::Add(std::unique_ptr<CBCGPRibbonBaseElement> element)
{
    m_elements.push_back(std::move(element));
    return m_elements.back().get();
}

void CBCGPRibbonMainPanel::AddRecentFilesList(const QString& label, int nWidth)
{
    m_strRecentLabel = label;
    m_nRecentWidth = nWidth;
}

CBCGPRibbonBaseElement* CBCGPRibbonMainPanel::AddToBottom(std::unique_ptr<CBCGPRibbonBaseElement> element)
{
    m_bottom.push_back(std::move(element));
    return m_bottom.back().get();
}

// ---------------------------------------------------------------------------------------------
// Bar

CBCGPRibbonBar::CBCGPRibbonBar(QWidget* parent) : QWidget(parent)
{
    setObjectName("qvRibbonBar");
    setAccessibleName("Ribbon");
    setProperty("qvPackStyled", true);
    setAttribute(Qt::WA_StyledBackground);
    CBCGPVisualManager::EnsureIconTheme();
    setStyleSheet(CBCGPVisualManager::GetInstance()->GetRibbonStyleSheet());

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setSpacing(2);
    m_pMainButton = new QToolButton(this);
    m_pMainButton->setObjectName("qvRibbonMainButton");
    m_pMainButton->setPopupMode(QToolButton::InstantPopup);
    m_pMainButton->setAutoRaise(true);
    m_pMainButton->hide();
    top->addWidget(m_pMainButton);
    auto* rows = new QVBoxLayout;
    rows->setSpacing(0);

    m_pQat = new QWidget(this);
    m_pQat->setAccessibleName("Quick Access Toolbar");
    m_pQatLayout = new QHBoxLayout(m_pQat);
    m_pQatLayout->setContentsMargins(2, 0, 2, 0);
    m_pQatLayout->setSpacing(0);
    m_pQatCustomize = new QToolButton(m_pQat);
    m_pQatCustomize->setText(QStringLiteral("\u25BE"));
    m_pQatCustomize->setAccessibleName("Customize Quick Access Toolbar");
    m_pQatCustomize->setAutoRaise(true);
    m_pQatCustomize->setPopupMode(QToolButton::InstantPopup);
    m_pQatCustomize->setMenu(new QMenu(m_pQatCustomize));
    connect(m_pQatCustomize->menu(), &QMenu::aboutToShow, this, [this] {
        QMenu* menu = m_pQatCustomize->menu();
        menu->clear();
        m_pQatMenu = menu;
        menu->addSection(QStringLiteral("Customize Quick Access Toolbar"));
        for (UINT id : m_qatCandidates) {
            CBCGPRibbonBaseElement* e = FindByID(id);
            if (!e)
                continue;
            QAction* a = menu->addAction(e->GetDisplayText());
            a->setCheckable(true);
            a->setChecked(m_qatShown.contains(id));
            connect(a, &QAction::toggled, this, [this, id](bool on) {
                if (on)
                    AddToQuickAccess(id);
                else
                    RemoveFromQuickAccess(id);
            });
        }
        menu->addSeparator();
        menu->addAction(QStringLiteral("More Commands..."), this, [this] {
            if (m_customize)
                m_customize();
        });
        QAction* minimize = menu->addAction(QStringLiteral("Minimize the Ribbon"));
        minimize->setCheckable(true);
        minimize->setChecked(m_bMinimized);
        connect(minimize, &QAction::triggered, this, [this] { ToggleMimimizeMode(); });
    });
    m_pQatLayout->addWidget(m_pQatCustomize);
    m_pQatLayout->addStretch(1);
    rows->addWidget(m_pQat);

    m_pTabRow = new QWidget(this);
    m_pTabRow->setAccessibleName("Ribbon Tabs");
    m_pTabLayout = new QHBoxLayout(m_pTabRow);
    m_pTabLayout->setContentsMargins(2, 0, 2, 0);
    m_pTabLayout->setSpacing(1);
    m_pTabLayout->addStretch(1);
    m_pTabItemsLayout = new QHBoxLayout;
    m_pTabLayout->addLayout(m_pTabItemsLayout);
    rows->addWidget(m_pTabRow);
    top->addLayout(rows, 1);
    outer->addLayout(top);

    m_pPages = new QStackedWidget(this);
    m_pPages->setObjectName("qvRibbonPage");
    outer->addWidget(m_pPages);
    m_pMainPanel = std::make_unique<CBCGPRibbonMainPanel>();
}

CBCGPRibbonBar::~CBCGPRibbonBar()
{
    if (qApp)
        qApp->removeEventFilter(this);
    // Elements own actions and widgets: they go before the widgets do.
    m_tabElements.clear();
    m_categories.clear();
    m_pMainPanel.reset();
}

BOOL CBCGPRibbonBar::Create(CFrameWnd* pParentFrame, UINT nID)
{
    m_pFrame = pParentFrame;
    setProperty("qvControlId", nID);
    if (QMainWindow* window = pParentFrame ? pParentFrame->GetMainWindow() : nullptr)
        window->setMenuWidget(this);
    qApp->installEventFilter(this);
    return TRUE;
}

QIcon CBCGPRibbonBar::LoadIcon(const QString& name)
{
    if (name.isEmpty())
        return {};
    CBCGPVisualManager::EnsureIconTheme();
    if (name.startsWith(':') || name.startsWith('/'))
        return QIcon(name);
    return QIcon::fromTheme(name);
}

QStringList CBCGPRibbonBar::LoadStrip(UINT nID)
{
    return uires::FindImageStrip(nID);
}

void CBCGPRibbonBar::SetApplicationButton(const QIcon& icon, const QSize& size)
{
    m_pMainButton->setIcon(icon);
    m_pMainButton->setIconSize(size - QSize(8, 8));
    m_pMainButton->setFixedSize(size);
    if (icon.isNull())
        m_pMainButton->setText(QStringLiteral("File"));
    m_pMainButton->show();
}

CBCGPRibbonMainPanel* CBCGPRibbonBar::AddMainCategory(const QString& name, const QStringList&, const QStringList&)
{
    // Only a button nobody set up yet gets the plain one; the bar itself may not be shown yet.
    if (m_pMainButton->isHidden())
        SetApplicationButton({}, QSize(45, 45));
    m_pMainButton->setAccessibleName(displayName(name));
    auto* menu = new QMenu(m_pMainButton);
    menu->setAccessibleName(displayName(name));
    m_pMainButton->setMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillMainMenu(menu); });
    return m_pMainPanel.get();
}

QMenu* CBCGPRibbonBar::GetMainMenu()
{
    QMenu* menu = m_pMainButton->menu();
    if (menu)
        fillMainMenu(menu);
    return menu;
}

void CBCGPRibbonBar::fillMainMenu(QMenu* menu)
{
    menu->clear();
    m_pMainMenu = menu;
    for (auto& e : m_pMainPanel->m_elements)
        e->AddToMenu(menu);
    CRecentFileList* recent = m_pRecentFiles;
    if (!recent)
        if (CWinApp* app = AfxGetApp())
            recent = app->m_pRecentFileList;
    if (!m_pMainPanel->m_strRecentLabel.isEmpty()) {
        menu->addSection(m_pMainPanel->m_strRecentLabel);
        for (int i = 0; recent && i < recent->GetSize(); ++i) {
            if ((*recent)[i].isEmpty())
                continue;
            const UINT id = packids::ID_FILE_MRU_FILE1 + UINT(i);
            QAction* a = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(recent->GetDisplayName(i)));
            a->setObjectName(QString::number(id));
            connect(a, &QAction::triggered, this, [this, id] {
                if (m_pFrame)
                    m_pFrame->SendMessage(WM_COMMAND, id, 0);
            });
        }
    }
    if (!m_pMainPanel->m_bottom.empty()) {
        menu->addSeparator();
        for (auto& e : m_pMainPanel->m_bottom)
            e->AddToMenu(menu);
    }
}

CBCGPRibbonCategory* CBCGPRibbonBar::AddCategory(const QString& name, const QStringList& smallImages,
                                                 const QStringList& largeImages)
{
    return AddContextCategory(name, {}, 0, 0, smallImages, largeImages);
}

CBCGPRibbonCategory* CBCGPRibbonBar::AddContextCategory(const QString& name, const QString& contextCaption,
                                                        UINT nContextID, int nContextColor,
                                                        const QStringList& smallImages,
                                                        const QStringList& largeImages)
{
    m_categories.push_back(std::make_unique<CBCGPRibbonCategory>(this, name, smallImages, largeImages));
    CBCGPRibbonCategory* c = m_categories.back().get();
    c->m_nContextID = nContextID;
    c->m_strContextCaption = contextCaption;
    c->m_contextColor = CBCGPVisualManager::GetContextColor(nContextColor);
    c->m_bVisible = nContextID == 0;
    auto* tab = new CategoryTab(c->m_strName, c->m_contextColor, m_pTabRow);
    if (nContextID)
        tab->setToolTip(contextCaption);
    c->m_pTab = tab;
    // Tabs keep the order of creation, before the stretch and the tab-row items.
    m_pTabLayout->insertWidget(int(m_categories.size()) - 1, tab);
    connect(tab, &QToolButton::clicked, this, [this, c] {
        if (m_bMinimized && m_pActive == c && m_bDropped) {
            m_bDropped = FALSE;
            m_pPages->hide();
            updateTabs();
            return;
        }
        SetActiveCategory(c);
        if (m_bMinimized) {
            m_bDropped = TRUE;
            m_pPages->show();
        }
    });
    tab->installEventFilter(this);

    c->m_pPage = new QWidget;
    c->m_pPage->setAccessibleName(displayName(c->m_strName) + " Category");
    c->m_pPageLayout = new QHBoxLayout(c->m_pPage);
    c->m_pPageLayout->setContentsMargins(2, 2, 2, 2);
    c->m_pPageLayout->setSpacing(2);
    c->m_pPageLayout->addStretch(1);
    m_pPages->addWidget(c->m_pPage);
    if (!m_pActive && c->m_bVisible)
        SetActiveCategory(c);
    updateTabs();
    return c;
}

BOOL CBCGPRibbonBar::SetActiveCategory(CBCGPRibbonCategory* pCategory)
{
    if (!pCategory || !pCategory->m_bVisible)
        return FALSE;
    m_pActive = pCategory;
    showCategoryPage(pCategory);
    updateTabs();
    return TRUE;
}

void CBCGPRibbonBar::showCategoryPage(CBCGPRibbonCategory* pCategory)
{
    m_pPages->setCurrentWidget(pCategory->m_pPage);
    pCategory->RecalcLayout(m_pPages->width() > 0 ? m_pPages->width() : width());
}

void CBCGPRibbonBar::updateTabs()
{
    for (auto& c : m_categories) {
        c->m_pTab->setVisible(c->m_bVisible);
        c->m_pTab->setChecked(c.get() == m_pActive && (!m_bMinimized || m_bDropped));
    }
}

BOOL CBCGPRibbonBar::ShowContextCategories(UINT nContextID, BOOL bShow)
{
    BOOL changed = FALSE;
    for (auto& c : m_categories)
        if (c->m_nContextID && c->m_nContextID == nContextID && c->m_bVisible != bShow) {
            c->m_bVisible = bShow;
            changed = TRUE;
        }
    if (changed) {
        ++m_nContextChanges;
        if (m_pActive && !m_pActive->m_bVisible)
            for (auto& c : m_categories)
                if (c->m_bVisible) {
                    SetActiveCategory(c.get());
                    break;
                }
        updateTabs();
    }
    return changed;
}

BOOL CBCGPRibbonBar::HideAllContextCategories()
{
    BOOL changed = FALSE;
    for (auto& c : m_categories)
        if (c->m_nContextID && c->m_bVisible) {
            ShowContextCategories(c->m_nContextID, FALSE);
            changed = TRUE;
        }
    return changed;
}

BOOL CBCGPRibbonBar::ActivateContextCategory(UINT nContextID)
{
    for (auto& c : m_categories)
        if (c->m_nContextID == nContextID && c->m_bVisible)
            return SetActiveCategory(c.get());
    return FALSE;
}

CBCGPRibbonBaseElement* CBCGPRibbonBar::AddToTabs(std::unique_ptr<CBCGPRibbonBaseElement> element)
{
    CBCGPRibbonBaseElement* e = element.get();
    e->SetParentRibbonBar(this);
    BindElement(e);
    m_tabElements.push_back(std::move(element));
    m_pTabItemsLayout->addWidget(e->CreateWidget(m_pTabRow, FALSE));
    return e;
}

void CBCGPRibbonBar::forEachElement(const std::function<void(CBCGPRibbonBaseElement*)>& fn) const
{
    std::function<void(CBCGPRibbonBaseElement*)> walk = [&](CBCGPRibbonBaseElement* e) {
        fn(e);
        for (auto& sub : e->GetSubItems())
            walk(sub.get());
    };
    for (auto& c : m_categories)
        for (int p = 0; p < c->GetPanelCount(); ++p)
            for (int i = 0; i < c->GetPanel(p)->GetCount(); ++i)
                walk(c->GetPanel(p)->GetElement(i));
    for (auto& e : m_pMainPanel->m_elements)
        walk(e.get());
    for (auto& e : m_pMainPanel->m_bottom)
        walk(e.get());
    for (auto& e : m_tabElements)
        walk(e.get());
}

CBCGPRibbonBaseElement* CBCGPRibbonBar::FindByID(UINT nID, BOOL bVisibleOnly) const
{
    CBCGPRibbonBaseElement* found = nullptr;
    forEachElement([&](CBCGPRibbonBaseElement* e) {
        if (found || e->GetID() != nID || nID == 0)
            return;
        if (bVisibleOnly && e->GetParentPanel() && e->GetParentPanel()->IsQATOnly())
            return;
        found = e;
    });
    return found;
}

CBCGPRibbonBaseElement* CBCGPRibbonBar::HitTest(const QPoint& point, BOOL bCheckActiveCategory,
                                                BOOL bCheckPanelCaption) const
{
    QWidget* child = childAt(point);
    if (!child)
        return nullptr;
    if (!bCheckPanelCaption && child->objectName() == "qvRibbonPanelCaption")
        return nullptr;
    CBCGPRibbonBaseElement* e = CBCGPRibbonBaseElement::FromWidget(child);
    if (e && bCheckActiveCategory && e->GetParentPanel() && e->GetParentPanel()->GetParentCategory() != m_pActive)
        return nullptr;
    return e;
}

void CBCGPRibbonBar::BindElement(CBCGPRibbonBaseElement* element)
{
    element->SetParentRibbonBar(this);
    if (m_pFrame && element->IsCommandElement() && !element->GetAction()->property("qvBound").toBool()) {
        element->GetAction()->setProperty("qvBound", true);
        m_pFrame->BindCommand(element->GetAction(), element->GetID());
        // A command run from a dropped-down page of a minimised ribbon folds the page away.
        connect(element->GetAction(), &QAction::triggered, this, [this] {
            if (m_bDropped) {
                m_bDropped = FALSE;
                m_pPages->hide();
                updateTabs();
            }
        });
    }
    for (auto& sub : element->GetSubItems())
        BindElement(sub.get());
}

void CBCGPRibbonBar::AttachElementWidget(CBCGPRibbonBaseElement*, QWidget* widget)
{
    // Tooltips and the right-click menu come from the bar.
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->installEventFilter(this);
}

QMenu* CBCGPRibbonBar::CreateMenu(const QList<CBCGPRibbonBaseElement*>& items, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    for (CBCGPRibbonBaseElement* e : items) {
        BindElement(e);
        e->AddToMenu(menu);
    }
    return menu;
}

// ---------------------------------------------------------------------------------------------
// Quick-access bar

void CBCGPRibbonBar::SetQuickAccessDefaultState(const CBCGPRibbonQATDefaultState& state)
{
    m_qatCandidates.clear();
    m_qatShown.clear();
    for (const RibbonQatItem& item : state.GetItems()) {
        if (!FindByID(item.id))
            continue; // a command no element carries adds nothing
        m_qatCandidates.append(item.id);
        if (item.shown)
            m_qatShown.append(item.id);
    }
    buildQat();
}

void CBCGPRibbonBar::SetQuickAccessCommands(const QList<UINT>& commands)
{
    m_qatShown.clear();
    for (UINT id : commands)
        if (FindByID(id) && !m_qatShown.contains(id)) {
            m_qatShown.append(id);
            if (!m_qatCandidates.contains(id))
                m_qatCandidates.append(id);
        }
    buildQat();
}

BOOL CBCGPRibbonBar::AddToQuickAccess(UINT nID)
{
    if (m_qatShown.contains(nID) || !FindByID(nID))
        return FALSE;
    m_qatShown.append(nID);
    if (!m_qatCandidates.contains(nID))
        m_qatCandidates.append(nID);
    buildQat();
    return TRUE;
}

BOOL CBCGPRibbonBar::RemoveFromQuickAccess(UINT nID)
{
    if (!m_qatShown.removeOne(nID))
        return FALSE;
    buildQat();
    return TRUE;
}

QMenu* CBCGPRibbonBar::GetQuickAccessMenu()
{
    QMenu* menu = m_pQatCustomize->menu();
    emit menu->aboutToShow();
    return menu;
}

void CBCGPRibbonBar::buildQat()
{
    // Everything before the customise button is a quick-access button.
    while (m_pQatLayout->count() > 2) {
        QLayoutItem* item = m_pQatLayout->takeAt(0);
        delete item->widget();
        delete item;
    }
    int at = 0;
    for (UINT id : m_qatShown) {
        CBCGPRibbonBaseElement* e = FindByID(id);
        if (!e)
            continue; // a command no element carries adds nothing
        auto* button = new QToolButton(m_pQat);
        button->setDefaultAction(e->GetAction());
        button->setAutoRaise(true);
        const QIcon icon = e->GetSmallImage().isNull() ? e->GetLargeImage() : e->GetSmallImage();
        button->setIcon(icon);
        button->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
        button->setAccessibleName(e->GetDisplayText());
        button->setProperty(CBCGPRibbonBaseElement::kElementProperty, QVariant::fromValue(quintptr(e)));
        button->setProperty("qvQat", true);
        button->installEventFilter(this);
        m_pQatLayout->insertWidget(at++, button);
    }
}

// ---------------------------------------------------------------------------------------------
// Minimised ribbon

void CBCGPRibbonBar::ToggleMimimizeMode()
{
    SetMinimized(!m_bMinimized);
}

void CBCGPRibbonBar::SetMinimized(BOOL bMinimize)
{
    m_bMinimized = bMinimize;
    m_bDropped = FALSE;
    m_pPages->setVisible(!bMinimize);
    updateTabs();
}

// ---------------------------------------------------------------------------------------------
// Tooltips

void CBCGPRibbonBar::EnableToolTips(BOOL bEnable, BOOL bEnableDescr)
{
    m_bToolTips = bEnable;
    m_bToolTipDescr = bEnableDescr;
    if (!bEnable && m_pToolTip)
        m_pToolTip->Hide();
}

BOOL CBCGPRibbonBar::ShowToolTipFor(CBCGPRibbonBaseElement* element, const QPoint& screenPos)
{
    if (!m_bToolTips || !element)
        return FALSE;
    if (!m_pToolTip)
        m_pToolTip = CBCGPTooltipManager::GetInstance()->CreateToolTip(packids::BCGP_TOOLTIP_TYPE_RIBBON, this);
    const QString title = element->GetToolTipText();
    const QString description = m_bToolTipDescr ? element->GetDescription() : QString();
    if (title.isEmpty() && description.isEmpty())
        return FALSE;
    m_pToolTip->ShowTip(title, description, screenPos);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Key tips

void CBCGPRibbonBar::EnableKeyTips(BOOL bEnable)
{
    m_bKeyTips = bEnable;
    if (!bEnable)
        HideKeyTips();
}

void CBCGPRibbonBar::ShowKeyTips()
{
    if (!m_bKeyTips || !isVisible())
        return;
    m_nKeyTipLevel = 1;
    m_strKeyTyped.clear();
    showKeyTipLabels();
}

void CBCGPRibbonBar::HideKeyTips()
{
    m_nKeyTipLevel = 0;
    m_strKeyTyped.clear();
    qDeleteAll(m_keyTipLabels);
    m_keyTipLabels.clear();
}

void CBCGPRibbonBar::addKeyTipLabel(QWidget* widget, const QString& keys)
{
    if (!widget || keys.isEmpty() || !widget->isVisible())
        return;
    auto* label = new QLabel(keys.toUpper(), window());
    label->setObjectName("qvKeyTip");
    label->setAccessibleName("KeyTip " + keys.toUpper());
    label->setStyleSheet("background: #FFFFE1; border: 1px solid #767676; padding: 0 2px;");
    label->adjustSize();
    const QPoint at = widget->mapTo(window(), QPoint(widget->width() / 2 - label->width() / 2, widget->height() - 8));
    label->move(at);
    label->show();
    label->raise();
    m_keyTipLabels.append(label);
}

void CBCGPRibbonBar::showKeyTipLabels()
{
    qDeleteAll(m_keyTipLabels);
    m_keyTipLabels.clear();
    if (m_nKeyTipLevel == 1) {
        for (auto& c : m_categories)
            if (c->m_bVisible)
                addKeyTipLabel(c->m_pTab, c->m_strKeys);
        return;
    }
    if (!m_pActive)
        return;
    for (int p = 0; p < m_pActive->GetPanelCount(); ++p) {
        CBCGPRibbonPanel* panel = m_pActive->GetPanel(p);
        if (panel->IsQATOnly())
            continue;
        if (panel->IsCollapsed()) {
            addKeyTipLabel(panel->GetCollapsedButton(), panel->GetKeys());
            continue;
        }
        for (int i = 0; i < panel->GetCount(); ++i) {
            CBCGPRibbonBaseElement* e = panel->GetElement(i);
            addKeyTipLabel(e->GetWidget(), e->GetKeys());
            for (auto& sub : e->GetSubItems())
                addKeyTipLabel(sub->GetWidget(), sub->GetKeys());
        }
    }
}

void CBCGPRibbonBar::onKeyTipKey(const QString& letter)
{
    m_strKeyTyped += letter.toLower();
    const QString typed = m_strKeyTyped;
    bool prefix = false;
    if (m_nKeyTipLevel == 1) {
        for (auto& c : m_categories) {
            if (!c->m_bVisible || c->m_strKeys.isEmpty())
                continue;
            if (c->m_strKeys == typed) {
                SetActiveCategory(c.get());
                if (m_bMinimized) {
                    m_bDropped = TRUE;
                    m_pPages->show();
                    updateTabs();
                }
                m_nKeyTipLevel = 2;
                m_strKeyTyped.clear();
                showKeyTipLabels();
                return;
            }
            prefix |= c->m_strKeys.startsWith(typed);
        }
    } else if (m_pActive) {
        // Elements of the active category first; the first one whose letters match runs.
        for (int p = 0; p < m_pActive->GetPanelCount(); ++p) {
            CBCGPRibbonPanel* panel = m_pActive->GetPanel(p);
            if (panel->IsQATOnly())
                continue;
            if (panel->IsCollapsed()) {
                if (panel->GetKeys() == typed) {
                    HideKeyTips();
                    panel->ShowPopup();
                    return;
                }
                prefix |= panel->GetKeys().startsWith(typed);
                continue;
            }
            for (int i = 0; i < panel->GetCount(); ++i) {
                QList<CBCGPRibbonBaseElement*> candidates{panel->GetElement(i)};
                for (auto& sub : panel->GetElement(i)->GetSubItems())
                    candidates.append(sub.get());
                for (CBCGPRibbonBaseElement* e : candidates) {
                    if (e->GetKeys().isEmpty() || !e->GetWidget())
                        continue;
                    if (e->GetKeys() == typed) {
                        HideKeyTips();
                        e->OnKeyTip();
                        return;
                    }
                    prefix |= e->GetKeys().startsWith(typed);
                }
            }
        }
    }
    // Letters that start no key tip are dropped.
    if (!prefix)
        m_strKeyTyped.chop(letter.size());
}

// ---------------------------------------------------------------------------------------------
// Events

void CBCGPRibbonBar::showElementContextMenu(CBCGPRibbonBaseElement* element, const QPoint& globalPos)
{
    QMenu menu(this);
    menu.setAccessibleName("Ribbon Context Menu");
    if (element && element->GetID()) {
        const UINT id = element->GetID();
        if (m_qatShown.contains(id))
            menu.addAction(QStringLiteral("&Remove from Quick Access Toolbar"), this, [this, id] { RemoveFromQuickAccess(id); });
        else
            menu.addAction(QStringLiteral("&Add to Quick Access Toolbar"), this, [this, id] { AddToQuickAccess(id); });
        menu.addSeparator();
    }
    menu.addAction(QStringLiteral("&Customize Quick Access Toolbar..."), this, [this] {
        if (m_customize)
            m_customize();
    });
    QAction* minimize = menu.addAction(QStringLiteral("Mi&nimize the Ribbon"), this, [this] { ToggleMimimizeMode(); });
    minimize->setCheckable(true);
    minimize->setChecked(m_bMinimized);
    menu.exec(globalPos);
}

bool CBCGPRibbonBar::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Keys of this frame only, and each once (at the window that receives it first).
        if (!widget || widget->window() != window() || !m_pFrame || !isVisible())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (type == QEvent::ShortcutOverride) {
            if (m_nKeyTipLevel > 0 && !key->text().isEmpty()) {
                event->accept();
                return true;
            }
            return false;
        }
        if (type == QEvent::KeyPress) {
            if (key->isAutoRepeat())
                return m_nKeyTipLevel > 0;
            if (key->key() == Qt::Key_Alt && (key->modifiers() & ~Qt::AltModifier) == 0) {
                m_bAltAlone = TRUE;
                return false;
            }
            m_bAltAlone = FALSE;
            if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier) {
                if (m_nKeyTipLevel > 0)
                    HideKeyTips();
                else
                    ShowKeyTips();
                return m_bKeyTips;
            }
            if (m_nKeyTipLevel == 0)
                return false;
            if (key->key() == Qt::Key_Escape) {
                if (m_nKeyTipLevel == 2) {
                    m_nKeyTipLevel = 1;
                    m_strKeyTyped.clear();
                    showKeyTipLabels();
                } else {
                    HideKeyTips();
                }
                return true;
            }
            const QString text = key->text();
            if (!text.isEmpty() && text.at(0).isLetterOrNumber()) {
                onKeyTipKey(text);
                return true;
            }
            HideKeyTips();
            return false;
        }
        // Alt pressed and released alone toggles the key tips.
        if (key->key() == Qt::Key_Alt && m_bAltAlone) {
            m_bAltAlone = FALSE;
            if (m_nKeyTipLevel > 0)
                HideKeyTips();
            else
                ShowKeyTips();
            return m_bKeyTips;
        }
        return false;
    }
    if (type == QEvent::MouseButtonPress && m_nKeyTipLevel > 0)
        HideKeyTips();

    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !isAncestorOf(widget))
        return false;
    if (widget == m_pMainButton && type == QEvent::ToolTip) {
        if (m_bToolTips) {
            if (!m_pToolTip)
                m_pToolTip = CBCGPTooltipManager::GetInstance()->CreateToolTip(packids::BCGP_TOOLTIP_TYPE_RIBBON, this);
            m_pToolTip->ShowTip(widget->property("qvToolTip").toString(),
                                m_bToolTipDescr ? widget->property("qvDescription").toString() : QString(),
                                static_cast<QHelpEvent*>(event)->globalPos());
        }
        return true;
    }
    CBCGPRibbonBaseElement* element = CBCGPRibbonBaseElement::FromWidget(widget);
    switch (type) {
    case QEvent::ToolTip:
        if (element) {
            ShowToolTipFor(element, static_cast<QHelpEvent*>(event)->globalPos());
            return true;
        }
        break;
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::Hide:
        if (m_pToolTip)
            m_pToolTip->Hide();
        break;
    case QEvent::ContextMenu:
        if (element || dynamic_cast<CategoryTab*>(widget)) {
            showElementContextMenu(element, static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (dynamic_cast<CategoryTab*>(widget)) {
            ToggleMimimizeMode();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

void CBCGPRibbonBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RecalcLayout();
}

void CBCGPRibbonBar::RecalcLayout()
{
    if (m_pActive)
        m_pActive->RecalcLayout(width());
}

// ---------------------------------------------------------------------------------------------
// Building from a table

std::unique_ptr<CBCGPRibbonBaseElement> CBCGPRibbonBar::makeElement(const RibbonElementDef& def,
                                                                    const CBCGPRibbonCategory* pCategory,
                                                                    QString* pError)
{
    auto smallIcon = [&](int i) { return pCategory ? pCategory->GetSmallImage(i) : QIcon(); };
    auto largeIcon = [&](int i) { return pCategory ? pCategory->GetLargeImage(i) : QIcon(); };
    std::unique_ptr<CBCGPRibbonBaseElement> e;
    switch (def.kind) {
    case RibbonKind::Button:
        e = std::make_unique<CBCGPRibbonButton>(def.id, def.text, def.smallImage, def.largeImage);
        break;
    case RibbonKind::UndoButton:
        e = std::make_unique<CBCGPRibbonUndoButton>(def.id, def.text, def.smallImage, def.largeImage);
        break;
    case RibbonKind::CheckBox:
        e = std::make_unique<CBCGPRibbonCheckBox>(def.id, def.text);
        break;
    case RibbonKind::ComboBox:
    case RibbonKind::FontComboBox: {
        std::unique_ptr<CBCGPRibbonComboBox> combo;
        if (def.kind == RibbonKind::FontComboBox)
            combo = std::make_unique<CBCGPRibbonFontComboBox>(def.id, def.width);
        else
            combo = std::make_unique<CBCGPRibbonComboBox>(def.id, (def.flags & RibbonFlags::HasEdit) != 0, def.width,
                                                          def.text);
        for (const QString& item : def.items)
            combo->AddItem(item);
        if (def.selected >= 0)
            combo->SelectItem(def.selected);
        e = std::move(combo);
        break;
    }
    case RibbonKind::Edit:
    case RibbonKind::SpinEdit: {
        auto edit = std::make_unique<CBCGPRibbonEdit>(def.id, def.width, def.text);
        if (def.kind == RibbonKind::SpinEdit)
            edit->EnableSpinButtons(def.rangeMin, def.rangeMax);
        edit->SetEditText(def.kind == RibbonKind::SpinEdit ? QString::number(def.pos) : def.items.value(0));
        e = std::move(edit);
        break;
    }
    case RibbonKind::Slider: {
        auto slider = std::make_unique<CBCGPRibbonSlider>(def.id, def.width > 0 ? def.width : 100);
        slider->SetText(def.text);
        slider->SetRange(def.rangeMin, def.rangeMax);
        slider->SetPos(def.pos);
        e = std::move(slider);
        break;
    }
    case RibbonKind::ButtonsGroup:
        e = std::make_unique<CBCGPRibbonButtonsGroup>();
        break;
    case RibbonKind::Label:
        e = std::make_unique<CBCGPRibbonLabel>(def.text);
        break;
    case RibbonKind::Separator:
        e = std::make_unique<CBCGPRibbonSeparator>();
        break;
    case RibbonKind::Link:
        e = std::make_unique<CBCGPRibbonLinkCtrl>(def.id, def.text, def.link);
        break;
    case RibbonKind::ColorButton: {
        auto color = std::make_unique<CBCGPRibbonColorButton>(def.id, def.text, def.smallImage, def.color.color);
        const RibbonColorDef& c = def.color;
        if (!c.automaticText.isEmpty())
            color->EnableAutomaticButton(c.automaticText, c.automaticColor, TRUE, c.automaticTooltip, c.automaticOnTop);
        if (!c.moreText.isEmpty())
            color->EnableOtherButton(c.moreText, c.moreTooltip);
        if (!c.documentColorsLabel.isEmpty())
            color->EnableDocumentColors(c.documentColorsLabel);
        if (c.columns > 0)
            color->SetColumns(c.columns);
        if (c.boxSize > 0)
            color->SetColorBoxSize(c.boxSize);
        for (const RibbonColorGroup& g : c.groups)
            color->AddColorsGroup(g.name, g.colors);
        color->SetSimpleButtonLook((def.flags & RibbonFlags::SimpleButtonLook) != 0);
        e = std::move(color);
        break;
    }
    }
    e->SetImages(smallIcon(def.smallImage), largeIcon(def.largeImage));
    if (def.flags & RibbonFlags::AlwaysLarge)
        e->SetAlwaysLargeImage();
    if (def.flags & RibbonFlags::NoDefaultCommand)
        e->SetDefaultCommand(FALSE);
    if (def.flags & RibbonFlags::DescriptionShown)
        e->SetAlwaysShowDescription();
    if (!def.tooltip.isEmpty())
        e->SetToolTipText(def.tooltip);
    if (!def.description.isEmpty())
        e->SetDescription(def.description);
    if (def.menu && !e->SetMenu(def.menu, (def.flags & RibbonFlags::RightAlign) != 0)) {
        if (pError)
            *pError = QStringLiteral("The ribbon names menu %1, which does not exist.").arg(def.menu);
        return nullptr;
    }
    for (const RibbonElementDef& sub : def.subItems) {
        std::unique_ptr<CBCGPRibbonBaseElement> item = makeElement(sub, pCategory, pError);
        if (!item)
            return nullptr;
        e->AddSubItem(std::move(item));
    }
    return e;
}

BOOL CBCGPRibbonBar::LoadFromTable(const RibbonTable& table, QString* pError)
{
    QString error;
    auto fail = [&](const QString& why) {
        if (pError)
            *pError = why;
        return FALSE;
    };
    auto strip = [&](UINT id) -> std::optional<QStringList> {
        if (id == 0)
            return QStringList();
        const QStringList names = LoadStrip(id);
        if (names.isEmpty()) {
            error = QStringLiteral("The ribbon names image strip %1, which does not exist.").arg(id);
            return std::nullopt;
        }
        return names;
    };
    const std::optional<QStringList> panelImages = strip(table.panelImages);
    if (!panelImages)
        return fail(error);
    m_panelImages = *panelImages;

    const RibbonMainMenuDef& mm = table.mainMenu;
    if (!mm.items.isEmpty() || !mm.bottom.isEmpty() || !mm.recentLabel.isEmpty()) {
        const std::optional<QStringList> small = strip(mm.smallImages);
        const std::optional<QStringList> large = strip(mm.largeImages);
        if (!small || !large)
            return fail(error);
        SetApplicationButton(LoadIcon(mm.image), QSize(45, 45));
        m_pMainButton->setProperty("qvToolTip", mm.tooltip);
        m_pMainButton->setProperty("qvDescription", mm.description);
        CBCGPRibbonMainPanel* main = AddMainCategory(QStringLiteral("Main Menu"), *small, *large);
        CBCGPRibbonCategory images(this, {}, *small, *large);
        for (const RibbonElementDef& def : mm.items) {
            std::unique_ptr<CBCGPRibbonBaseElement> e = makeElement(def, &images, &error);
            if (!e)
                return fail(error);
            BindElement(e.get());
            main->Add(std::move(e));
        }
        if (!mm.recentLabel.isEmpty())
            main->AddRecentFilesList(mm.recentLabel, mm.recentWidth);
        for (const RibbonElementDef& def : mm.bottom) {
            std::unique_ptr<CBCGPRibbonBaseElement> e = makeElement(def, &images, &error);
            if (!e)
                return fail(error);
            BindElement(e.get());
            main->AddToBottom(std::move(e));
        }
        if (!mm.tooltip.isEmpty())
            m_pMainButton->installEventFilter(this);
    }

    for (const RibbonCategoryDef& cd : table.categories) {
        const std::optional<QStringList> small = strip(cd.smallImages);
        const std::optional<QStringList> large = strip(cd.largeImages);
        if (!small || !large)
            return fail(error);
        CBCGPRibbonCategory* category =
            cd.contextId ? AddContextCategory(cd.name, cd.contextCaption, cd.contextId, cd.contextColor, *small, *large)
                         : AddCategory(cd.name, *small, *large);
        for (const RibbonPanelDef& pd : cd.panels) {
            CBCGPRibbonPanel* panel =
                category->AddPanel(pd.name, LoadIcon(m_panelImages.value(pd.icon)));
            panel->SetQATOnly(pd.qatOnly);
            if (pd.qatOnly)
                panel->GetWidget()->hide();
            for (const RibbonElementDef& def : pd.elements) {
                std::unique_ptr<CBCGPRibbonBaseElement> e = makeElement(def, category, &error);
                if (!e)
                    return fail(error);
                panel->Add(std::move(e));
            }
            if (pd.launcher)
                panel->EnableLaunchButton(pd.launcher);
        }
        category->SetCollapseOrder(cd.collapseOrder);
    }

    CBCGPRibbonQATDefaultState qat;
    for (const RibbonQatItem& item : table.qat)
        qat.AddCommand(item.id, item.shown);
    SetQuickAccessDefaultState(qat);

    CBCGPRibbonCategory panelImagesOnly(this, {}, m_panelImages, m_panelImages);
    for (const RibbonElementDef& def : table.tabRow) {
        std::unique_ptr<CBCGPRibbonBaseElement> e = makeElement(def, &panelImagesOnly, &error);
        if (!e)
            return fail(error);
        AddToTabs(std::move(e));
    }
    RecalcLayout();
    return TRUE;
}
