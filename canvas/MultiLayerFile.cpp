#include "canvas/MultiLayerFile.h"

#include "canvas/FCObjCanvas.h"
#include "canvas/FCObjVectorLayer.h"
#include "platform/codecs/CodecLog.h"
#include "platform/codecs/Codecs.h"
#include "platform/codecs/DibImage.h"
#include "platform/codecs/ReaderGuard.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr size_t kTail = 8; // zero bytes after the file in the read buffer

void Append32(std::vector<BYTE>& out, DWORD v)
{
    const size_t at = out.size();
    out.resize(at + 4);
    StoreLE32(out.data() + at, v);
}

// Layers and values read from a file, held until the whole file has proved sound.
struct PendingFile
{
    bool hasSize = false, hasResolution = false;
    int width = 0, height = 0, resX = 0, resY = 0;
    std::vector<std::unique_ptr<FCObjLayer>> layers;
};

// A new layer read from its payload; null when the payload is not a whole 32-bit layer.
std::unique_ptr<FCObjLayer> ReadLayer(DWORD type, const BYTE* p, size_t n)
{
    std::unique_ptr<FCObjLayer> layer;
    if (type == qvi::CHUNK_VECTOR_LAYER) {
        layer = std::make_unique<FCObjVectorLayer>();
    } else {
        layer = std::make_unique<FCObjLayer>();
        if (type == qvi::CHUNK_OLD_RASTER_LAYER) {
            const BYTE* end = static_cast<const BYTE*>(std::memchr(p, 0, n));
            if (!end || size_t(end - p) + 1 + qvi::kOldLayerExtra > n)
                return nullptr;
            const size_t skip = size_t(end - p) + 1 + qvi::kOldLayerExtra;
            p += skip;
            n -= skip;
        }
    }
    // The canvas takes 32-bit layers only; anything else is dropped here.
    if (layer->Serialize(false, const_cast<BYTE*>(p), n) == 0 || layer->ColorBits() != 32)
        return nullptr;
    return layer;
}

constexpr char kFormat[] = "multi-layer file";

// Whether every chunk lies within the file up to the end chunk, and the canvas size a size chunk
// gives is one a picture may have (the canvas is drawn whole); the reason noted when not.
bool CheckChunks(const BYTE* data, size_t length)
{
    for (size_t at = 8;;) {
        if (length - at < 8) {
            codecs::NoteFailure(kFormat, "the file is cut short");
            return false;
        }
        const DWORD type = LoadLE32(data + at);
        const size_t n = LoadLE32(data + at + 4);
        if (type == qvi::CHUNK_END)
            return true;
        if (n > length - at - 8) {
            codecs::NoteFailure(kFormat, "the file is cut short");
            return false;
        }
        if (type == qvi::CHUNK_CANVAS_SIZE && n >= 8) {
            const int width = int(LoadLE32(data + at + 8)), height = int(LoadLE32(data + at + 12));
            const std::string problem = codecs::PictureSizeProblem(width, height, 32);
            if (!problem.empty()) {
                codecs::NoteFailure(kFormat, ("the canvas: " + problem).c_str());
                return false;
            }
        }
        at += 8 + n;
    }
}

} // namespace

bool ReadWholeFile(const std::filesystem::path& path, std::vector<BYTE>& buffer, size_t& nLength)
{
    buffer.clear();
    nLength = 0;
    const codecs::MappedFile file(path);
    if (!file.IsValid())
        return false;
    nLength = file.Size();
    buffer.reserve(nLength + kTail);
    buffer.assign(file.Data(), file.Data() + nLength);
    buffer.resize(nLength + kTail, 0);
    return true;
}

