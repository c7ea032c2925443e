// Feeds arbitrary bytes to the multi-layer file reader; every layer it keeps must be a whole
// 32-bit image.

#include "canvas/FCObjCanvas.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FCObjCanvas canvas;
    canvas.LoadMultiLayerData(data, size);
    for (int i = 0; i < canvas.GetLayerCount(); ++i) {
        const FCObjLayer* layer = canvas.GetLayer(i);
        if (layer->ColorBits() != 32 || !layer->IsValidImage())
            std::abort();
        volatile BYTE last = layer->GetMemStart()[layer->GetMemBlockSize() - 1];
        (void)last;
    }
    return 0;
}
