#pragma once
// The zoom scale a canvas is shown at, kept as one int: 1 (and 0, -1) shows it 1:1, n >= 2
// enlarges it n times, n <= -2 reduces it n times, and any other ratio (2/3, 3/2, 7/100) is
// kRatioZoom plus its numerator times 4096 plus its denominator, both reduced and below 4096.
//
// View and picture coordinates map through the ratio r so that the way that is one to one
// comes back where it started: picture pixel i is first shown at view pixel ceil(i * r), and view
// pixel v shows picture pixel floor(v / r). Enlarged, every picture point maps to a view point
// and back to itself; reduced, every view point maps to a picture point and back to itself. The
// plain factors keep their own integer arithmetic (a reduction truncates toward zero both ways).

#include <numeric>

namespace zoomscale {

constexpr int kRatioZoom = 1 << 28;
constexpr int kRatioLimit = 4096;

struct Ratio
{
    int num = 1;
    int den = 1;
};

// The ratio a zoom scale shows (1/1 for 0, -1 and 1).
Ratio RatioOf(int zoom);
// The zoom scale of num/den (both positive): a plain factor when the ratio is whole or 1/n,
// else the ratio form; 1 for a ratio it cannot hold.
constexpr int FromRatio(int num, int den)
{
    if (num <= 0 || den <= 0)
        return 1;
    const int g = std::gcd(num, den);
    num /= g;
    den /= g;
    if (den == 1)
        return num;
    if (num == 1)
        return -den;
    if (num >= kRatioLimit || den >= kRatioLimit)
        return 1;
    return kRatioZoom + num * kRatioLimit + den;
}
// How many times larger than the picture the zoom shows it.
double Factor(int zoom);
// One picture coordinate to the view and one view coordinate to the picture.
int ToView(int zoom, int coord);
int ToImage(int zoom, int coord);

} // namespace zoomscale
