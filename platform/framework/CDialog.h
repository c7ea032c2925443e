#pragma once
// Dialogs. A derived dialog makes its controls in OnInitDialog (giving each its id with
// SetDlgItem) before calling the base, which fills them from the members. OK validates and stores
// the members (DoDataExchange) and closes only when every value passes.

#include "platform/framework/CWnd.h"
#include "platform/framework/Prompts.h"

class QDialog;

class CDialog : public CWnd
{
public:
    explicit CDialog(UINT nIDTemplate = 0, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Runs the dialog modally; IDOK, IDCANCEL or the code given to EndDialog.
    virtual INT_PTR DoModal();
    // The same, leaving the program's other windows usable while it is up.
    INT_PTR DoBesideOtherWindows();
    // Makes the dialog without showing it (modeless).
    virtual BOOL Create(UINT nIDTemplate = 0, CWnd* pParentWnd = nullptr);
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    UINT GetTemplateId() const { return m_nIDTemplate; }
    int GetModalResult() const { return m_nModalResult; }

protected:
    virtual QWidget* CreateDialogWidget(QWidget* parent);
    INT_PTR Run(bool blockOthers);
    void OnClose() override;

    UINT m_nIDTemplate;
    int m_nModalResult = -1;
};
