#pragma once
// The effect pages. A page edits one filter in place (bound by SetOption before its window
// exists, never owned). Every edit ends the same way: the page stores its controls into the
// filter and sends 0x62A with itself to the sheet, which previews the filter and rewrites the
// chain entry the page owns. A page bound to no filter is disabled and sends nothing.

#include "imaging/FCInterface_PixelProcess.h"
#include "platform/pack/CBCGPDialog.h"

#include <memory>

class CDlgBanner;
class CFilter;
class CFilterImage;

class CPageFilter : public CBCGPPropertyPage
{
public:
    CPageFilter() = default;
    CPageFilter(UINT nIDTemplate, UINT nIDCaption) : CBCGPPropertyPage(nIDTemplate, nIDCaption) {}

    virtual void SetOption(CFilter* filter) { m_pFilter = filter; }
    // Brings enabled states in line with the filter.
    virtual void RefreshControls() {}

    // Stores the controls into the filter and tells the sheet; the sheet's answer, or 0 when a
    // value failed its range (the message was shown), no filter is bound or there is no sheet.
    LRESULT OnOptionChanged();

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CFilter* GetFilter() const { return m_pFilter; }
    CFilterImage* GetImageFilter() const;

protected:
    CFilter* m_pFilter = nullptr;
};

// Keeps the banner reaching to 10 pixels short of the right edge of the page's parent window
// (the sheet) whenever the page is resized.
void KeepBannerShortOfSheetEdge(CWnd* page, QWidget* banner);

// The page of a filter without options: a banner saying so.
class CPageFilterNoOptions : public CPageFilter
{
public:
    explicit CPageFilterNoOptions(UINT nIDCaption);
    CPageFilterNoOptions(UINT nIDTemplate, UINT nIDCaption);

    BOOL OnInitDialog() override;

    CDlgBanner* Banner = nullptr;
};

// An image effect without parameters: the filter keeps its processor.
class CPageFilterNoOptionsImage : public CPageFilterNoOptions
{
public:
    explicit CPageFilterNoOptionsImage(int effectId);
    CPageFilterNoOptionsImage(UINT nIDTemplate, UINT nIDCaption);

    // The catalogue's processor of the page's effect; null for an id outside the catalogue.
    virtual std::unique_ptr<FCSinglePixelProcessBase> CreateProcessor();

    int EffectId;
};
