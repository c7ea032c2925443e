#pragma once
// Colour-model conversions shared by the tone and level processors: doubles in 0..1, pixel bytes
// in blue, green, red order.

#include "platform/base/WinTypes.h"

void RgbToHsv(const BYTE* pPixel, double& hue, double& saturation, double& value);
RGBQUAD HsvToRgb(double hue, double saturation, double value);
void RgbToHls(const BYTE* pPixel, double& hue, double& lightness, double& saturation);
RGBQUAD HlsToRgb(double hue, double lightness, double saturation);
double HlsComponent(double m1, double m2, double h);
// Blue, green, red bytes of clamp(trunc(x * 255)) and alpha 255.
RGBQUAD PackRgbDoubles(double r, double g, double b);
