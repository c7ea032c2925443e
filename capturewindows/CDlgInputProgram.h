#pragma once
// "Capture from Program File": picks a program file, writes the icons, bitmaps and cursors of
// its resources into a folder of their own and lets the user choose one of those pictures from
// a shell file list of thumbnails.

#include "controls/CDlgSkin.h"
#include "imaging/FCObjImage.h"

#include <QString>

#include <memory>

class CIEShellListCtrl;
class ResourceExtractor;

class CDlgInputProgram : public CDlgSkin
{
public:
    // bDestroyFolder: the folder written by the last "Browse" is deleted when another file is
    // chosen and when the dialog closes.
    explicit CDlgInputProgram(BOOL bDestroyFolder, CWnd* pParent = nullptr);
    ~CDlgInputProgram() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnBrowse();
    void OnView();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    CIEShellListCtrl* GetFileList() const { return m_pFileList.get(); }

    // After OK: the picture of the first selected file, for the caller to take.
    std::unique_ptr<FCObjImage> m_pImage;
    QString m_strCaptureFolder; // the folder the last "Browse" extracted into
    QString m_strFolderShown;   // the folder the list shows
    int m_bDestroyFolder;

private:
    void ShowFolder(const QString& folder);
    void DestroyCaptureFolder();

    std::unique_ptr<ResourceExtractor> m_extractor;
    std::unique_ptr<CIEShellListCtrl> m_pFileList;
};
