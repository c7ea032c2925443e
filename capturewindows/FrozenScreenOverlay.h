#pragma once
// What the frozen-screen inputs ask of the overlay they open: which way it opens (each way takes
// its screenshot first), its first update once it is ready to show, the zoom window, and its
// abort. The overlay's view implements it; the overlay's frame makes it.

#include "grab/ScreenBackEnd.h"
#include "platform/base/WinTypes.h"

#include <QString>

#include <memory>

class CaptureEvent;
class COverlayProfile;
class FCObjImage;

// Window-pick result of a cancelled pick.
inline constexpr screen::WindowId kOverlayPickCancelled = screen::WindowId(-1);

class IFrozenScreenOverlay
{
public:
    virtual bool InitForWindowPick(screen::WindowId* pResult) = 0;
    virtual bool InitForSelection(RECT* pResult, int nToolKind) = 0;
    virtual bool InitFromRect(const RECT& rc) = 0;
    virtual bool InitForTextCapture(COverlayProfile* pProfile, QString* pText) = 0;
    // False for an empty screenshot: the caller closes the frame.
    virtual bool InitForImageCapture(COverlayProfile* pProfile, std::unique_ptr<FCObjImage>* pImage,
                                     CaptureEvent* pEvent) = 0;
    // The view's first update, after its way of opening and before the frame shows.
    virtual void OnInitialUpdate() = 0;
    // Shows the option bar when the settings use the zoom window.
    virtual void ShowZoomWindow() = 0;
    // Ends the overlay without a result.
    virtual void OnAbortCapture() = 0;

protected:
    ~IFrozenScreenOverlay() = default;
};
