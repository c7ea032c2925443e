// libtiff, opened the first time a TIFF file is read or written (see LibraryOnUse.h). Without
// the library handlers are not set and a file fails to open, as a damaged one does.

#include "platform/base/LibraryOnUse.h"

#include <tiffio.h>

#include <cstdarg>

namespace {

// Gives the one libtiff handle shared by the definitions below and by the field functions at the
// end, which look up their targets through it. As a function it builds the handle at the first
// call, so a static initializer in another file can call a TIFF function without meeting an
// unconstructed object.
quorvex::LibraryOnUse& Tiff()
{
    // Built once, even when threads race to the first call, and kept until the program ends, so
    // function addresses looked up through it can be kept in statics too. The 6 numbers the
    // library's binary interface and has to fit the tiffio.h compiled against, because the types
    // and the callback signatures used below come from that header.
    static quorvex::LibraryOnUse library({"libtiff.so.6"});
    // The field functions at the end cannot use the entries below, since C++ has no way to pass
    // "..." on to another variadic function. They pack the values into a va_list and call the
    // library's TIFFV forms, whose addresses each looks up once, at its first call. The compiler
    // does not check the values after the tag, so callers must pass exactly the types libtiff
    // expects for it. The result is held in a variable because va_end has to run after the library
    // has read the list and before the return.
    return library;
}

} // namespace

// The fallback of these calls is null. For the two opening functions and TIFFOpenOptionsAlloc that
// is libtiff's own sign of failure; for the two handler setters, which return the handler set
// before, it reads as none. The parameter list and the list of names passed on must keep the same
// order: TIFFClientOpen takes read and write with one type, TIFFReadWriteProc, so swapping them
// would compile and exchange the two callbacks. Entries without a fallback mostly work on a TIFF*
// that one of the opening calls has to supply first.
QV_CALL_ON_USE_OR(Tiff(), nullptr, TIFFErrorHandler, TIFFSetErrorHandler,
                  (TIFFErrorHandler handler), (handler))
QV_CALL_ON_USE_OR(Tiff(), nullptr, TIFFErrorHandler, TIFFSetWarningHandler,
                  (TIFFErrorHandler handler), (handler))
QV_CALL_ON_USE_OR(Tiff(), nullptr, TIFF*, TIFFClientOpen,
                  (const char* name, const char* mode, thandle_t client, TIFFReadWriteProc read,
                   TIFFReadWriteProc write, TIFFSeekProc seek, TIFFCloseProc close,
                   TIFFSizeProc size, TIFFMapFileProc map, TIFFUnmapFileProc unmap),
                  (name, mode, client, read, write, seek, close, size, map, unmap))
QV_CALL_ON_USE_OR(Tiff(), nullptr, TIFF*, TIFFClientOpenExt,
                  (const char* name, const char* mode, thandle_t client, TIFFReadWriteProc read,
                   TIFFReadWriteProc write, TIFFSeekProc seek, TIFFCloseProc close,
                   TIFFSizeProc size, TIFFMapFileProc map, TIFFUnmapFileProc unmap,
                   TIFFOpenOptions* options),
                  (name, mode, client, read, write, seek, close, size, map, unmap, options))
QV_CALL_ON_USE_OR(Tiff(), nullptr, TIFFOpenOptions*, TIFFOpenOptionsAlloc, (), ())
QV_CALL_ON_USE(Tiff(), void, TIFFOpenOptionsFree, (TIFFOpenOptions * options), (options))
QV_CALL_ON_USE(Tiff(), void, TIFFOpenOptionsSetMaxSingleMemAlloc,
               (TIFFOpenOptions * options, tmsize_t bytes), (options, bytes))
QV_CALL_ON_USE(Tiff(), void, TIFFClose, (TIFF * tif), (tif))
QV_CALL_ON_USE(Tiff(), uint32_t, TIFFComputeStrip, (TIFF * tif, uint32_t row, uint16_t sample),
               (tif, row, sample))
QV_CALL_ON_USE(Tiff(), uint32_t, TIFFComputeTile,
               (TIFF * tif, uint32_t x, uint32_t y, uint32_t z, uint16_t sample),
               (tif, x, y, z, sample))
QV_CALL_ON_USE(Tiff(), int, TIFFCreateEXIFDirectory, (TIFF * tif), (tif))
QV_CALL_ON_USE(Tiff(), tdir_t, TIFFCurrentDirectory, (TIFF * tif), (tif))
QV_CALL_ON_USE(Tiff(), uint32_t, TIFFDefaultStripSize, (TIFF * tif, uint32_t request),
               (tif, request))
