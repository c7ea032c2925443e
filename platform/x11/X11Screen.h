#pragma once
// Reading pixels from the X server: a screen rectangle or any drawable, through a shared-memory
// image (MIT-SHM) when the server is local, else through XGetImage; and the monitors (RandR).

#include "platform/base/WinTypes.h"
#include "platform/x11/X11Display.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace x11 {

// Pixels as the server delivered them, valid only inside the consumer that receives them.
struct PixelView
{
    const uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int bytesPerLine = 0;
    int bitsPerPixel = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    bool msbFirst = false;

    // Row y (0 = top) as blue, green, red bytes: width × 3 bytes at dst.
    void RowToBGR24(int y, uint8_t* dst) const;
    // Every row the same way, bottom row first, pitch bytes apart from dst; the bytes between a
    // row's pixels and the next row are cleared. Fastest when dst and pitch are multiples of 64.
    // pictureBytes is the size of the whole picture these rows go into when they are only a part
    // of it (0: these rows are the picture): a big picture is written around the caches.
    void ToBGR24BottomUp(uint8_t* dst, size_t pitch, size_t pictureBytes = 0) const;
    // Every row as blue, green, red, 255 (four bytes a pixel), bottom row first, pitch bytes apart
    // from dst (at least width × 4).
    void ToBGRA32BottomUp(uint8_t* dst, size_t pitch) const;
    // The pixel as 0x00RRGGBB.
    uint32_t PixelRGB(int x, int y) const;
};

// The instructions the conversion of blue, green, red, unused pixels to three bytes takes: the
// widest the processor has, up to a limit that tests and comparisons may lower. Every road gives
// the same bytes.
enum class PackingRoad { Plain, Ssse3, Avx2, Vbmi };
void LimitPackingRoad(PackingRoad widest);
// The road taken under the limit on this processor.
PackingRoad PackingRoadInUse();

using PixelConsumer = std::function<void(const PixelView&)>;

// Reads the rectangle of a drawable (window or pixmap) and hands it to the consumer; false when
// the rectangle is not wholly inside the drawable or the drawable is gone.
bool GrabDrawable(unsigned long drawable, const RECT& rc, const PixelConsumer& consume);
// The same on the root window: screen coordinates.
bool GrabScreenRect(const RECT& rc, const PixelConsumer& consume);

// Rows top .. top + band.height - 1 of the rectangle asked for.
using BandConsumer = std::function<void(const PixelView& band, int top)>;
// The same as GrabDrawable, but the consumer gets the rectangle in bands of rows, top band first,
// each as soon as the server has copied it and while the server copies the next: a band read then
// is still in the processor's cache. False as GrabDrawable says it, possibly after some bands.
bool GrabDrawableInBands(unsigned long drawable, const RECT& rc, const BandConsumer& consume);
bool GrabScreenRectInBands(const RECT& rc, const BandConsumer& consume);
// Whether the last grabs went through shared memory.
bool IsSharedMemoryGrab();

struct MonitorInfo
{
    RECT rect;
    bool primary;
    QString name;
};

// The monitors of the screen (RandR); one monitor covering the root when RandR has none.
std::vector<MonitorInfo> GetMonitors();
// The primary monitor's rectangle: what the program calls the screen.
RECT GetPrimaryScreenRect();
// The whole root window.
SIZE GetVirtualScreenSize();

} // namespace x11
