#pragma once
// The catalogue of the effects: the processor each effect id stands for, built with the
// values the effect starts from (the rows of filters/EffectDescriptors.h).

#include "imaging/FCInterface_PixelProcess.h"

#include <memory>

// A new processor for the effect of an id (filters/EffectDescriptors.h); none for any other id.
std::unique_ptr<FCSinglePixelProcessBase> CreateEffectProcessor(int id);
