/*
 * Makes a new processor for an effect id, null when unknown.
 */
#include "filters/EffectCatalogue.h"

#include "filters/EffectDescriptors.h"

std::unique_ptr<FCSinglePixelProcessBase> CreateEffectProcessor(int id)
{
    const EffectDescriptor* effect = FindEffect(id);
    return effect ? effect->make() : nullptr;
}
