/*
 * Declares two adapters that let the overlay work with either kind of capture profile through
 * COverlayProfile. Each wraps a profile owned elsewhere and keeps only a reference, so the
 * overlay's changes land directly in that profile. The image adapter answers the region, shape,
 * background and scroll queries from its profile, while the text adapter gives fixed answers to
 * them and ignores scroll settings.
 */
#pragma once
// The image and text profiles as the frozen-screen overlay sees them.

#include "capturewindows/COverlayProfile.h"

// Declarations are enough here because these classes appear only as references; the member
// functions that use them are defined in the source file.
class CImageCapture;
class CObjectTextOptions;
class CTextCapture;

// The fields the object text options ask for, as accessfields bits.
int ObjectTextFieldFlags(const CObjectTextOptions& options);

class CImageOverlayProfile : public COverlayProfile
{
public:
    explicit CImageOverlayProfile(CImageCapture& profile) : m_profile(profile) {}

    int GetMode() const override;
    int GetInput() const override;
    void SetObjectInput() override;
    bool GetMultipleAreas() const override;
    void SetMultipleAreas(bool bMultiple) override;
    int GetRegionSelectionMethod() const override;
    SIZE GetRegionSize() const override;
    int GetShapeType() const override;
    QString GetShapeImageFile() const override;
    COLORREF GetBackgroundColor() const override;
    const CCursorOptions& GetCursorOptions() const override;
    bool IsForegroundScrollWindow() override;
    bool IsForegroundScrollRegion() override;
    void SetWindowAutoScroll(int nMethod, int nStart) override;
    void SetRegionAutoScroll(int nMethod, int nStart) override;
    CAutoScrollOptions GetAutoScroll(bool bRegion) const override;
    QString FormatColor(COLORREF colour) const override;
    void PlayCaptureSound() override;

private:
    // Not owned: the profile must outlive this adapter. Being a reference, it also cannot be
    // pointed at another profile later.
    CImageCapture& m_profile;
};

class CTextOverlayProfile : public COverlayProfile
{
public:
    explicit CTextOverlayProfile(CTextCapture& profile) : m_profile(profile) {}

    int GetMode() const override;
    int GetInput() const override;
    void SetObjectInput() override;
    bool GetMultipleAreas() const override;
    void SetMultipleAreas(bool bMultiple) override;
    // The text profile has no region or shape options to read, so these queries get neutral
    // constants: method 0, an empty size, shape type 0 and no image file.
    int GetRegionSelectionMethod() const override { return 0; }
    SIZE GetRegionSize() const override { return SIZE{0, 0}; }
    int GetShapeType() const override { return 0; }
    QString GetShapeImageFile() const override { return {}; }
    // White, which reads the same in either byte order of the colour.
    COLORREF GetBackgroundColor() const override { return 0xFFFFFF; }
    const CCursorOptions& GetCursorOptions() const override;
    bool IsForegroundScrollWindow() override { return false; }
    bool IsForegroundScrollRegion() override { return false; }
    // Does nothing, in keeping with the two scroll queries above, which return false.
    // GetAutoScroll is not overridden here, so the base class answers it.
    void SetWindowAutoScroll(int, int) override {}
    void SetRegionAutoScroll(int, int) override {}
    int GetObjectTextFields() const override;
    bool GetObjectTextWholeTree() const override;
    QString FormatColor(COLORREF colour) const override;
    void PlayCaptureSound() override;

private:
    CTextCapture& m_profile;
};
