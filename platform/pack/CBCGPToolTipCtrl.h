#pragma once
// The pack's tooltip: a small window with a bold title, an optional description below it and an
// optional icon, drawn in the look's colours. The tooltip manager makes one for each tooltip type
// from the class the application chose, so the application can put its own class in place.

#include "platform/base/CObject.h"
#include "platform/base/WinTypes.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QPainter;
class QPoint;
class QRect;
class QSize;
class TipWindow;

struct CBCGPToolTipParams
{
    BOOL m_bVislManagerTheme = FALSE; // draw in the look's colours
    BOOL m_bDrawIcon = TRUE;
    BOOL m_bDrawDescription = TRUE;
    int m_nMaxDescrWidth = 300;
};

class CBCGPToolTipCtrl : public CObject
{
    DECLARE_QV_DYNCREATE(CBCGPToolTipCtrl)

public:
    CBCGPToolTipCtrl();
    ~CBCGPToolTipCtrl() override;

    // The parent is the bar whose tips this control shows.
    virtual BOOL Create(QWidget* pParent);
    QWidget* GetParent() const { return m_pParent; }
    void SetParams(const CBCGPToolTipParams& params) { m_params = params; }
    const CBCGPToolTipParams& GetParams() const { return m_params; }

    // Shows the tip at the screen point; the description only when the params allow it.
    void ShowTip(const QString& title, const QString& description, const QPoint& screenPos);
    void Hide();
    BOOL IsVisible() const;
    const QString& GetTitle() const { return m_strTitle; }
    const QString& GetDescription() const { return m_strDescription; }
    // The tip's window while it is shown (tests look at it).
    QWidget* GetTipWindow() const;

    // What a derived class may change: the icon beside the title.
    virtual QSize GetIconSize();
    virtual BOOL OnDrawIcon(QPainter& painter, const QRect& rect);

protected:
    // Runs just before the tip shows (the show notification); the base does nothing.
    virtual void OnShow() {}

private:
    friend class TipWindow;
    QPointer<QWidget> m_pParent;
    CBCGPToolTipParams m_params;
    QString m_strTitle;
    QString m_strDescription;
    std::unique_ptr<TipWindow> m_pWindow;
};

// Which tooltip class serves which tooltip types.
class CBCGPTooltipManager
{
public:
    static CBCGPTooltipManager* GetInstance();

    // Sets the class (made through its run-time class; null for the pack's own) and the params for
    // every type of the mask.
    void SetTooltipParams(UINT nTypes, const CRuntimeClass* pRTC, const CBCGPToolTipParams* pParams);
    // A new tooltip of the type for the parent; the caller owns it.
    std::unique_ptr<CBCGPToolTipCtrl> CreateToolTip(UINT nType, QWidget* pParent) const;

private:
    struct Entry
    {
        const CRuntimeClass* pRTC = nullptr;
        CBCGPToolTipParams params;
    };
    Entry m_entries[16];
};
