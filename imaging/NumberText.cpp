/*
 * Converts numbers to decimal text and back, with one stream template for each direction behind
 * the typed functions.
 */
#include "imaging/NumberText.h"

#include <iomanip>
#include <sstream>

namespace {

template <class T>
std::string ToText(T n)
{
    std::ostringstream s;
    s << n;
    return s.str();
}

template <class T>
T FromText(const std::string& text)
{
    std::istringstream s(text);
    T n{};
    // A number too large for T fails too and gives 0, not the limit the stream stores; "12abc"
    // reads as 12.
    if (!(s >> n))
        return T{};
    return n;
}

} // namespace

std::string NumberToText(int n, int nMinWidth)
{
    std::ostringstream s;
    // Internal fill puts the zeros after the sign: -5 at width 4 becomes -005.
    if (nMinWidth > 0)
        s << std::setw(nMinWidth) << std::setfill('0') << std::internal;
    s << n;
    return s.str();
}

std::string NumberToText(long n) { return ToText(n); }
std::string NumberToText(unsigned long n) { return ToText(n); }
std::string NumberToText(unsigned short n) { return ToText(n); }

int TextToInt(const std::string& s) { return FromText<int>(s); }
long TextToLong(const std::string& s) { return FromText<long>(s); }
unsigned long TextToULong(const std::string& s) { return FromText<unsigned long>(s); }
unsigned short TextToUShort(const std::string& s) { return FromText<unsigned short>(s); }
