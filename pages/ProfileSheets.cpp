#include "pages/ProfileSheets.h"

#include "capture/CImageCapture.h"
#include "capture/CTextCapture.h"
#include "capture/CVideoCapture.h"
#include "pages/CSheetInput.h"
#include "platform/pack/CBCGPControlBar.h"

#include <memory>

namespace {

constexpr int kListLook = 3;

} // namespace

CSheetQuorvex* CreateInputSheet(CCapture* profile, CWnd* pParentWnd, int embedded)
{
    auto sheet = std::make_unique<CSheetInput>(kListLook, profile, pParentWnd);
    if (embedded) {
        if (!sheet->Create(pParentWnd, WS_CHILD | WS_VISIBLE, 0))
            return nullptr;
    } else {
        sheet->SheetFlags |= PSH_NOAPPLYNOW;
    }
    return sheet.release();
}

CSheetQuorvex* CreateEffectSheet(CFilters*, CWnd*, int)
{
    return nullptr;
}

CSheetQuorvex* CreateOutputSheet(COutputs*, CWnd*, int)
{
    return nullptr;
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
    std::unique_ptr<CSheetQuorvex> sheet(CreateInputSheet(copy.get(), nullptr, 0));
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

int EditCaptureFilters(CFilters*)
{
    return 0;
}

int EditCaptureOutputs(COutputs*)
{
    return 0;
}
