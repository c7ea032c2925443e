#pragma once
// Readers and writers of the image file formats, over libpng, libjpeg-turbo, giflib, libtiff and
// OpenJPEG, plus our own code for the small formats. Every reader takes the whole file in memory
// and never reads or writes outside its buffers: truncated or crafted data fails cleanly (false).
// Library errors are caught here and turned into false.

#include "platform/codecs/DibImage.h"

#include <filesystem>
#include <string>
#include <vector>

namespace codecs {

using Bytes = std::vector<BYTE>;

// A file's additional facts in the form the system's property records take them: a tag id, a
// value type (2 ASCII, 3 SHORT, 4 LONG, 5 RATIONAL, 10 SRATIONAL) and the value's bytes
// (little-endian numbers; ASCII with its terminating zero).
struct PropertyItem
{
    DWORD id = 0;
    WORD type = 0;
    Bytes value;
};
using PropertyItems = std::vector<PropertyItem>;

constexpr WORD kPropertyTypeASCII = 2;
constexpr WORD kPropertyTypeShort = 3;
constexpr WORD kPropertyTypeLong = 4;
constexpr WORD kPropertyTypeRational = 5;
constexpr WORD kPropertyTypeSRational = 10;

// Whole-file helpers. A file is written to a temporary name beside it and renamed, so a failure
// never leaves half a file. Reading refuses what MappedFile refuses.
bool ReadWholeFile(const std::filesystem::path& path, Bytes& out);
// A file mapped into memory for reading (no copy); empty and invalid when it cannot be mapped,
// the reason noted as the thread's codec failure. Only a regular file is opened, and never in a
// way that waits (a named pipe or a device is refused at once).
class MappedFile
{
public:
    explicit MappedFile(const std::filesystem::path& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    bool IsValid() const { return m_data != nullptr; }
    const BYTE* Data() const { return m_data; }
    size_t Size() const { return m_size; }

private:
    const BYTE* m_data = nullptr;
    size_t m_size = 0;
};
bool WriteFileAtomically(const std::filesystem::path& path, const Bytes& data);

// BMP: the writer stores every depth at its own depth (bit fields at 16 bits other than 5-5-5).
bool EncodeBmp(const DibView& v, Bytes& out);
// TGA: uncompressed, rows top first; 8, 16, 24 and 32 bits only.
bool EncodeTga(const DibView& v, Bytes& out);

// PNG: 1, 2, 4 and 8-bit palettes and greys keep a palette (2 bits widen to 4); 16-bit samples
// are cut to 8; colour becomes 24 bits (32 while the thread asks for wide colour reads), colour
// with alpha 32. Text chunks come back as items.
bool DecodePng(const BYTE* data, size_t size, DibImage& out, PropertyItems* props);
bool EncodePng(const DibView& v, Bytes& out);
// The same written to the file as it is compressed, the file replaced only once it is whole.
bool WritePngFile(const DibView& v, const std::filesystem::path& path);

// JPEG: grey files become 8-bit grey images, everything else 24 bits (32 while the thread asks
// for wide colour reads).
bool DecodeJpeg(const BYTE* data, size_t size, DibImage& out);
bool EncodeJpeg(const DibView& v, int quality, Bytes& out);
// The same straight into the file (a temporary name renamed once it is whole), rows taken from
// the picture as they are.
bool WriteJpegFile(const DibView& v, int quality, const std::filesystem::path& path);

// GIF: the first frame on its logical screen, at 1, 4 or 8 bits by the colour count; the
// transparent index of its graphic control block is kept.
bool DecodeGif(const BYTE* data, size_t size, DibImage& out);
// Image number frame (0 the first) alone on the logical screen; frames, when given, receives the
// number of images in the file.
bool DecodeGifFrame(const BYTE* data, size_t size, int frame, DibImage& out, int* frames);
bool EncodeGif(const DibView& v, int transparentIndex, Bytes& out);

// TIFF: every page; the items of the page's main directory and its EXIF directory.
bool DecodeTiff(const BYTE* data, size_t size, std::vector<DibImage>& frames,
                PropertyItems* props);
bool EncodeTiff(const DibView& v, const PropertyItems& props, Bytes& out);

// ICO: the first icon of the file (BMP or PNG coded); a set AND-mask bit makes the image 32 bits
// with alpha 0 there.
bool DecodeIco(const BYTE* data, size_t size, DibImage& out);
bool EncodeIco(const DibView& v, Bytes& out);

// PCX: 1, 4 (planes), 8 and 24-bit files, run-length coded.
bool DecodePcx(const BYTE* data, size_t size, DibImage& out);
bool EncodePcx(const DibView& v, Bytes& out);

// PNM (P1-P6), WBMP (type 0), Sun raster (standard, run-length and RGB types).
bool DecodePnm(const BYTE* data, size_t size, DibImage& out);
bool EncodePnm(const DibView& v, Bytes& out);
bool DecodeWbmp(const BYTE* data, size_t size, DibImage& out);
bool EncodeWbmp(const DibView& v, Bytes& out);
bool DecodeRas(const BYTE* data, size_t size, DibImage& out);
bool EncodeRas(const DibView& v, Bytes& out);

// PGX, the single-component test format of JPEG 2000: read into an 8-bit grey picture (deeper
// samples keep their top 8 bits), written as 8-bit unsigned grey.
bool DecodePgx(const BYTE* data, size_t size, DibImage& out);
bool EncodePgx(const DibView& v, Bytes& out);

// JPEG 2000 through OpenJPEG: the JP2 box format or a bare code stream (J2K/JPC).
bool DecodeJpeg2000(const BYTE* data, size_t size, DibImage& out);
bool EncodeJpeg2000(const DibView& v, bool jp2Boxes, Bytes& out);

// Whether the palette of a view is all greys (red = green = blue).
bool IsGreyPalette(const DibView& v);

} // namespace codecs
