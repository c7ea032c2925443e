#pragma once
// Commands that change the current layer's pixels: any pixel processor, a colour laid over the
// layer, or one of six gradients. With a selection only the selected pixels change and only the
// selection's rectangle is kept for undo.

#include "canvas/CanvasEffects.h"
#include "canvas/FCCmdArtPrider.h"
#include "imaging/FCInterface_PixelProcess.h"
#include "imaging/FCObjImage.h"

#include <memory>

class FCObjLayer;

class FCCmdImgEffect : public FCCmdArtPrider
{
public:
    FCCmdImgEffect() = default;
    void Execute(FCObjCanvas& canvas, FCProgressSink* progress) override;
    void Undo(FCObjCanvas& canvas) override;
    void Redo(FCObjCanvas& canvas) override;

    // Bytes of pixels the command holds for undo.
    size_t GetHeldBytes() const
    {
        return m_ImgBefore.GetMemBlockSize() + m_ImgAfter.GetMemBlockSize();
    }

protected:
    // The change itself, on a 32-bit image in place.
    virtual void ProcessImage(FCObjImage& img, FCProgressSink* progress) {}
    // Whether the layer's alpha stays as it was.
    virtual bool KeepAlpha(const FCObjLayer& layer) const;

private:
    void ProcessSelected(FCObjCanvas& canvas, FCObjLayer& layer, FCProgressSink* progress);
    void ProcessWhole(FCObjLayer& layer, FCProgressSink* progress);
    // Puts one image back into the layer and keeps what it replaces in the other.
    void Exchange(FCObjCanvas& canvas, FCObjImage& imgIn, FCObjImage& imgOut);

    FCObjLayer* m_pLayer = nullptr;
    FCObjImage m_ImgBefore;
    FCObjImage m_ImgAfter;
    std::unique_ptr<RECT> m_pBlock;
};

// Runs a pixel processor (owned) over the layer.
class FCCmdImgPixelProcessor : public FCCmdImgEffect
{
public:
    explicit FCCmdImgPixelProcessor(FCInterface_PixelProcess* pProcessor) : m_pProcessor(pProcessor)
    {
    }

protected:
    void ProcessImage(FCObjImage& img, FCProgressSink* progress) override;

private:
    std::unique_ptr<FCInterface_PixelProcess> m_pProcessor;
};

// Lays a generated overlay over the layer; the overlay's own alpha decides how much shows.
class FCCmdImageMask : public FCCmdImgEffect
{
protected:
    void ProcessImage(FCObjImage& img, FCProgressSink* progress) override;
    virtual void BuildMaskImage(FCObjImage& img, FCObjImage& overlay, FCProgressSink* progress) = 0;
};

// One colour; its fourth byte is the overlay's alpha.
class FCCmdMaskColor : public FCCmdImageMask
{
public:
    explicit FCCmdMaskColor(RGBQUAD cr) : m_cr(cr) {}

    // Lays the colour over each pixel with the colour's fourth byte as alpha.
    class FCPixelCombineColor : public FCSinglePixelProcessBase
    {
    public:
        explicit FCPixelCombineColor(RGBQUAD cr) : m_cr(cr) {}
        bool ValidateImage(const FCObjImage& img) override;
        void ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel) override;
        std::unique_ptr<FCSinglePixelProcessBase> Clone() const override;

    private:
        RGBQUAD m_cr;
    };

protected:
    void BuildMaskImage(FCObjImage& img, FCObjImage& overlay, FCProgressSink* progress) override;

private:
    RGBQUAD m_cr;
};

// A gradient between two canvas points, laid over with one alpha.
class FCCmdMaskGradientBase : public FCCmdImageMask
{
public:
    FCCmdMaskGradientBase(RGBQUAD crStart, RGBQUAD crEnd, int nRepeat, int nAlpha,
                          const POINT& ptStart, const POINT& ptEnd)
        : m_crStart(crStart), m_crEnd(crEnd), m_nRepeat(nRepeat), m_nAlpha(nAlpha),
          m_ptStart(ptStart), m_ptEnd(ptEnd)
    {
    }

protected:
    void BuildMaskImage(FCObjImage& img, FCObjImage& overlay, FCProgressSink* progress) override;
    // The gradient processor with the two points moved into the image's coordinates.
    virtual std::unique_ptr<FCInterface_PixelProcess>
    CreateGradient(const FCObjImage& img, RGBQUAD crStart, RGBQUAD crEnd, int nRepeat) = 0;
    std::unique_ptr<FCInterface_PixelProcess> MakeGradient(GradientKind kind,
                                                           const FCObjImage& img, RGBQUAD crStart,
                                                           RGBQUAD crEnd, int nRepeat) const;

    RGBQUAD m_crStart, m_crEnd;
    int m_nRepeat;
    int m_nAlpha;
    POINT m_ptStart, m_ptEnd;
};

#define QV_GRADIENT_COMMAND(Name, Kind)                                                            \
    class Name : public FCCmdMaskGradientBase                                                      \
    {                                                                                              \
    public:                                                                                        \
        using FCCmdMaskGradientBase::FCCmdMaskGradientBase;                                        \
                                                                                                   \
    protected:                                                                                     \
        std::unique_ptr<FCInterface_PixelProcess> CreateGradient(const FCObjImage& img, RGBQUAD s, \
                                                                 RGBQUAD e, int r) override        \
        {                                                                                          \
            return MakeGradient(Kind, img, s, e, r);                                               \
        }                                                                                          \
    };

QV_GRADIENT_COMMAND(FCCmdMaskGradientLine, GRADIENT_LINE)
QV_GRADIENT_COMMAND(FCCmdMaskGradientBiLine, GRADIENT_BILINE)
QV_GRADIENT_COMMAND(FCCmdMaskGradientConicalSym, GRADIENT_CONICAL_SYM)
QV_GRADIENT_COMMAND(FCCmdMaskGradientConicalASym, GRADIENT_CONICAL_ASYM)
QV_GRADIENT_COMMAND(FCCmdMaskGradientRadial, GRADIENT_RADIAL)
QV_GRADIENT_COMMAND(FCCmdMaskGradientRect, GRADIENT_RECT)
#undef QV_GRADIENT_COMMAND
