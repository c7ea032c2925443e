#pragma once
// A document template with a recent-file list of its own, so that each main frame offers its own
// recent documents (the application points its list at the active frame's).

#include "platform/framework/CDocTemplate.h"
#include "platform/framework/CRecentFileList.h"
#include "platform/framework/CWinApp.h"

#include <memory>

// Whether the template's list must not be written back: the automation server is being
// unregistered (the class library's record of the running command says so).
inline bool SkipRecentFileListWrite()
{
    const CWinApp* app = AfxGetApp();
    return app && app->m_nStartCommand == CCommandLineInfo::AppUnregister;
}

template <class Base>
class CDocTemplateEx : public Base
{
public:
    CDocTemplateEx(UINT nIDResource, const CRuntimeClass* pDocClass,
                   const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass)
        : Base(nIDResource, pDocClass, pFrameClass, pViewClass)
    {
    }

    ~CDocTemplateEx() override
    {
        if (m_pRecentFileList && !SkipRecentFileListWrite())
            m_pRecentFileList->WriteList();
        if (CWinApp* app = AfxGetApp(); app && app->m_pRecentFileList == m_pRecentFileList.get())
            app->m_pRecentFileList = nullptr;
    }

    // A list of count entries in the section of the template's document name, read at once;
    // a count of 0 makes none.
    void CreateRecentFileList(int count)
    {
        QString section;
        this->GetDocString(section, CDocTemplate::docName);
        if (count == 0)
            return;
        m_pRecentFileList = std::make_unique<CRecentFileList>(0, section, "File%d", count,
                                                              kMaxDisplayLength);
        m_pRecentFileList->ReadList();
    }

    CRecentFileList* GetRecentFileList() const { return m_pRecentFileList.get(); }

    WORD RecentFileBaseId = 0;

private:
    static constexpr int kMaxDisplayLength = 30;
    std::unique_ptr<CRecentFileList> m_pRecentFileList;
};
