/*
 * Shows a tip in a hand-painted top-level window and makes tip controls by tooltip type. The
 * control keeps title, description and params; its window holds no copies and reads them back
 * through its owner pointer whenever it measures or paints, so they are set before the window is
 * resized. The manager keeps one class and one set of params per type bit, and creation goes from
 * entry to object to params to Create().
 */
#include "platform/pack/CBCGPToolTipCtrl.h"

#include "platform/pack/CBCGPVisualManager.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

IMPLEMENT_QV_DYNCREATE(CBCGPToolTipCtrl, 0)

namespace {
constexpr int kMargin = 6;
}

class TipWindow : public QWidget
{
public:
    // The window has no Qt parent, so the control's unique_ptr is its sole owner and the owner
    // pointer stays valid for the window's whole life.
    explicit TipWindow(CBCGPToolTipCtrl* owner)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
        , m_owner(owner)
    {
        // Showing the tip must not take activation from the window the user is working in.
        setAttribute(Qt::WA_ShowWithoutActivating);
        setObjectName("qvToolTip");
        setAccessibleName("ToolTip");
    }

    // Uses the same margins and title height as paintEvent(), so the two must change together.
    // With no icon, a title 100 wide and 15 high gives 118 x 27; a description 40 high raises that
    // to 73.
    QSize sizeHint() const override
    {
        QFont bold = font();
        bold.setBold(true);
        const QSize icon = m_owner->GetIconSize();
        const QFontMetrics title(bold);
        int width = title.horizontalAdvance(m_owner->GetTitle()) + icon.width() + 3 * kMargin;
        int height = qMax(title.height(), icon.height()) + 2 * kMargin;
        if (hasDescription()) {
            const QRect text = descriptionRect();
            width = qMax(width, text.width() + 2 * kMargin);
            height += text.height() + kMargin;
        }
        return {width, height};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const CBCGPToolTipParams& params = m_owner->GetParams();
        const QPalette pal = params.m_bVislManagerTheme ? CBCGPVisualManager::GetInstance()->GetPalette()
                                                        : palette();
        p.fillRect(rect(), params.m_bVislManagerTheme ? pal.color(QPalette::Base) : pal.color(QPalette::ToolTipBase));
        p.setPen(pal.color(QPalette::Dark));
        // A one-pixel outline is drawn just outside the right and bottom of its rectangle, so it
        // is shrunk by one to stay inside the window.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        const QSize iconSize = m_owner->GetIconSize();
        int x = kMargin;
        if (params.m_bDrawIcon && iconSize.isValid() && !iconSize.isEmpty()) {
            m_owner->OnDrawIcon(p, QRect(QPoint(x, kMargin), iconSize));
            x += iconSize.width() + kMargin;
        }
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        p.setPen(pal.color(QPalette::ToolTipText));
        const int titleHeight = qMax(QFontMetrics(bold).height(), iconSize.height());
        p.drawText(QRect(x, kMargin, width() - x - kMargin, titleHeight), Qt::AlignVCenter,
                   m_owner->GetTitle());
        if (hasDescription()) {
            p.setFont(font());
            // Takes the height left below the title: in a window 73 high with a title of 15, it
            // starts at 27 and gets 73 - 18 - 15 = 40.
            p.drawText(QRect(kMargin, 2 * kMargin + titleHeight, width() - 2 * kMargin,
                             height() - 3 * kMargin - titleHeight),
                       Qt::TextWordWrap, m_owner->GetDescription());
        }
    }

private:
    bool hasDescription() const
    {
        return m_owner->GetParams().m_bDrawDescription && !m_owner->GetDescription().isEmpty();
    }
    // Wraps at m_nMaxDescrWidth; the 2000 is only a generous height to measure in, and the result
    // is the area the text really needs.
    QRect descriptionRect() const
    {
        return QFontMetrics(font()).boundingRect(QRect(0, 0, m_owner->GetParams().m_nMaxDescrWidth, 2000),
                                                 Qt::TextWordWrap, m_owner->GetDescription());
    }

    CBCGPToolTipCtrl* m_owner;
};

