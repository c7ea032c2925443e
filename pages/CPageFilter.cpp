/*
 * Carries a page's edits into its bound filter and on to the sheet, and supplies the pages of
 * effects that have nothing to set. Control actions and reflected edit changes meet in
 * OnOptionChanged, which stores, refreshes and then notifies the parent. The pages without options
 * show a text instead of controls, and the image variant makes its processor from an effect id. A
 * small event filter keeps the banner's width in step with the sheet.
 */
#include "pages/CPageFilter.h"

#include "controls/Ids.h"
#include "filters/CFilter.h"
#include "filters/EffectCatalogue.h"
#include "pages/CPageInput.h"
#include "pages/Ids.h"
#include "platform/framework/DialogKit.h"
#include "resources/StringTable.h"

#include <QEvent>

using namespace pages_ids;

// Null both for an unbound page and for a filter that is not an image filter, so callers must test
// it.
CFilterImage* CPageFilter::GetImageFilter() const
{
    return dynamic_cast<CFilterImage*>(m_pFilter);
}

LRESULT CPageFilter::OnOptionChanged()
{
    if (!m_pFilter || !UpdateData(TRUE))
        return 0;
    // Comes after the store because enabled states follow the filter's values, and before the
    // message so that the page is up to date when the sheet answers.
    RefreshControls();
    CWnd* sheet = GetParent();
    return sheet ? sheet->SendMessage(WM_FILTER_PAGE_CHANGED, WPARAM(this), 0) : 0;
}

BOOL CPageFilter::OnInitDialog()
{
    const BOOL result = CBCGPPropertyPage::OnInitDialog();
    // Disabling the page widget disables its child controls with it.
    if (QWidget* page = GetSafeHwnd())
        page->setEnabled(m_pFilter != nullptr);
    RefreshControls();
    return result;
}

LRESULT CPageFilter::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Edit changes reflected to the page arrive here, so derived pages need no handler of their
    // own. The sheet's answer is dropped; 1 only says that the message was handled.
    if (message == controls::WM_REFLECT_EDIT_CHANGED) {
        OnOptionChanged();
        return 1;
    }
    return CBCGPPropertyPage::WindowProc(message, wParam, lParam);
}

// --- banner -------------------------------------------------------------------------------------

namespace {

class BannerWidth : public QObject
{
public:
    // The banner is the parent, so the filter is deleted with it and cannot be left pointing at a
    // dead banner.
    BannerWidth(CWnd* page, QWidget* banner) : QObject(banner), m_page(page), m_banner(banner) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            Fit();
        return QObject::eventFilter(watched, event);
    }
    void Fit()
    {
        CWnd* sheet = m_page->GetParent();
        QWidget* edge = sheet && sheet->GetSafeHwnd() ? sheet->GetSafeHwnd()
                                                      : m_page->GetSafeHwnd();
        const int right = edge->mapToGlobal(QPoint(edge->width(), 0)).x();
        const int left = m_banner->mapToGlobal(QPoint(0, 0)).x();
        // Both edges are in screen coordinates, as banner and sheet have different origins. With
        // the sheet's edge at 500 and the banner starting at 30 the width is 460; a negative
        // result becomes 0.
        m_banner->setFixedWidth(qMax(0, right - left - 10));
    }

private:
    CWnd* m_page;
    QWidget* m_banner;
};

} // namespace

void KeepBannerShortOfSheetEdge(CWnd* page, QWidget* banner)
{
    QWidget* window = page->GetSafeHwnd();
    if (!window || !banner)
        return;
    auto* fit = new BannerWidth(page, banner);
    window->installEventFilter(fit);
    fit->Fit();
}

CPageFilterNoOptions::CPageFilterNoOptions(UINT nIDCaption)
    : CPageFilter(IDD_INPUT_NO_OPTIONS, nIDCaption)
{
}

CPageFilterNoOptions::CPageFilterNoOptions(UINT nIDTemplate, UINT nIDCaption)
    : CPageFilter(nIDTemplate, nIDCaption)
{
}

BOOL CPageFilterNoOptions::OnInitDialog()
{
    QWidget* page = GetSafeHwnd();
    QString text = LoadStringText(IDS_NO_OPTIONS);
    if (m_nIDTemplate != IDD_INPUT_NO_OPTIONS)
        text += '.';
    if (m_nIDTemplate == IDD_INPUT_NO_OPTIONS) {
        Banner = new CDlgBanner(page);
        Banner->setText(text);
        Banner->setAccessibleName(text);
        Banner->move(10, 10);
        // The size hint depends on the text, so the text must be set first.
        Banner->setFixedHeight(Banner->sizeHint().height() + 8);
        SetDlgItem(IDC_BANNER, Banner);
        KeepBannerShortOfSheetEdge(this, Banner);
    } else {
        kit::Build(this, {kit::Label(IDC_BANNER, text), kit::Stretch()});
    }
    // The base call comes last so that the controls exist when it sets the enabled state and
    // refreshes the page.
    return CPageFilter::OnInitDialog();
}

CPageFilterNoOptionsImage::CPageFilterNoOptionsImage(int effectId)
    : CPageFilterNoOptions(IDD_FILTER_NO_OPTIONS_IMAGE, UINT(effectId)), EffectId(effectId)
{
}

// The caption's string id doubles as the effect id that CreateProcessor looks up.
CPageFilterNoOptionsImage::CPageFilterNoOptionsImage(UINT nIDTemplate, UINT nIDCaption)
    : CPageFilterNoOptions(nIDTemplate, nIDCaption), EffectId(int(nIDCaption))
{
}

std::unique_ptr<FCSinglePixelProcessBase> CPageFilterNoOptionsImage::CreateProcessor()
{
    return CreateEffectProcessor(EffectId);
}