bool FCObjCanvas::SaveMultiLayerFile(const std::filesystem::path& path) const
{
    if (GetLayerCount() == 0)
        return false;
    // The whole file's size first: a vector that grows by doubling would hold a large picture
    // three times over.
    size_t total = 4 + 4 + 2 * 16 + 8;
    for (int i = 0; i < GetLayerCount(); ++i)
        total += 8 + GetLayer(i)->GetLayerSerializeSize() + 8 + GetLayer(i)->Name.size();
    std::vector<BYTE> out;
    out.reserve(total);
    out.assign(qvi::kMagic, qvi::kMagic + 4);
    Append32(out, qvi::kVersion);
    for (DWORD v :
         {DWORD(qvi::CHUNK_CANVAS_SIZE), 8u, DWORD(Width()), DWORD(Height()),
          DWORD(qvi::CHUNK_RESOLUTION), 8u, DWORD(GetResolutionX()), DWORD(GetResolutionY())})
        Append32(out, v);

    for (int i = 0; i < GetLayerCount(); ++i) {
        FCObjLayer* layer = GetLayer(i);
        const bool vector = dynamic_cast<FCObjVectorLayer*>(layer) != nullptr;
        Append32(out, vector ? qvi::CHUNK_VECTOR_LAYER : qvi::CHUNK_RASTER_LAYER);
        const size_t lengthAt = out.size();
        Append32(out, 0);
        const size_t room = layer->GetLayerSerializeSize();
        out.resize(lengthAt + 4 + room);
        const int n = layer->Serialize(true, out.data() + lengthAt + 4, room);
        if (n <= 0)
            return false;
        out.resize(lengthAt + 4 + size_t(n));
        StoreLE32(out.data() + lengthAt, DWORD(n));
        if (!layer->Name.empty()) {
            Append32(out, qvi::CHUNK_LAYER_NAME);
            Append32(out, DWORD(layer->Name.size()));
            out.insert(out.end(), layer->Name.begin(), layer->Name.end());
        }
    }
    Append32(out, qvi::CHUNK_END);
    Append32(out, 0);
    return codecs::WriteFileAtomically(path, out);
}

// A chunk whose header or payload would run past the end of the file, or a file without the
// end chunk, is damaged: the canvas is then left as it was. A layer whose own bytes do not make
// a 32-bit layer is dropped and the rest of the file still loads.
bool FCObjCanvas::LoadMultiLayerFile(const std::filesystem::path& path)
{
    // Read where the file lies (mapped, not copied): a large picture is not held twice.
    const codecs::MappedFile file(path);
    return file.IsValid() && LoadMultiLayerData(file.Data(), file.Size());
}

bool FCObjCanvas::LoadMultiLayerData(const BYTE* data, size_t length)
{
    return codecs::GuardedRead("multi-layer file",
                               [&] { return ReadMultiLayerData(data, length); });
}

bool FCObjCanvas::ReadMultiLayerData(const BYTE* data, size_t length)
{
    if (!data || length < 8)
        return false;
    if (std::memcmp(data, qvi::kMagic, 4) != 0 || LoadLE32(data + 4) != qvi::kVersion) {
        codecs::NoteFailure(kFormat, "the file is not a multi-layer picture");
        return false;
    }
    // The chunks' frame first, and the canvas's size, before any layer is unpacked.
    if (!CheckChunks(data, length))
        return false;

    PendingFile file;
    size_t at = 8;
    for (;;) {
        const DWORD type = LoadLE32(data + at);
        const size_t n = LoadLE32(data + at + 4);
        const BYTE* payload = data + at + 8;
        if (type == qvi::CHUNK_END)
            break;
        switch (type) {
        case qvi::CHUNK_CANVAS_SIZE:
        case qvi::CHUNK_RESOLUTION:
            if (n >= 8) {
                const int a = int(LoadLE32(payload)), b = int(LoadLE32(payload + 4));
                if (type == qvi::CHUNK_CANVAS_SIZE) {
                    file.hasSize = true;
                    file.width = a;
                    file.height = b;
                } else {
                    file.hasResolution = true;
                    file.resX = a;
                    file.resY = b;
                }
            }
            break;
        case qvi::CHUNK_RASTER_LAYER:
        case qvi::CHUNK_OLD_RASTER_LAYER:
        case qvi::CHUNK_VECTOR_LAYER:
            if (std::unique_ptr<FCObjLayer> layer = ReadLayer(type, payload, n))
                file.layers.push_back(std::move(layer));
            break;
        case qvi::CHUNK_LAYER_NAME: {
            FCObjLayer* last =
                !file.layers.empty() ? file.layers.back().get() : GetLayer(GetLayerCount() - 1);
            if (last)
                // The name ends at its first zero byte, as a text does.
                last->Name.assign(reinterpret_cast<const char*>(payload),
                                  strnlen(reinterpret_cast<const char*>(payload), n));
            break;
        }
        default:
            break;
        }
        at += 8 + n;
    }

    if (file.hasSize)
        SetCanvasSize(file.width, file.height);
    if (file.hasResolution)
        SetResolution(file.resX, file.resY);
    for (auto& layer : file.layers)
        if (AddLayer(layer.get(), -1))
            layer.release();
    return true;
}
