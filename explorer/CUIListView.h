#pragma once
// A view that hosts one owner-draw list filling it: it makes the list (CreateListCtrl), gives it
// its settings section, and hands the focus on to it.

#include "listwidgets/CUIODListCtrl.h"
#include "platform/framework/CWnd.h"

#include <memory>

class QVBoxLayout;
class QWidget;

class CUIListView : public CWnd
{
public:
    explicit CUIListView(UINT nListId);
    ~CUIListView() override;

    // Makes the view's widget inside the parent widget and the list in it; FALSE when the list
    // cannot be made.
    virtual BOOL Create(QWidget* parent, CWnd* parentWnd);
    CUIODListCtrl* GetListCtrl() const { return m_pList.get(); }

protected:
    virtual std::unique_ptr<CUIODListCtrl> CreateListCtrl();
    // Where the list goes in the view's column of widgets.
    QVBoxLayout* GetLayout() const { return m_pLayout; }

    std::unique_ptr<CUIODListCtrl> m_pList;
    DWORD m_dwListStyle;
    UINT m_nListId;
    BOOL m_bDragDrop = TRUE;

private:
    QVBoxLayout* m_pLayout = nullptr;
};
