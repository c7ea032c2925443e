#pragma once
// Small images and comparisons for the effect tests.

#include "imaging/FCInterface_PixelProcess.h"
#include "imaging/FCObjImage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace effecttest {

// An image whose pixels are set by fn(x, y, pixel bytes).
inline FCObjImage MakeImage(int w, int h, int bpp, const std::function<void(int, int, BYTE*)>& fn)
{
    FCObjImage img(w, h, bpp);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            fn(x, y, img.GetBits(x, y));
    return img;
}

// A busy image: every channel varies, alpha too at 32 bits.
inline FCObjImage PatternImage(int w = 23, int h = 17, int bpp = 32)
{
    return MakeImage(w, h, bpp, [bpp](int x, int y, BYTE* p) {
        p[0] = BYTE(x * 11 + y * 3);
        p[1] = BYTE(x * 5 + y * 13 + 40);
        p[2] = BYTE((x * y * 7) ^ 0x5A);
        if (bpp == 32)
            p[3] = BYTE(255 - x * 9 - y);
    });
}

inline FCObjImage Uniform(int w, int h, int bpp, BYTE b, BYTE g, BYTE r, BYTE a = 255)
{
    return MakeImage(w, h, bpp, [=](int, int, BYTE* p) {
        p[0] = b;
        p[1] = g;
        p[2] = r;
        if (bpp == 32)
            p[3] = a;
    });
}

// Pixel-for-pixel equality of size, depth and every byte of every row.
inline ::testing::AssertionResult SamePixels(const FCObjImage& a, const FCObjImage& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.ColorBits() != b.ColorBits())
        return ::testing::AssertionFailure()
               << a.Width() << "x" << a.Height() << "x" << a.ColorBits() << " vs " << b.Width()
               << "x" << b.Height() << "x" << b.ColorBits();
    const int rowBytes = a.Width() * a.ColorBits() / 8;
    for (int y = 0; y < a.Height(); ++y)
        for (int i = 0; i < rowBytes; ++i)
            if (a.GetBits(0, y)[i] != b.GetBits(0, y)[i])
                return ::testing::AssertionFailure()
                       << "row " << y << " byte " << i << ": " << int(a.GetBits(0, y)[i])
                       << " vs " << int(b.GetBits(0, y)[i]);
    return ::testing::AssertionSuccess();
}

// Runs a processor over a copy of the image, with the random generator fixed.
inline FCObjImage Applied(FCInterface_PixelProcess& proc, const FCObjImage& src)
{
    FCObjImage img(src);
    FCRandom::Seed(20261214);
    img.ApplyProcessor(proc);
    return img;
}

inline BYTE* Px(FCObjImage& img, int x, int y) { return img.GetBits(x, y); }

using Factory = std::function<std::unique_ptr<FCSinglePixelProcessBase>()>;

// One effect for the persistence and clone checks: the processor under test, one built with
// other parameters, and the image depth it runs on.
struct EffectCase
{
    const char* name;
    Factory make;
    Factory makeOther;
    int bpp = 32;
};

inline std::string CaseName(const ::testing::TestParamInfo<EffectCase>& info)
{
    return info.param.name;
}

} // namespace effecttest
