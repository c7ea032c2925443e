#pragma once
// The explorer's client area: the address combo, the tool bar 980 and the shell file list, one
// above the other; while the Web item of the folder tree is chosen, a web view takes the list's
// place. It routes the file commands to the list, hands folder requests and the list's
// notices to the frame, opens an image in the image editor, and runs the image outputs on the
// selected files: every chosen output (Output Now!) or one output per one-click command.

#include "explorer/CUIListView.h"
#include "listwidgets/CHtmlCtrl.h"
#include "listwidgets/CIEShellComboBox.h"
#include "listwidgets/CIEShellListCtrl.h"

#include <memory>

class CBCGPFrameImpl;
class CBCGPToolBar;
class CCmdUI;
class CImageOutputs;

class CIEShellListView : public CUIListView
{
    DECLARE_MESSAGE_MAP()

public:
    CIEShellListView();
    ~CIEShellListView() override;

    // Makes the combo, the list and the tool bar; the tool bar's buttons reach the frame.
    BOOL Create(QWidget* parent, CWnd* parentWnd) override;
    void SetFrameImpl(CBCGPFrameImpl* impl) { m_pFrameImpl = impl; }
    BOOL DestroyWindow() override;

    CIEShellListCtrl* GetShellList() const { return static_cast<CIEShellListCtrl*>(m_pList.get()); }
    CIEShellComboBox& GetCombo() { return m_combo; }
    CBCGPToolBar* GetToolBar() const { return m_pToolBar; }
    // The view's output list; made with its defaults on first use.
    CImageOutputs& GetOutputs();
    bool HasOutputs() const { return bool(m_pOutputs); }

    // The web view in the list's place (made the first time, at the home page; later the frame is
    // told the address it shows), or the list again.
    void ShowInternet(bool show);
    bool IsInternetShown() const { return m_pContent == m_pHtml.get() && m_pHtml; }
    CHtmlCtrl* GetHtmlCtrl() const { return m_pHtml.get(); }
    // An address for the web view while it shows; false (nothing done) while the list shows.
    bool OpenAddress(const QString& address);

    // Output Now!: every chosen output on the selected files; the one-click commands: one output.
    void OnOutputNow();
    BOOL OnOneClick(UINT nID);
    void OnUpdateOneClick(CCmdUI* pCmdUI);
    void OnOutputOptions();

protected:
    std::unique_ptr<CUIODListCtrl> CreateListCtrl() override;

    void OnProperties();
    void OnDeleteFiles();
    void OnCutFiles();
    void OnCopyFiles();
    void OnCopyImage();
    void OnPasteFiles();
    void OnRename();
    void OnCopyTo();
    void OnMoveTo();
    void OnRefresh();
    void OnPreviousFile();
    void OnNextFile();
    void OnSelectAll();
    void OnUpdateAlways(CCmdUI* pCmdUI);

    LRESULT OnToFrame(WPARAM wParam, LPARAM lParam);
    LRESULT OnListFilled(WPARAM wParam, LPARAM lParam);
    LRESULT OnOpenFolder(WPARAM wParam, LPARAM lParam);
    LRESULT OnOpenImage(WPARAM wParam, LPARAM lParam);

private:
    // The selected rows' paths; shows message 455 and gives false when there is none.
    bool selectedFiles(QStringList& files);

    CIEShellComboBox m_combo;
    CBCGPToolBar* m_pToolBar = nullptr;
    CBCGPFrameImpl* m_pFrameImpl = nullptr;
    std::unique_ptr<CImageOutputs> m_pOutputs;
    std::unique_ptr<CHtmlCtrl> m_pHtml;
    // The window shown below the tool bar: the list or the web view.
    CWnd* m_pContent = nullptr;
};
