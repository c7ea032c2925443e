#pragma once
// One page of a property sheet: a dialog without a window of its own, made when the sheet first
// shows it.

#include "platform/framework/CDialog.h"

#include <QString>

class CPropertySheet;

class CPropertyPage : public CDialog
{
public:
    explicit CPropertyPage(UINT nIDTemplate = 0, UINT nIDCaption = 0);
    // A wizard page with the title and subtitle its sheet's header shows (string ids; 0: none).
    CPropertyPage(UINT nIDTemplate, UINT nIDCaption, UINT nIDHeaderTitle, UINT nIDHeaderSubTitle);
    // A page that goes before its sheet takes itself out of it.
    ~CPropertyPage() override;

    // The page is shown (fills the controls again after the first time); FALSE keeps it hidden.
    virtual BOOL OnSetActive();
    // The page is left: stores and validates; FALSE keeps the page.
    virtual BOOL OnKillActive();
    // OK or Apply: the page's values are taken; FALSE refuses.
    virtual BOOL OnApply();
    void OnOK() override {}
    void OnCancel() override {}
    void SetModified(BOOL bChanged = TRUE);

    QString GetCaption() const { return m_strCaption; }
    void SetCaption(const QString& caption) { m_strCaption = caption; }
    CPropertySheet* GetSheet() const { return m_pSheet; }
    QString GetHeaderTitle() const { return m_strHeaderTitle; }
    QString GetHeaderSubTitle() const { return m_strHeaderSubTitle; }
    // A page shared by wizards of different lengths says its own step; set before it shows.
    void SetHeader(const QString& title, const QString& subTitle)
    {
        m_strHeaderTitle = title;
        m_strHeaderSubTitle = subTitle;
    }

protected:
    QWidget* CreateDialogWidget(QWidget* parent) override;

private:
    friend class CPropertySheet;
    QString m_strCaption;
    QString m_strHeaderTitle;
    QString m_strHeaderSubTitle;
    CPropertySheet* m_pSheet = nullptr;
    BOOL m_bFirstSetActive = TRUE;
};
