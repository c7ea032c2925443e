#pragma once
// The multi-layer image file ("*.qvi"): the magic "qvi ", version 1, then chunks of u32 type,
// u32 length and the payload, all numbers little-endian. The canvas reads and writes it
// (FCObjCanvas::SaveMultiLayerFile, FCObjCanvas::LoadMultiLayerFile).

#include "platform/base/WinTypes.h"

#include <filesystem>
#include <vector>

namespace qvi {
inline constexpr BYTE kMagic[4] = {'q', 'v', 'i', ' '};
inline constexpr DWORD kVersion = 1;

enum ChunkType : DWORD
{
    CHUNK_CANVAS_SIZE = 1,
    CHUNK_RASTER_LAYER = 2,
    CHUNK_OLD_RASTER_LAYER = 3, // a zero-terminated text and 84 bytes before a raster layer
    CHUNK_RESOLUTION = 4,
    CHUNK_LAYER_NAME = 5,
    CHUNK_VECTOR_LAYER = 6,
    CHUNK_END = 255
};

// The bytes an old raster layer chunk carries after its text.
inline constexpr size_t kOldLayerExtra = 84;
} // namespace qvi

// The whole file followed by 8 zero bytes; nLength is the file's length. False (and no buffer)
// for a missing or empty file.
bool ReadWholeFile(const std::filesystem::path& path, std::vector<BYTE>& buffer, size_t& nLength);
