#include "imaging/FCCanvasServices.h"

#include <atomic>

namespace {
// Registered once at start-up; atomic so that a worker that renders a layer sees the same one.
std::atomic<FCCanvasEffects*> g_effects{nullptr};
std::atomic<FCVectorObjectHandler*> g_handler{nullptr};
} // namespace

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
