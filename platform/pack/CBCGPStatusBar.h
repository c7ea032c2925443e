#pragma once
// Status bars: the classic one of indicator panes (CBCGPStatusBar) and the ribbon status bar of
// elements (CBCGPRibbonStatusBar: panes, links, separators and, on the right, extended elements
// such as the zoom slider). Both are the frame's QMainWindow status bar.

#include "platform/base/WinTypes.h"
#include "platform/pack/CBCGPRibbonElements.h"

#include <QIcon>
#include <QList>
#include <QStatusBar>

#include <memory>
#include <vector>

class CFrameWnd;
class QLabel;

class CBCGPStatusBar : public QStatusBar
{
public:
    explicit CBCGPStatusBar(QWidget* parent = nullptr);

    // Becomes the frame's status bar.
    BOOL Create(CFrameWnd* pParentFrame, UINT nID = 0xE801);
    // One pane per indicator id; pane 0 takes the free width and shows messages.
    BOOL SetIndicators(const QList<UINT>& ids);
    int GetCount() const { return int(m_panes.size()); }
    int CommandToIndex(UINT nID) const;
    UINT GetItemID(int nIndex) const;
    BOOL SetPaneText(int nIndex, const QString& text);
    QString GetPaneText(int nIndex) const;
    void SetPaneIcon(int nIndex, const QIcon& icon);
    QLabel* GetPane(int nIndex) const;

private:
    QList<UINT> m_ids;
    QList<QLabel*> m_panes;
};

// A text pane of the ribbon status bar; its text is its command's text (update handlers change it).
class CBCGPRibbonStatusBarPane : public CBCGPRibbonBaseElement
{
public:
    CBCGPRibbonStatusBarPane(UINT nID, const QString& text, BOOL bIsStatic = TRUE);
    BOOL IsCommandElement() const override { return FALSE; }

protected:
    QWidget* OnCreateWidget(QWidget* parent, BOOL bLarge) override;
};

class CBCGPRibbonStatusBar : public QStatusBar
{
public:
    explicit CBCGPRibbonStatusBar(QWidget* parent = nullptr);
    ~CBCGPRibbonStatusBar() override;

    BOOL Create(CFrameWnd* pParentFrame, UINT nID = 59393);
    CBCGPRibbonBaseElement* AddElement(std::unique_ptr<CBCGPRibbonBaseElement> element, const QString& label,
                                       BOOL bIsVisible = TRUE);
    // Elements of the right-hand part.
    CBCGPRibbonBaseElement* AddExtendedElement(std::unique_ptr<CBCGPRibbonBaseElement> element, const QString& label,
                                               BOOL bIsVisible = TRUE);
    void AddSeparator();
    CBCGPRibbonBaseElement* FindByID(UINT nID) const;
    CBCGPRibbonBaseElement* FindElement(UINT nID) const { return FindByID(nID); }

private:
    CBCGPRibbonBaseElement* add(std::unique_ptr<CBCGPRibbonBaseElement> element, const QString& label,
                                BOOL bIsVisible, bool extended);

    CFrameWnd* m_pFrame = nullptr;
    std::vector<std::unique_ptr<CBCGPRibbonBaseElement>> m_elements;
};
