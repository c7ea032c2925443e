#pragma once
// The outlook bar: a pane whose inner outlook window shows one page at a time, with a button per
// page below it (the 2003 look: the current page's label as a heading above the page). Pages
// are windows the bar does not own. Switching pages slides the new page in while the
// process-wide animation switch is on.

#include "platform/pack/CBCGPControlBar.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QList>

#include <memory>

// A sheet to the outlook bar that holds it: wParam the page index, lParam a const QString* with
// the page's label, valid during the call.
constexpr UINT WM_SET_OUTLOOK_LABEL = WM_USER + 556; // 1580

class QLabel;
class QStackedWidget;
class QToolButton;
class QVariantAnimation;
class QVBoxLayout;

class CBCGPOutlookWnd : public CWnd
{
public:
    CBCGPOutlookWnd();
    ~CBCGPOutlookWnd() override;

    BOOL Create(QWidget* parent);
    // Adds a page; the window goes into the outlook window. Returns the page's index.
    int AddTab(QWidget* page, const QString& label, int imageIndex = -1, BOOL bDetachable = FALSE);
    int GetTabCount() const { return int(m_tabs.size()); }
    QWidget* GetTabWnd(int i) const;
    QString GetTabLabel(int i) const;
    // FALSE for an index without a page.
    BOOL SetTabLabel(int i, const QString& label);
    int GetActiveTab() const { return m_nActive; }
    BOOL SetActiveTab(int i);
    // With bDestroy the pages' windows are deleted too.
    void RemoveAllTabs(BOOL bDestroy = FALSE);

    // One strip of square images; pixels of the transparent colour become see-through. FALSE
    // when the strip is empty or narrower than one image.
    BOOL SetImageList(const QImage& strip, int cx, QColor transparent = QColor(255, 0, 255));
    QIcon GetImage(int i) const;
    // The tool bar of the 2003 look takes the same kind of strip.
    BOOL SetToolbarImageList(const QImage& strip, int cx, QColor transparent = QColor(255, 0, 255));

    // Process-wide: page switches slide while it is on.
    static void EnableAnimation(BOOL bEnable = TRUE);
    static BOOL IsAnimation();
    BOOL IsAnimating() const;

    // A label arrives as WM_SET_OUTLOOK_LABEL ; the answer is TRUE when
    // the page exists.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    QToolButton* GetTabButton(int i) const;
    void SetOwner(CWnd* pOwner) { m_pParentWnd = pOwner; }

private:
    struct Tab
    {
        QWidget* page;
        QToolButton* button;
        QString label;
        int image;
    };
    void showActive(bool animate);

    QList<Tab> m_tabs;
    int m_nActive = -1;
    QLabel* m_pHeading = nullptr;
    QStackedWidget* m_pPages = nullptr;
    QVBoxLayout* m_pButtons = nullptr;
    QList<QIcon> m_images;
    QList<QIcon> m_toolImages;
    QVariantAnimation* m_pAnimation = nullptr;
    std::unique_ptr<CWnd> m_pPageHost;
};

class CBCGPOutlookBar : public CBCGPDockingControlBar
{
public:
    CBCGPOutlookBar();
    ~CBCGPOutlookBar() override;

    void SetMode2003(BOOL bMode = TRUE) { m_bMode2003 = bMode; }
    BOOL IsMode2003() const { return m_bMode2003; }
    // The inner outlook window; null before creation.
    CBCGPOutlookWnd* GetUnderlinedWindow() { return m_pOutlook.get(); }
    // Pages send their label to the bar or to the inner window; both set it.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    int OnCreate() override;

private:
    BOOL m_bMode2003 = FALSE;
    std::unique_ptr<CBCGPOutlookWnd> m_pOutlook;
};

// Cuts a strip into icons of cx pixels, the transparent colour made see-through.
QList<QIcon> SplitImageStrip(const QImage& strip, int cx, QColor transparent);
