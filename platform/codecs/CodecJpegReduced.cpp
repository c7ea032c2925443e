/*
 * Decodes a JPEG at a fraction of its size for a picture that only has to fill a given box,
 * letting libjpeg scale while it decodes. The outer function owns the decompressor and the error
 * state, and the inner one does the work that may be cut short by a jump. Orientation is read with
 * the header but applied to the finished pixels after the decompressor is gone.
 */
#include "platform/codecs/JpegReduced.h"

#include "platform/codecs/CodecLog.h"
#include "platform/codecs/Codecs.h"
#include "platform/codecs/JpegOrientation.h"

#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cmath>

namespace codecs {

namespace {

struct ReducedErrors
{
    // This must stay the first member: the error handler gets a pointer to it and casts that back
    // to the whole struct to find the jump buffer.
    jpeg_error_mgr base;
    jmp_buf jump;
};

void OnReducedError(j_common_ptr cinfo)
{
    char reason[JMSG_LENGTH_MAX];
    cinfo->err->format_message(cinfo, reason);
    codecs::NoteFailure("jpeg", reason);
    // libjpeg does not expect this handler to return, so control goes back to the setjmp in
    // DecodeReducedInner.
    longjmp(reinterpret_cast<ReducedErrors*>(cinfo->err)->jump, 1);
}

void OnReducedMessage(j_common_ptr, int) {}

// Only grey and colour files take the short road; CMYK goes to the full reader.
bool DecodeReducedInner(jpeg_decompress_struct& cinfo, ReducedErrors& err, const BYTE* data,
                        size_t size, int boxWidth, int boxHeight, DibImage& out, int* fullWidth,
                        int* fullHeight, int& orientation)
{
    // The jump skips destructors, so this function keeps no local objects that need one; what must
    // be freed belongs to the caller.
    if (setjmp(err.jump))
        return false;
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    // Markers are kept only if asked for before the header is read.
    KeepExifMarkers(cinfo);
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK)
        return false;
    // A picture stored on its side is fitted as it will stand. (Finishing frees the kept
    // markers.)
    orientation = StoredOrientation(cinfo);
    const bool turned = orientation >= 5;
    const bool grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK)
        return false;
    if (!CheckPictureSize(cinfo.image_width, cinfo.image_height, grey ? 8 : 24))
        return false;
    if (fullWidth)
        *fullWidth = int(turned ? cinfo.image_height : cinfo.image_width);
    if (fullHeight)
        *fullHeight = int(turned ? cinfo.image_width : cinfo.image_height);
    cinfo.out_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
    // The box is turned to match the stored picture: a file of 4000 × 3000 that will stand upright
    // in a 300 × 400 box is measured against 400 × 300. The result counts eighths, so 4 halves
    // each side.
    cinfo.scale_num = unsigned(
        JpegReducedScale(int(cinfo.image_width), int(cinfo.image_height),
                         turned ? boxHeight : boxWidth, turned ? boxWidth : boxHeight));
    cinfo.scale_denom = 8;
    jpeg_start_decompress(&cinfo);
    if (!out.CreateForReader(int(cinfo.output_width), int(cinfo.output_height), grey ? 8 : 24))
        return false;
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.Row(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

} // namespace

bool DecodeJpegReduced(const BYTE* data, size_t size, int boxWidth, int boxHeight, DibImage& out,
                       int* fullWidth, int* fullHeight)
{
    out.Clear();
    if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    jpeg_decompress_struct cinfo{};
    ReducedErrors err{};
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = OnReducedError;
    err.base.emit_message = OnReducedMessage;
    int orientation = 1;
    bool ok = DecodeReducedInner(cinfo, err, data, size, boxWidth, boxHeight, out, fullWidth,
                                 fullHeight, orientation);
    // This runs after failures too; cinfo starts zeroed, so it works even when creation itself
    // failed.
    jpeg_destroy_decompress(&cinfo);
    ok = ok && ApplyOrientation(out, orientation);
    if (!ok)
        out.Clear();
    return ok;
}

} // namespace codecs
