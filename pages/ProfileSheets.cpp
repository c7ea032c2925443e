/*
 * Opens the property sheets that edit a capture's input, effects and outputs. The Create functions
 * bind a sheet directly to the object they are given, either embedded in a parent window or ready
 * for DoModal. The Edit functions instead bind a modal sheet to a working copy and write that copy
 * back only on OK, so cancelling leaves the caller's object as it was. They return 0 when the
 * object is null or of a kind they cannot copy, else 1.
 */
#include "pages/ProfileSheets.h"

#include "capture/CImageCapture.h"
#include "capture/CTextCapture.h"
#include "capture/CVideoCapture.h"
#include "capture/VideoLists.h"
#include "effects/Ids.h"
#include "filters/CFilters.h"
#include "outputs/COutputs.h"
#include "outputs/Ids.h"
#include "imaging/FCObjImage.h"
#include "pages/CSheetFilter.h"
#include "pages/CSheetInput.h"
#include "pages/CSheetOutput.h"
#include "platform/pack/CBCGPControlBar.h"

#include <memory>

namespace {

constexpr int kListLook = 3;

// An embedded sheet is made as a child of the parent's window; a modal one waits for DoModal.
template <class Sheet, class Object>
CSheetQuorvex* MakeSheet(Object* object, CWnd* pParentWnd, int embedded)
{
    // Held by unique_ptr so that a failed Create destroys the sheet; release then hands it to the
    // caller.
    auto sheet = std::make_unique<Sheet>(kListLook, object, pParentWnd);
    if (embedded) {
        if (!sheet->Create(pParentWnd, WS_CHILD | WS_VISIBLE, 0))
            return nullptr;
    } else {
        // Takes away the Apply button, as the Edit functions copy back only once DoModal has
        // returned IDOK.
        sheet->m_psh.dwFlags |= PSH_NOAPPLYNOW;
    }
    return sheet.release();
}

} // namespace

CSheetQuorvex* CreateInputSheet(CCapture* profile, CWnd* pParentWnd, int embedded)
{
    return MakeSheet<CSheetInput>(profile, pParentWnd, embedded);
}

CSheetQuorvex* CreateEffectSheet(CFilters* filters, CWnd* pParentWnd, int embedded)
{
    if (!filters)
        return nullptr;
    return MakeSheet<CSheetFilter>(filters, pParentWnd, embedded);
}

CSheetQuorvex* CreateOutputSheet(COutputs* outputs, CWnd* pParentWnd, int embedded)
{
    if (!outputs)
        return nullptr;
    return MakeSheet<CSheetOutput>(outputs, pParentWnd, embedded);
}

int EditCaptureInputs(CCapture* profile)
{
    if (!profile)
        return 0;
    std::unique_ptr<CCapture> copy;
    switch (profile->Mode) {
    case CaptureMode::Image:
    case CaptureMode::Text:
        copy = profile->NewProfile();
        copy->CopyFrom(*profile);
        break;
    case CaptureMode::Video: {
        // The mode alone does not prove the class; this check is what the static_cast of the
        // profile after OK relies on.
        const auto* source = dynamic_cast<const CVideoCapture*>(profile);
        if (!source)
            return 0;
        auto video = std::make_unique<CVideoCapture>();
        CopyVideoCaptureSettings(*video, *source);
        copy = std::move(video);
        break;
    }
    default:
        return 0;
    }
    // Declared after the copy, so the sheet is destroyed first and never outlives the object it
    // edits.
    std::unique_ptr<CSheetQuorvex> sheet(CreateInputSheet(copy.get(), nullptr, 0));
    // 1 says that the profile was of an editable mode, not that anything changed: a cancelled
    // sheet gives 1 too.
    if (!sheet)
        return 1;
    sheet->dockPreviewInFrame = 0;
    if (sheet->DoModal() == IDOK) {
        if (profile->Mode == CaptureMode::Video)
            CopyVideoCaptureSettings(static_cast<CVideoCapture&>(*profile),
                                     static_cast<const CVideoCapture&>(*copy));
        else
            profile->CopyFrom(*copy);
    }
    return 1;
}

namespace {

// A new empty list of the same mode; null for a mode without one.
std::unique_ptr<CFilters> NewFilterList(int kind)
{
    // The concrete class has to be chosen here, because the later assignment through the base
    // reference cannot change an object's class.
    switch (kind) {
    case FILTERS_IMAGE: return std::make_unique<CImageFilters>();
    case FILTERS_TEXT: return std::make_unique<CTextFilters>();
    case FILTERS_VIDEO: return std::make_unique<CVideoFilters>();
    default: return nullptr;
    }
}

std::unique_ptr<COutputs> NewOutputList(int mode)
{
    switch (mode) {
    case OutputMode::Image: return std::make_unique<CImageOutputs>();
    case OutputMode::Text: return std::make_unique<CTextOutputs>();
    case OutputMode::Video: return std::make_unique<CVideoOutputs>();
    default: return nullptr;
    }
}

} // namespace

int EditCaptureFilters(CFilters* filters)
{
    // A null list and a kind without a list class both end as a null copy, so one test covers
    // them.
    std::unique_ptr<CFilters> copy = filters ? NewFilterList(filters->GetKind()) : nullptr;
    if (!copy)
        return 0;
    *copy = *filters;
    std::unique_ptr<CSheetQuorvex> sheet(CreateEffectSheet(copy.get(), nullptr, 0));
    if (!sheet)
        return 1;
    sheet->dockPreviewInFrame = 0;
    // The picture effects preview on; only an image sheet previews.
    if (auto* effects = dynamic_cast<CSheetFilter*>(sheet.get()); effects && effects->HasPreview())
        effects->previewSource = LoadEffectPreviewImage();
    // The caller's list is touched only here, after the sheet has closed with OK.
    if (sheet->DoModal() == IDOK)
        *filters = *copy;
    return 1;
}

int EditCaptureOutputs(COutputs* outputs)
{
    // Works as in EditCaptureFilters, with the mode choosing the class of the copy.
    std::unique_ptr<COutputs> copy = outputs ? NewOutputList(outputs->m_nMode) : nullptr;
    if (!copy)
        return 0;
    *copy = *outputs;
    std::unique_ptr<CSheetQuorvex> sheet(CreateOutputSheet(copy.get(), nullptr, 0));
    if (!sheet)
        return 1;
    if (sheet->DoModal() == IDOK)
        *outputs = *copy;
    return 1;
}
