#pragma once
// "Goto the special Image": the files of a document's browse list in their order; after OK the
// index of the chosen one (-1 when none is chosen). The list is the caller's.

#include "controls/CDlgSkin.h"

#include <QStringList>

class CDlgFileList : public CDlgSkin
{
public:
    CDlgFileList(const QStringList& files, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nIndex = 0;

private:
    const QStringList& m_files;
};
