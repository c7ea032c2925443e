/*
 * Converts pixel bytes to HSV or HLS and back, with hue as a fraction of a full turn. Both forward
 * conversions share HueSextant, and both return paths end in PackRgbDoubles, which truncates to
 * bytes. Greys are handled apart in each direction, since they have no hue and would lead to a
 * division by zero.
 */
#include "effects/ColourModel.h"

#include <algorithm>

namespace {
constexpr double kEpsilon = 1.1920929e-7;

BYTE ToByte(double x)
{
    // Truncates, so 0.5 gives 127. The negated test sends NaN to 0 as well.
    const double v = x * 255.0;
    if (!(v > 0))
        return 0;
    return v >= 255 ? 255 : BYTE(int(v));
}

// Hue in sextants (before the division by 6); red wins ties for the maximum, then green.
double HueSextant(const BYTE* p, int mx, int mn)
{
    // Needs mx > mn; both callers return early for greys. The red branch yields -1..1, the green
    // 1..3 and the blue 3..5, so only red can go negative.
    const double delta = (mx - mn) / 255.0;
    const double r = p[2] / 255.0, g = p[1] / 255.0, b = p[0] / 255.0;
    if (p[2] == mx)
        return (g - b) / delta;
    if (p[1] == mx)
        return (b - r) / delta + 2.0;
    return (r - g) / delta + 4.0;
}
} // namespace

RGBQUAD PackRgbDoubles(double r, double g, double b)
{
    return RGBQUAD{ToByte(b), ToByte(g), ToByte(r), 255};
}

void RgbToHsv(const BYTE* p, double& hue, double& saturation, double& value)
{
    const int mx = std::max({p[0], p[1], p[2]});
    const int mn = std::min({p[0], p[1], p[2]});
    value = mx / 255.0;
    // Past this point mx is above 0, which makes the division by it valid.
    if (mx == mn) {
        hue = saturation = 0;
        return;
    }
    saturation = double(mx - mn) / mx;
    hue = HueSextant(p, mx, mn) / 6.0;
    // Brings negative hues into 0..1: magenta (red and blue 255, green 0) gives -1 / 6, which
    // becomes 5 / 6.
    if (hue < 0)
        hue += 1.0;
    if (hue > 1)
        hue -= 1.0;
}

RGBQUAD HsvToRgb(double hue, double saturation, double value)
{
    if (saturation < kEpsilon)
        return PackRgbDoubles(value, value, value);
    // A hue of 1 is the same as 0; without this it would land in sextant 6 and come out black.
    const double h = hue == 1.0 ? 0.0 : 6.0 * hue;
    const int i = int(h);
    const double f = h - i;
    // p is the lowest channel, q the one falling across the sextant and t the one rising.
    const double p = value * (1 - saturation);
    const double q = value * (1 - saturation * f);
    const double t = value * (1 - saturation * (1 - f));
    switch (i) {
    case 0: return PackRgbDoubles(value, t, p);
    case 1: return PackRgbDoubles(q, value, p);
    case 2: return PackRgbDoubles(p, value, t);
    case 3: return PackRgbDoubles(p, q, value);
    case 4: return PackRgbDoubles(t, p, value);
    case 5: return PackRgbDoubles(value, p, q);
    default: return PackRgbDoubles(0, 0, 0);
    }
}

void RgbToHls(const BYTE* p, double& hue, double& lightness, double& saturation)
{
    const int mx = std::max({p[0], p[1], p[2]});
    const int mn = std::min({p[0], p[1], p[2]});
    lightness = (mx + mn) / 2.0 / 255.0;
    if (mx == mn) {
        hue = saturation = 0;
        return;
    }
    const double fmax = mx / 255.0, fmin = mn / 255.0;
    // Neither divisor can be 0, because fmax is above fmin and at most 1. Bytes with maximum 200
    // and minimum 100 give lightness 0.588 and saturation 100 / 210, about 0.476.
    saturation = lightness < 0.5 ? (fmax - fmin) / (fmax + fmin) : (fmax - fmin) / (2.0 - fmax - fmin);
    hue = HueSextant(p, mx, mn) / 6.0;
    if (hue < 0)
        hue += 1.0;
}

// One channel at position h in sextants: rising from m1 to m2, flat at m2 for two, falling back,
// then flat at m1. A single wrap is enough for a hue within 0..1, where h stays in -2..8.
double HlsComponent(double m1, double m2, double h)
{
    if (h > 6)
        h -= 6;
    if (h < 0)
        h += 6;
    if (h < 1)
        return m1 + (m2 - m1) * h;
    if (h < 3)
        return m2;
    if (h < 4)
        return m1 + (m2 - m1) * (4 - h);
    return m1;
}

RGBQUAD HlsToRgb(double hue, double lightness, double saturation)
{
    if (saturation < kEpsilon)
        return PackRgbDoubles(lightness, lightness, lightness);
    // m2 is the highest channel and m1 the lowest, with lightness halfway between. Lightness 0.5
    // and saturation 1 give 1 and 0; at hue 0 that is pure red.
    const double m2 = lightness < 0.5 ? lightness * (1 + saturation)
                                      : lightness + saturation - lightness * saturation;
    const double m1 = 2 * lightness - m2;
    return PackRgbDoubles(HlsComponent(m1, m2, 6 * hue + 2), HlsComponent(m1, m2, 6 * hue),
                          HlsComponent(m1, m2, 6 * hue - 2));
}
