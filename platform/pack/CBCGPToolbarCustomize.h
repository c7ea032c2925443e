#pragma once
// The customise dialog: pages for the commands, the tool bars (user tool bars made, renamed,
// deleted; a bar reset), the quick-access commands of the ribbon, and the application's own
// pages after them. Keys are not customised here. The frame hears BCGM_CUSTOMIZETOOLBAR when the
// dialog opens (TRUE) and closes (FALSE), and BCGM_CUSTOMIZEHELP for its help button.

#include "platform/base/CObject.h"

#include <QDialog>
#include <QList>

#include <memory>
#include <vector>

class CBCGPFrameImpl;
class CPropertyPage;
class QComboBox;
class QLineEdit;
class QListWidget;
class QTabWidget;

class CBCGPToolbarCustomize : public QDialog
{
public:
    CBCGPToolbarCustomize(CBCGPFrameImpl* pFrame, const QList<const CRuntimeClass*>& extraPages = {},
                          QWidget* parent = nullptr);
    ~CBCGPToolbarCustomize() override;

    void EnableUserDefinedToolbars(BOOL bEnable = TRUE) { m_bUserToolbars = bEnable; }
    // Shows the dialog without waiting.
    BOOL Create();

    QTabWidget* GetTabs() const { return m_pTabs; }
    int GetPageCount() const;
    const std::vector<std::unique_ptr<CPropertyPage>>& GetExtraPages() const { return m_pages; }

    // Page actions, as its buttons run them.
    BOOL NewToolbar(const QString& name);
    BOOL RenameToolbar(int nIndex, const QString& name);
    BOOL DeleteToolbar(int nIndex);
    BOOL ResetToolbar(int nIndex);
    BOOL AddCommandToToolbar(UINT nID, int nToolbarIndex);
    BOOL AddToQuickAccess(UINT nID);
    BOOL RemoveFromQuickAccess(UINT nID);

protected:
    void done(int result) override;

private:
    QWidget* buildCommandsPage();
    QWidget* buildToolbarsPage();
    QWidget* buildQatPage();
    void refreshToolbars();
    void refreshQat();
    QList<UINT> allCommands() const;

    CBCGPFrameImpl* m_pFrame;
    QList<const CRuntimeClass*> m_extraClasses;
    std::vector<std::unique_ptr<CPropertyPage>> m_pages;
    BOOL m_bUserToolbars = FALSE;
    BOOL m_bNotified = FALSE;
    QTabWidget* m_pTabs = nullptr;
    QListWidget* m_pToolbarList = nullptr;
    QLineEdit* m_pToolbarName = nullptr;
    QListWidget* m_pCommandList = nullptr;
    QComboBox* m_pTargetToolbar = nullptr;
    QListWidget* m_pQatAvailable = nullptr;
    QListWidget* m_pQatShown = nullptr;
};