QV_CALL_ON_USE(Tiff(), int, TIFFFieldSetGetSize, (const TIFFField* field), (field))
QV_CALL_ON_USE(Tiff(), const TIFFField*, TIFFFindField,
               (TIFF * tif, uint32_t tag, TIFFDataType type), (tif, tag, type))
QV_CALL_ON_USE(Tiff(), int, TIFFIsCODECConfigured, (uint16_t scheme), (scheme))
QV_CALL_ON_USE(Tiff(), int, TIFFIsTiled, (TIFF * tif), (tif))
QV_CALL_ON_USE(Tiff(), uint32_t, TIFFNumberOfStrips, (TIFF * tif), (tif))
QV_CALL_ON_USE(Tiff(), uint32_t, TIFFNumberOfTiles, (TIFF * tif), (tif))
QV_CALL_ON_USE(Tiff(), uint64_t, TIFFGetStrileOffset, (TIFF * tif, uint32_t strile), (tif, strile))
QV_CALL_ON_USE(Tiff(), uint64_t, TIFFGetStrileByteCount, (TIFF * tif, uint32_t strile), (tif, strile))
QV_CALL_ON_USE(Tiff(), int, TIFFReadDirectory, (TIFF * tif), (tif))
QV_CALL_ON_USE(Tiff(), int, TIFFReadEXIFDirectory, (TIFF * tif, toff_t offset), (tif, offset))
QV_CALL_ON_USE(Tiff(), tmsize_t, TIFFReadEncodedStrip,
               (TIFF * tif, uint32_t strip, void* buffer, tmsize_t size),
               (tif, strip, buffer, size))
QV_CALL_ON_USE(Tiff(), tmsize_t, TIFFReadEncodedTile,
               (TIFF * tif, uint32_t tile, void* buffer, tmsize_t size), (tif, tile, buffer, size))
QV_CALL_ON_USE(Tiff(), int, TIFFReadRGBAImageOriented,
               (TIFF * tif, uint32_t width, uint32_t height, uint32_t* raster, int orientation,
                int stop),
               (tif, width, height, raster, orientation, stop))
QV_CALL_ON_USE(Tiff(), int, TIFFReadScanline,
               (TIFF * tif, void* buffer, uint32_t row, uint16_t sample),
               (tif, buffer, row, sample))
QV_CALL_ON_USE(Tiff(), int, TIFFRewriteDirectory, (TIFF * tif), (tif))
QV_CALL_ON_USE(Tiff(), tmsize_t, TIFFScanlineSize, (TIFF * tif), (tif))
QV_CALL_ON_USE(Tiff(), uint64_t, TIFFScanlineSize64, (TIFF * tif), (tif))
QV_CALL_ON_USE(Tiff(), int, TIFFSetDirectory, (TIFF * tif, tdir_t directory), (tif, directory))
QV_CALL_ON_USE(Tiff(), uint64_t, TIFFStripSize64, (TIFF * tif), (tif))
QV_CALL_ON_USE(Tiff(), uint64_t, TIFFTileSize64, (TIFF * tif), (tif))
QV_CALL_ON_USE(Tiff(), int, TIFFWriteCustomDirectory, (TIFF * tif, uint64_t* offset),
               (tif, offset))
QV_CALL_ON_USE(Tiff(), int, TIFFWriteDirectory, (TIFF * tif), (tif))
QV_CALL_ON_USE(Tiff(), int, TIFFWriteScanline,
               (TIFF * tif, void* buffer, uint32_t row, uint16_t sample),
               (tif, buffer, row, sample))

// The field functions take their values after the tag: handed on to the library's forms that
// take them as a list.
#define QV_TIFF_FIELD_CALL(name, listName)                                                         \
    extern "C" __attribute__((visibility("hidden"))) int name(TIFF* tif, uint32_t tag, ...)       \
    {                                                                                              \
        using Real = int (*)(TIFF*, uint32_t, va_list);                                            \
        static const Real real = reinterpret_cast<Real>(Tiff().Function(#listName));              \
        va_list values;                                                                            \
        va_start(values, tag);                                                                     \
        const int result = real(tif, tag, values);                                                 \
        va_end(values);                                                                            \
        return result;                                                                             \
    }

QV_TIFF_FIELD_CALL(TIFFGetField, TIFFVGetField)
QV_TIFF_FIELD_CALL(TIFFGetFieldDefaulted, TIFFVGetFieldDefaulted)
QV_TIFF_FIELD_CALL(TIFFSetField, TIFFVSetField)
