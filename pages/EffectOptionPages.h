#pragma once
// The effects with option pages of their own: resize, fill grid, border, 3D frame, watermark,
// magic frame, add shadow, motion blur, perspective and skew, edge effect. Each page edits the processor of the filter it is
// bound to; a page whose filter holds a processor of another class shows its controls and
// exchanges nothing. Value groups are an edit, a spin box and a slider; moving the slider or the
// spin notifies the sheet, typing into an edit takes effect at the next exchange.

#include "controls/EditSpinSlider.h"
#include "filters/CFilter.h"
#include "pages/CPageFilter.h"
#include "platform/framework/DialogKit.h"

#include <array>
#include <functional>
#include <vector>

class CBCGPColorButton;
class CDC;
class CWatermarkOptions;
class CxImage;
class FCPixelAddShadow;

// The "Position" box of nine anchor radios (firstId and on, index order: left to right, top to
// bottom), the first bound to the anchor.
void AddAnchorRadios(kit::Table& rows, int firstId, kit::Binding anchor, std::function<void()> changed);

// What the option pages share: value groups bound to int fields, colour buttons whose choice
// notifies the sheet, and a page of controls instead of a banner. Base is the page class it
// builds on (CPageFilter, or CPageFilterNoOptionsImage for the image effects).
template <class Base> class CPageFilterWithOptions : public Base
{
public:
    using Base::Base;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Edits that take the values shown post their change notices: those are not changes.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    // The page's controls, built once in OnInitDialog.
    virtual kit::Table Rows() = 0;
    // The label, edit, spin box and slider of value group index (0-2) on the table's next row,
    // exchanging the field (none: nothing is exchanged) within low..high.
    void AddGroup(kit::Table& rows, int index, const QString& label, long low, long high,
                  std::function<int*()> field);
    // A colour button with its automatic colour. The exchange shows the field (a COLORREF, or a
    // processor colour when swapped) and stores the choice back; a choice notifies the sheet.
    kit::Control ColourButton(int id, const QString& name, COLORREF automatic,
                              std::function<DWORD*()> field, bool swapped = true);
    CBCGPColorButton* Colour(int id) const;

    std::array<EditSpinSlider, 3> m_groups;
    std::array<long, 3> m_values{};
    std::vector<int> m_colourIds;
    bool m_showingValues = false;
};

extern template class CPageFilterWithOptions<CPageFilter>;
extern template class CPageFilterWithOptions<CPageFilterNoOptionsImage>;

// The image effects' option pages: each edits the processor of its filter.
class CPageFilterImageOptions : public CPageFilterWithOptions<CPageFilterNoOptionsImage>
{
public:
    CPageFilterImageOptions(UINT nIDTemplate, UINT nIDCaption);

    // The bound filter's processor when it is of the page's class.
    template <class P> P* Processor() const
    {
        CFilterImage* filter = GetImageFilter();
        return filter ? dynamic_cast<P*>(filter->GetProcessor()) : nullptr;
    }

protected:
    // Value group index with the label and range of the effect's index-th value parameter
    // (filters/EffectDescriptors.h); the effect is the page's own unless one is given.
    void AddEffectGroup(kit::Table& rows, int index, std::function<int*()> field, int effectId = 0);
};

class CPageFilterImgSize : public CPageFilterImageOptions
{
public:
    CPageFilterImgSize();
    BOOL OnInitDialog() override;

    BOOL initialised = FALSE;

protected:
    kit::Table Rows() override;
};

class CPageFilterImageFillGrid : public CPageFilterImageOptions
{
public:
    CPageFilterImageFillGrid();
    BOOL OnInitDialog() override;
    void SetOption(CFilter* filter) override;
    void DoDataExchange(CDataExchange* pDX) override;
    std::unique_ptr<FCSinglePixelProcessBase> CreateProcessor() override;

    int width = 10;
    int opacity = 125;
    DWORD colour1 = 0xFF000000;
    DWORD colour2 = 0xFFFFFFFF;

protected:
    kit::Table Rows() override;
};

class CPageFilterImageGradientFrame : public CPageFilterImageOptions
{
public:
    CPageFilterImageGradientFrame();
    BOOL OnInitDialog() override;
    void RefreshControls() override;

protected:
    kit::Table Rows() override;
};

// A frame picture laid along the sides, over the image's edge or outside it.
class CPageFilterImage3DFrame : public CPageFilterImageOptions
{
public:
    CPageFilterImage3DFrame();
    ~CPageFilterImage3DFrame() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The thumbnail follows the path at every exchange.
    void DoDataExchange(CDataExchange* pDX) override;
    void RefreshControls() override;

    // The frame picture the thumbnail shows; null for an empty path or one that does not load.
    const CxImage* GetThumbnail() const { return m_thumbnail.get(); }

protected:
    kit::Table Rows() override;

private:
    std::unique_ptr<CxImage> m_thumbnail;
};

// A watermark picture anchored, tiled or stretched over the image; the preview shows the
// picture at its anchor as a video watermark draws it.
class CPageFilterImageFillPattern : public CPageFilterImageOptions
{
public:
    CPageFilterImageFillPattern();
    ~CPageFilterImageFillPattern() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void RefreshControls() override;

protected:
    kit::Table Rows() override;
    void DrawPreview(CDC& dc, int width, int height);

private:
    std::unique_ptr<CWatermarkOptions> m_preview;
};

// The image cut by a grey mask picture. The processor keeps its values to itself, so the page
// holds them and stores itself by making a new one.
class CPageFilterImageMagicFrame : public CPageFilterImageOptions
{
public:
    CPageFilterImageMagicFrame();
    ~CPageFilterImageMagicFrame() override;
    void SetOption(CFilter* filter) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;
    std::unique_ptr<FCSinglePixelProcessBase> CreateProcessor() override;

    const CxImage* GetThumbnail() const { return m_thumbnail.get(); }

    QString path;
    int opacity = 0;
    int invert = 1;
    int maskOnly = 0;

protected:
    kit::Table Rows() override;
    void ReloadThumbnail();

private:
    std::unique_ptr<CxImage> m_thumbnail;
};

class CPageFilterImageAddShadow : public CPageFilterImageOptions
{
public:
    CPageFilterImageAddShadow();
    // The values come from the filter's shadow when it has one, else the page's defaults.
    void SetOption(CFilter* filter) override;
    void DoDataExchange(CDataExchange* pDX) override;
    std::unique_ptr<FCSinglePixelProcessBase> CreateProcessor() override;

    int smooth = 10;
    int darkness = 75;
    int offsetX = 5;
    int offsetY = 5;
    // A processor colour (blue in the lowest byte).
    DWORD colour = 0xFF808080;

protected:
    kit::Table Rows() override;
};

class CPageFilterImageBlurMotion : public CPageFilterImageOptions
{
public:
    CPageFilterImageBlurMotion();
    void SetOption(CFilter* filter) override;
    void DoDataExchange(CDataExchange* pDX) override;
    std::unique_ptr<FCSinglePixelProcessBase> CreateProcessor() override;

    // 0 Left, 1 Right.
    int direction = 0;
    int width = 15;

protected:
    kit::Table Rows() override;
};

// Perspective (19045) or skew (19046): the same controls, skew without negative offsets.
class CPageFilterPerspective : public CPageFilterImageOptions
{
public:
    explicit CPageFilterPerspective(int effectId);

protected:
    kit::Table Rows() override;
};

class CPageFilterEdgeEffect : public CPageFilterImageOptions
{
public:
    CPageFilterEdgeEffect();

protected:
    kit::Table Rows() override;
};
