#pragma once
// The category browser of the editor: the folder of the current tool's category with a menu of
// its tags (and "Browse..."), an address box and a file list of thumbnails. Choosing a file tells
// the frame 0x938C (the shown property bar takes it); activating one tells it 0x83FE (the active
// view inserts or applies it). Each category remembers the folders shown in it, so it opens at
// the last one.

#include "platform/framework/CWnd.h"

#include <QString>

#include <memory>

class CHistroyOfExplorer;
class CIEShellComboBox;
class CIEShellListCtrl;
class QMenu;

constexpr UINT IDD_CATEGORY_BAR = 32359;
constexpr int IDC_CATEGORY_MENU = 1314;
constexpr int IDC_CATEGORY_LIST = 3857;
constexpr int IDC_CATEGORY_ADDRESS = 3769;
constexpr int IDC_CATEGORY_REMOVE_FILE = 1291;
constexpr int IDC_CATEGORY_REFRESH = 1292;
constexpr UINT IDS_CATEGORY_BROWSE = 32949;
constexpr UINT IDS_CATEGORY_REMOVE_FILE = 32827;
constexpr UINT IDS_CATEGORY_REFRESH = 32828;
constexpr UINT IDS_CATEGORY_SELECT_FOLDER = 42806;

class CCategoryDialogBar : public CWnd
{
public:
    CCategoryDialogBar();
    ~CCategoryDialogBar() override;

    // Makes the bar in the parent widget; files chosen and activated are told to pFrame.
    BOOL Create(QWidget* parent, CWnd* pFrame, UINT nID);

    // Shows the category of the tool kind (a kind without one disables the bar).
    void SetKind(int nToolKind);
    // Shows the category folder of that name (string id; 0 for none) with its entries' mask.
    void SetFolder(const QString& mask, UINT nFolderId);
    // The list shows the folder and the address box its path.
    void ShowFolder(const QString& path);
    // The tags again from the category folder, and the list again from its folder.
    void Refresh();

    const QString& GetCategoryFolder() const { return m_strCategoryFolder; }
    CIEShellListCtrl* GetList() const { return m_pList.get(); }
    QMenu* GetTagMenu() const { return m_pMenu.get(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void RebuildMenu();
    void OnMenuChoice();

    CWnd* m_pFrame = nullptr;
    std::unique_ptr<CIEShellListCtrl> m_pList;
    std::unique_ptr<CIEShellComboBox> m_pAddress;
    std::unique_ptr<QMenu> m_pMenu;
    std::unique_ptr<CHistroyOfExplorer> m_pHistory;
    QString m_strCategoryFolder;
    QString m_strDefaultFolder;
    QString m_strName;
    bool m_bHasFolder = false;
};
