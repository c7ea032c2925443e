// giflib, opened the first time a GIF file is read or written (see LibraryOnUse.h). Without it
// a file fails to open, as a damaged one does, and the log gives the loader's reason.

#include "platform/base/LibraryOnUse.h"

#include <gif_lib.h>

namespace {

// Gives the one giflib handle that every definition below goes through. Being inside a function,
// it is constructed at the first call and not at program start, so no other file's static
// initializer can meet it unconstructed.
quorvex::LibraryOnUse& Gif()
{
    // A local static is built once, even if several threads arrive together. The 7 is the number
    // of the library's binary interface and has to fit the gif_lib.h compiled against, since
    // GifFileType is an open structure that both sides read.
    static quorvex::LibraryOnUse library({"libgif.so.7"});
    return library;
}

} // namespace

// An entry names the handle, a fallback where there is one, the return type, the function, its
// parameters and the same names to pass on. The open calls and GifMakeMapObject fall back to null,
// giflib's own sign of failure, so callers need no separate test for a missing library.
// GifErrorString falls back to the loader's message instead, because its callers expect text. Keep
// both lists in step: width and height are both int, and the compiler would not notice them
// swapped.
QV_CALL_ON_USE_OR(Gif(), nullptr, GifFileType*, DGifOpen,
                  (void* user, InputFunc read, int* error), (user, read, error))
QV_CALL_ON_USE_OR(Gif(), nullptr, GifFileType*, EGifOpen,
                  (void* user, OutputFunc write, int* error), (user, write, error))
QV_CALL_ON_USE_OR(Gif(), nullptr, ColorMapObject*, GifMakeMapObject,
                  (int count, const GifColorType* colours), (count, colours))
QV_CALL_ON_USE_OR(Gif(), Gif().Error().c_str(), const char*, GifErrorString, (int error),
                  (error))
QV_CALL_ON_USE(Gif(), void, GifFreeMapObject, (ColorMapObject * map), (map))
QV_CALL_ON_USE(Gif(), int, DGifCloseFile, (GifFileType * gif, int* error), (gif, error))
QV_CALL_ON_USE(Gif(), int, DGifGetRecordType, (GifFileType * gif, GifRecordType* type),
               (gif, type))
QV_CALL_ON_USE(Gif(), int, DGifGetImageDesc, (GifFileType * gif), (gif))
QV_CALL_ON_USE(Gif(), int, DGifGetLine, (GifFileType * gif, GifPixelType* line, int length),
               (gif, line, length))
QV_CALL_ON_USE(Gif(), int, DGifGetExtension,
               (GifFileType * gif, int* code, GifByteType** extension), (gif, code, extension))
QV_CALL_ON_USE(Gif(), int, DGifGetExtensionNext, (GifFileType * gif, GifByteType** extension),
               (gif, extension))
QV_CALL_ON_USE(Gif(), int, DGifGetCode, (GifFileType * gif, int* size, GifByteType** block),
               (gif, size, block))
QV_CALL_ON_USE(Gif(), int, DGifGetCodeNext, (GifFileType * gif, GifByteType** block),
               (gif, block))
QV_CALL_ON_USE(Gif(), int, EGifCloseFile, (GifFileType * gif, int* error), (gif, error))
QV_CALL_ON_USE(Gif(), void, EGifSetGifVersion, (GifFileType * gif, const bool gif89),
               (gif, gif89))
QV_CALL_ON_USE(Gif(), int, EGifPutScreenDesc,
               (GifFileType * gif, const int width, const int height, const int colourResolution,
                const int background, const ColorMapObject* map),
               (gif, width, height, colourResolution, background, map))
QV_CALL_ON_USE(Gif(), int, EGifPutImageDesc,
               (GifFileType * gif, const int left, const int top, const int width,
                const int height, const bool interlace, const ColorMapObject* map),
               (gif, left, top, width, height, interlace, map))
QV_CALL_ON_USE(Gif(), int, EGifPutLine, (GifFileType * gif, GifPixelType* line, int length),
               (gif, line, length))
QV_CALL_ON_USE(Gif(), int, EGifPutExtension,
               (GifFileType * gif, const int code, const int length, const void* extension),
               (gif, code, length, extension))
QV_CALL_ON_USE(Gif(), size_t, EGifGCBToExtension,
               (const GraphicsControlBlock* block, GifByteType* extension), (block, extension))
