/*
 * Presents an image or a text capture profile to the overlay through one common interface. Nearly
 * every call is forwarded to the profile held by reference, so getters show its current state and
 * setters change the profile itself, not a copy. The image side draws on the region, window and
 * shape options; the text side draws on the object-text and colour options. The option pointers
 * are dereferenced directly, so the profile has to supply those objects.
 */
#include "capture/OverlayProfiles.h"

#include "capture/CColorOptions.h"
#include "capture/CImageCapture.h"
#include "capture/CTextCapture.h"
#include "capture/CaptureServices.h"
#include "capture/InputOptions.h"
#include "outputs/CWindowOptions.h"

namespace {

// The menu command of the object input, which each profile maps to its own object kind.
constexpr UINT kObjectCommand = 1804;

} // namespace

int ObjectTextFieldFlags(const CObjectTextOptions& options)
{
    // Each option counts as set when it is non-zero. With ShowName and ShowDescription at 1 and
    // the other two at 0, the result is Name | Description; with all four at 0 it is 0.
    return (options.ShowName ? accessfields::Name : 0) |
           (options.ShowValue ? accessfields::Value : 0) |
           (options.ShowDescription ? accessfields::Description : 0) |
           (options.ShowLabels ? accessfields::Labels : 0);
}

int CImageOverlayProfile::GetMode() const
{
    return m_profile.Mode;
}

int CImageOverlayProfile::GetInput() const
{
    return m_profile.Input;
}

void CImageOverlayProfile::SetObjectInput()
{
    // Input is not assigned directly because the object kind differs by profile: 2 for image, 3
    // for text. The profile turns the shared command into its own number.
    m_profile.SetInputFromCommand(kObjectCommand);
}

bool CImageOverlayProfile::GetMultipleAreas() const
{
    return m_profile.CaptureMultipleAreas != 0;
}

void CImageOverlayProfile::SetMultipleAreas(bool bMultiple)
{
    m_profile.CaptureMultipleAreas = bMultiple ? 1 : 0;
}

int CImageOverlayProfile::GetRegionSelectionMethod() const
{
    return m_profile.GetRegionOptions()->SelectionMethod;
}

SIZE CImageOverlayProfile::GetRegionSize() const
{
    const CRegionOptions* region = m_profile.GetRegionOptions();
    // SIZE takes the width first, although the options list the height first; the default region
    // gives 320 by 240.
    return SIZE{region->Width, region->Height};
}

int CImageOverlayProfile::GetShapeType() const
{
    return m_profile.GetShapeOptions()->ShapeType;
}

QString CImageOverlayProfile::GetShapeImageFile() const
{
    return m_profile.GetShapeOptions()->SelectStyle.m_strExternalFile;
}

COLORREF CImageOverlayProfile::GetBackgroundColor() const
{
    return m_profile.BackgroundColor;
}

const CCursorOptions& CImageOverlayProfile::GetCursorOptions() const
{
    // The region input has its own ShowCursor switch, which is 0 by default, so a region hides the
    // pointer even when the profile's cursor options would draw it. Other inputs use those options
    // as they are.
    if (m_profile.Input == ImageInput::Region)
        return m_profile.GetRegionOptions()->PointerFor(m_profile.CursorOptions);
    return m_profile.CursorOptions;
}

bool CImageOverlayProfile::IsForegroundScrollWindow()
{
    return m_profile.IsForegroundScrollWindow();
}

bool CImageOverlayProfile::IsForegroundScrollRegion()
{
    return m_profile.IsForegroundScrollRegion();
}

void CImageOverlayProfile::SetWindowAutoScroll(int nMethod, int nStart)
{
    // Bound by reference so that the two assignments reach the profile; a copy would lose them.
    CAutoScrollOptions& scroll = m_profile.GetWindowOptions()->AutoScroll;
    scroll.AutoScrollMethod = nMethod;
    scroll.StartingPosition = nStart;
}

void CImageOverlayProfile::SetRegionAutoScroll(int nMethod, int nStart)
{
    CAutoScrollOptions& scroll = m_profile.GetRegionOptions()->AutoScroll;
    scroll.AutoScrollMethod = nMethod;
    scroll.StartingPosition = nStart;
}

CAutoScrollOptions CImageOverlayProfile::GetAutoScroll(bool bRegion) const
{
    // Returned by value, so changing the result does not affect the profile; changes go through
    // the two setters above.
    return bRegion ? m_profile.GetRegionOptions()->AutoScroll
                   : m_profile.GetWindowOptions()->AutoScroll;
}

QString CImageOverlayProfile::FormatColor(COLORREF colour) const
{
    // A default-constructed options object does the formatting, so the text follows the default
    // colour format and no setting of the image profile.
    CColorOptions options;
    QString text;
    // COLORREF keeps red in the lowest byte: 0x00336699 is passed on as red 0x99, green 0x66, blue
    // 0x33.
    options.FormatColor(GetRValue(colour), GetGValue(colour), GetBValue(colour), text);
    return text;
}

void CImageOverlayProfile::PlayCaptureSound()
{
    PlayCaptureSoundIfWanted();
}

int CTextOverlayProfile::GetMode() const
{
    return m_profile.Mode;
}

int CTextOverlayProfile::GetInput() const
{
    return m_profile.Input;
}

void CTextOverlayProfile::SetObjectInput()
{
    m_profile.SetInputFromCommand(kObjectCommand);
}

bool CTextOverlayProfile::GetMultipleAreas() const
{
    return m_profile.CaptureMultipleAreas != 0;
}

void CTextOverlayProfile::SetMultipleAreas(bool bMultiple)
{
    m_profile.CaptureMultipleAreas = bMultiple ? 1 : 0;
}

const CCursorOptions& CTextOverlayProfile::GetCursorOptions() const
{
    return m_profile.CursorOptions;
}

int CTextOverlayProfile::GetObjectTextFields() const
{
    // The flags are worked out anew on each call, so a changed option shows up at the next query.
    return ObjectTextFieldFlags(*m_profile.GetObjectTextOptions());
}

bool CTextOverlayProfile::GetObjectTextWholeTree() const
{
    return m_profile.GetObjectTextOptions()->WholeTree != 0;
}

QString CTextOverlayProfile::FormatColor(COLORREF colour) const
{
    QString text;
    // Uses the profile's own colour options, unlike the image profile, so the user's chosen format
    // applies here.
    m_profile.GetColorOptions()->FormatColor(GetRValue(colour), GetGValue(colour),
                                              GetBValue(colour), text);
    return text;
}

void CTextOverlayProfile::PlayCaptureSound()
{
    PlayCaptureSoundIfWanted();
}
