#include "imaging/FCCanvasServices.h"

#include "imaging/FCInterface_PixelProcess.h"
#include "imaging/FCObjImage.h"

#include <algorithm>
#include <atomic>

namespace {
// Registered once at start-up; atomic so that a worker that renders a layer sees the same one.
std::atomic<FCCanvasEffects*> g_effects{nullptr};
std::atomic<FCVectorObjectHandler*> g_handler{nullptr};

void Run(FCObjImage& img, std::unique_ptr<FCInterface_PixelProcess> proc)
{
    if (proc)
        img.ApplyProcessor(*proc);
}
} // namespace

void ApplyObjectStyleEffects(FCObjImage& img, const FCVectorObjectStyles& st)
{
    FCCanvasEffects* fx = GetCanvasEffects();
    if (!fx || !img.IsValidImage())
        return;
    if (st.HasBevel && st.UseBevel)
        Run(img, fx->CreateInnerBevel(std::max(st.BevelSize, 1), st.BevelSmoothDepth));
    if (st.HasSmoothEdge && st.UseSmoothEdge)
        Run(img, fx->CreateSmoothEdge(std::max(st.SmoothEdgeWidth, 1)));
    if (st.HasShadow && st.UseShadow) {
        // The shadow processor takes blue, green, red with the colour's top byte as alpha.
        const DWORD cr = st.ShadowColor;
        const DWORD bgra = (cr & 0xFF00FF00u) | (cr & 0xFFu) << 16 | (cr >> 16 & 0xFFu);
        Run(img, fx->CreateAddShadow(st.ShadowSmoothDepth, bgra, st.ShadowAlpha, st.ShadowX,
                                     st.ShadowY));
    }
}

void SetCanvasEffects(FCCanvasEffects* pEffects)
{
    g_effects.store(pEffects);
}

FCCanvasEffects* GetCanvasEffects()
{
    return g_effects.load();
}

void SetVectorObjectHandler(FCVectorObjectHandler* pHandler)
{
    g_handler.store(pHandler);
}

FCVectorObjectHandler* GetVectorObjectHandler()
{
    return g_handler.load();
}
