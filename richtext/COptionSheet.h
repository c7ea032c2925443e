#pragma once
// The editor's options sheet: the units page and one page per kind of document (word wrap and
// which bars show), on the program's skinned pages. OK writes the choices back into the editor's options.

#include "controls/CPageSkin.h"
#include "platform/framework/CPropertySheet.h"

struct CDockState;

class CUnitsPage : public CPageSkin
{
public:
    CUnitsPage();
    int m_nUnits = -1;
    int m_bWordSel = 0;

protected:
    BOOL OnInitDialog() override;
};

class CDocOptPage : public CPageSkin
{
public:
    explicit CDocOptPage(UINT nIDCaption);
    int m_nWordWrap = -1;
    int m_bFormatBar = 0;
    int m_bRulerBar = 0;
    int m_bStatusBar = 0;
    int m_bToolBar = 0;

    // Ticks the boxes of the bars a layout shows (an empty layout shows all four).
    void SetStateFromDockState(const CDockState& ds);
    void SetDockStateFromState(CDockState& ds) const;

protected:
    BOOL OnInitDialog() override;
};

class CEmbeddedOptPage : public CDocOptPage
{
public:
    CEmbeddedOptPage();

protected:
    BOOL OnInitDialog() override;
};

class COptionSheet : public CPropertySheet
{
public:
    COptionSheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    INT_PTR DoModal() override;
    BOOL Create(CWnd* pParentWnd = nullptr) override;

    CUnitsPage pageUnits;
    CDocOptPage pageText;
    CDocOptPage pageRTF;
    CDocOptPage pageWord;
    CDocOptPage pageWrite;
    CEmbeddedOptPage pageEmbedded;

    // The pages' choices into the editor's options (what OK does).
    void ApplyToOptions();
};
