/*
 * Builds a widget with a margin-free column layout and places one list control in it. Create asks
 * the virtual CreateListCtrl for the control, so a derived view can supply its own kind.
 */
#include "explorer/CUIListView.h"

#include "explorer/Ids.h"

#include <QVBoxLayout>
#include <QWidget>

CUIListView::CUIListView(UINT nListId)
    : m_dwListStyle(WS_CHILD | WS_VISIBLE | explorerui::LVS_SHOWSELALWAYS), m_nListId(nListId)
{
}

CUIListView::~CUIListView() = default;

std::unique_ptr<CUIODListCtrl> CUIListView::CreateListCtrl()
{
    return std::make_unique<CUIODListCtrl>();
}

BOOL CUIListView::Create(QWidget* parent, CWnd* parentWnd)
{
    m_pParentWnd = parentWnd;
    auto* widget = new QWidget(parent);
    m_pLayout = new QVBoxLayout(widget);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->setSpacing(0);
    Attach(widget);
    m_pList = CreateListCtrl();
    if (!m_pList)
        return FALSE;
    // Section and style are settled before the list's window is created; AdjustCreateStyle changes
    // a local copy, leaving m_dwListStyle as it was.
    m_pList->SetSection(explorer_ids::kListSection);
    DWORD style = m_dwListStyle;
    m_pList->AdjustCreateStyle(style);
    if (!m_pList->Create(style, widget, this))
        return FALSE;
    m_pList->GetWidget()->setObjectName(QStringLiteral("ExplorerList"));
    m_pLayout->addWidget(m_pList->GetWidget(), 1);
    // Needs the list's widget to exist; focus given to the view then lands on the list.
    widget->setFocusProxy(m_pList->GetWidget());
    m_pList->Initialize();
    return TRUE;
}
