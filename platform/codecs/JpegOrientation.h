#pragma once
// The orientation a JPEG's EXIF block gives its stored picture (1 upright, 2-8 as TIFF counts
// them), read from the markers the decoder was asked to keep (JPEG_APP0 + 1). Both JPEG readers
// turn their pictures upright with it, as TIFF's does (ApplyOrientation).

#include "platform/codecs/DibImage.h"

#include <cstdio>
#include <jpeglib.h>

namespace codecs {

inline void KeepExifMarkers(jpeg_decompress_struct& cinfo)
{
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
}

inline int StoredOrientation(const jpeg_decompress_struct& cinfo)
{
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1)
            if (const int o = ExifOrientation(m->data, m->data_length))
                return o;
    return 1;
}

} // namespace codecs
