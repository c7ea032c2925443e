#pragma once
// What the capture overlay reads and changes of the profile that opened it. The profiles live
// above the engine; the image and text profiles each hand the overlay one of these over
// themselves. User-interface thread only.

#include "options/CAutoScrollOptions.h"
#include "grab/AccessibleText.h"
#include "platform/base/WinTypes.h"

#include <QString>

class CCursorOptions;

namespace overlaymode {
constexpr int Image = 1; // the profile's Mode of an image capture
constexpr int Text = 2;
} // namespace overlaymode

class COverlayProfile
{
public:
    virtual ~COverlayProfile() = default;

    // 1 image, 2 text.
    virtual int GetMode() const = 0;
    // The input kind (image or text numbering by the mode).
    virtual int GetInput() const = 0;
    // The object input (the overlay's command 1804).
    virtual void SetObjectInput() = 0;
    virtual bool GetMultipleAreas() const = 0;
    virtual void SetMultipleAreas(bool bMultiple) = 0;
    // The region options' selection method (0 drawn, 2 fixed size) and their fixed size.
    virtual int GetRegionSelectionMethod() const = 0;
    virtual SIZE GetRegionSize() const = 0;
    // The shape options' type and the picture file an image shape selects with.
    virtual int GetShapeType() const = 0;
    virtual QString GetShapeImageFile() const = 0;
    virtual COLORREF GetBackgroundColor() const = 0;
    virtual const CCursorOptions& GetCursorOptions() const = 0;
    // Whether the window (region) input scrolls the window under the pointer.
    virtual bool IsForegroundScrollWindow() = 0;
    virtual bool IsForegroundScrollRegion() = 0;
    // The window options' (region options') auto-scroll method and starting position.
    virtual void SetWindowAutoScroll(int nMethod, int nStart) = 0;
    virtual void SetRegionAutoScroll(int nMethod, int nStart) = 0;
    // The window options' (region options') auto-scroll rules; a profile without them scrolls
    // by the defaults.
    virtual CAutoScrollOptions GetAutoScroll(bool bRegion) const { return {}; }
    // What the text of a picked object holds (accessfields bits; by default every field,
    // labelled), and whether the whole tree under the object comes with it.
    virtual int GetObjectTextFields() const
    {
        return accessfields::Name | accessfields::Value | accessfields::Description |
               accessfields::Labels;
    }
    virtual bool GetObjectTextWholeTree() const { return false; }
    // A picked colour as the colour options write it.
    virtual QString FormatColor(COLORREF colour) const = 0;
    // The shutter sound, when the common settings ask for it.
    virtual void PlayCaptureSound() = 0;
};
