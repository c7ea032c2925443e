#pragma once
// A recording of a test pattern window read back. Include it after the Qt headers: it reads
// Xlib's.

// Qt before X11: its macros (Status, Bool) break the Qt headers read after them.
#include "tests/platform/MediaTestSupport.h"
#include "tests/common/XTestWindows.h"

#include <algorithm>
#include <cstdlib>

// The largest channel difference between the file's first frame (width x height) and the pattern
// of the window tagged so, every 5 pixels; 256 when the frame is not of that size.
inline int FirstFrameDifference(const QString& path, int width, int height, uint8_t tag)
{
    const QByteArray first = mediatest::FirstFrameBGR(path);
    if (first.size() != qsizetype(width) * height * 3)
        return 256;
    int most = 0;
    for (int py = 0; py < height; py += 5)
        for (int px = 0; px < width; px += 5) {
            const auto* p = reinterpret_cast<const uchar*>(first.constData()) + (py * width + px) * 3;
            const uint32_t want = xtest::Pattern(px, py, tag);
            for (int s = 0; s < 3; ++s)
                most = std::max(most, std::abs(int(p[s]) - int((want >> (8 * s)) & 0xFF)));
        }
    return most;
}
