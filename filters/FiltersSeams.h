#pragma once
// What tests change in the filters library.

#include "filters/EffectDescriptors.h"

// Adds an effect after the others, as a row of filters/EffectDescriptors.cpp would: the catalogue,
// the groups, the effect sheet and the stored image filter lists made after it know it. Made
// before any of them is used, on the user-interface thread.
void AddEffectRow(EffectDescriptor row);