CBCGPToolTipCtrl::CBCGPToolTipCtrl() = default;
// Defined here because the unique_ptr needs the complete TipWindow to delete it, and the header
// only declares it.
CBCGPToolTipCtrl::~CBCGPToolTipCtrl() = default;

BOOL CBCGPToolTipCtrl::Create(QWidget* pParent)
{
    m_pParent = pParent;
    m_pWindow = std::make_unique<TipWindow>(this);
    return TRUE;
}

void CBCGPToolTipCtrl::ShowTip(const QString& title, const QString& description, const QPoint& screenPos)
{
    if (!m_pWindow)
        Create(m_pParent);
    m_strTitle = title;
    m_strDescription = description;
    // Runs after the texts are stored and before measuring, so an override can read the new title
    // and prepare an icon that GetIconSize() then reports.
    OnShow();
    m_pWindow->resize(m_pWindow->sizeHint());
    QPoint pos = screenPos + QPoint(0, 20);
    // No screen contains a point outside all monitors, and then the position stays unclamped.
    // Otherwise the tip is pulled back from the edge: right edge 1919, width 118 and x 1900 give x
    // 1801.
    if (QScreen* screen = QGuiApplication::screenAt(screenPos)) {
        const QRect area = screen->availableGeometry();
        pos.setX(qMin(pos.x(), area.right() - m_pWindow->width()));
        pos.setY(qMin(pos.y(), area.bottom() - m_pWindow->height()));
    }
    m_pWindow->move(pos);
    m_pWindow->show();
    // A tip that is already visible gets no repaint from show(), and new text of the same size
    // would not cause one either.
    m_pWindow->update();
}

void CBCGPToolTipCtrl::Hide()
{
    if (m_pWindow)
        m_pWindow->hide();
}

BOOL CBCGPToolTipCtrl::IsVisible() const
{
    return m_pWindow && m_pWindow->isVisible();
}

QWidget* CBCGPToolTipCtrl::GetTipWindow() const
{
    return m_pWindow.get();
}

// An empty size makes paintEvent() skip OnDrawIcon(), so a derived class with an icon has to
// override both.
QSize CBCGPToolTipCtrl::GetIconSize()
{
    return {0, 0};
}

BOOL CBCGPToolTipCtrl::OnDrawIcon(QPainter&, const QRect&)
{
    return FALSE;
}

CBCGPTooltipManager* CBCGPTooltipManager::GetInstance()
{
    static CBCGPTooltipManager manager;
    return &manager;
}

void CBCGPTooltipManager::SetTooltipParams(UINT nTypes, const CRuntimeClass* pRTC,
                                           const CBCGPToolTipParams* pParams)
{
    // Bits above 15 are ignored. A mask of 0x5 sets entries 0 and 2; null params put the defaults
    // back. Controls made earlier keep their own copy of the params.
    for (int i = 0; i < 16; ++i)
        if (nTypes & (1u << i)) {
            m_entries[i].pRTC = pRTC;
            m_entries[i].params = pParams ? *pParams : CBCGPToolTipParams{};
        }
}

std::unique_ptr<CBCGPToolTipCtrl> CBCGPTooltipManager::CreateToolTip(UINT nType, QWidget* pParent) const
{
    // The lowest set bit picks the entry: type 4 gives index 2. When none of bits 0 to 14 is set,
    // the search stops at 15.
    int index = 0;
    while (index < 15 && !(nType & (1u << index)))
        ++index;
    const Entry& entry = m_entries[index];
    std::unique_ptr<CBCGPToolTipCtrl> tip;
    if (entry.pRTC) {
        CObject* object = entry.pRTC->CreateObject();
        tip.reset(dynamic_cast<CBCGPToolTipCtrl*>(object));
        if (!tip)
            delete object; // a class that is no tooltip: the pack's own instead
    }
    if (!tip)
        tip = std::make_unique<CBCGPToolTipCtrl>();
    // The params go in before Create(), so an overriding Create() can already read them.
    tip->SetParams(entry.params);
    tip->Create(pParent);
    return tip;
}
