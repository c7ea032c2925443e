#pragma once
// The check every processor family runs: saved, then loaded into an object built with other
// parameters, a processor gives the pixels of the original on 24- and 32-bit images, and so
// does its clone.

#include "tests/effects/EffectTestSupport.h"

#include <functional>

namespace effecttest {

// image(bpp) makes the picture to run on (a busy pattern when none is given); with mustChange
// the run has to change it, so that an effect doing nothing cannot pass.
inline void ExpectSaveLoadRunSame(const EffectCase& c,
                                  const std::function<FCObjImage(int)>& image = {},
                                  bool mustChange = true)
{
    for (int bpp : {24, 32}) {
        const std::string key = std::string("Software\\Test\\") + c.name + std::to_string(bpp);
        auto original = c.make();
        ASSERT_TRUE(original->SaveToRegistry(key)) << c.name;
        auto loaded = c.makeOther();
        ASSERT_TRUE(loaded->LoadFromRegistry(key)) << c.name;
        const FCObjImage src = image ? image(bpp) : PatternImage(41, 29, bpp);
        const FCObjImage want = Applied(*original, src);
        EXPECT_TRUE(SamePixels(Applied(*loaded, src), want)) << c.name << ", " << bpp << " bpp";
        EXPECT_TRUE(SamePixels(Applied(*original->Clone(), src), want))
            << c.name << " clone, " << bpp << " bpp";
        if (mustChange)
            EXPECT_FALSE(SamePixels(want, src)) << c.name << ", " << bpp << " bpp";
    }
}

} // namespace effecttest
