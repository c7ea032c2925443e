/*
 * Pairs each format name with a function that reads one block of bytes and one that makes valid
 * sample files. The read functions decode the block and then walk over the resulting pixels, so
 * that a picture whose memory is shorter than it claims shows up as a bad access. The seed
 * functions encode small generated pictures at several bit depths and keep those the encoder
 * accepts. Readers holds the table and Find looks a name up in it; the seed writer goes through
 * the whole table, a fuzz target uses one entry.
 */
#include "FuzzReaders.h"

#include "BmpVariants.h"

#include "canvas/FCCmdLayer.h"
#include "canvas/FCObjCanvas.h"
#include "canvas/MultiLayerFile.h"
#include "imaging/FCImageHandleFactory.h"
#include "imaging/FCObjImageView.h"
#include "platform/codecs/Codecs.h"
#include "platform/codecs/CxImage.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace fuzzreaders {

namespace {

using Bytes = std::vector<BYTE>;

void Touch(const FCObjImage& img)
{
    // volatile keeps the compiler from dropping reads whose sum nobody uses.
    volatile unsigned sum = 0;
    const size_t n = img.GetMemBlockSize();
    // At most the first 1 MiB is read, which bounds the time one large picture can take.
    for (size_t i = 0; i < std::min<size_t>(n, 1 << 20); ++i)
        sum = sum + img.GetMemStart()[i];
}

// Handle is any image handle class with LoadImageMemory. Its result is not looked at: whatever
// frames the list holds afterwards are touched, also after a failed load.
template <class Handle>
void ReadWithHandle(const BYTE* data, size_t size)
{
    Handle handle;
    FCImageFrameList frames;
    std::unique_ptr<ImageFileProperty> prop;
    handle.LoadImageMemory(data, size, frames, prop);
    for (int i = 0; i < frames.PCL_GetObjCount(); ++i)
        Touch(*frames.GetObj(i));
}

// Type is fixed at compile time, so each format gets its own plain function that fits ReadFn. The
// conversion runs only after a successful decode.
template <DWORD Type>
void ReadWithLibrary(const BYTE* data, size_t size)
{
    CxImage cx;
    FCObjImage img;
    if (cx.Decode(data, size, Type) && CxImageToFCObjImage(&cx, img))
        Touch(img);
}

void ReadSerialized(const BYTE* data, size_t size)
{
    // Serialize reads from a writable buffer; the copy keeps the input untouched.
    Bytes copy(data, data + size);
    FCObjImage img;
    // false means reading; SerializedSeeds passes true to write.
    if (img.Serialize(false, copy.data(), copy.size()) > 0)
        Touch(img);
}

FCObjImage Picture(int bpp)
{
    // At 13 pixels wide, rows of 1 and 4 bits end inside a byte (13 and 52 bits), which exercises
    // the handling of partial bytes.
    FCObjImage img(13, 9, bpp);
    for (size_t i = 0; i < img.GetMemBlockSize(); ++i)
        img.GetMemStart()[i] = BYTE(i * 53 + bpp);
    return img;
}

template <DWORD Type>
std::vector<Bytes> LibrarySeeds()
{
    std::vector<Bytes> seeds;
    for (int bpp : {1, 4, 8, 24, 32}) {
        std::unique_ptr<CxImage> cx = FCObjImageToCxImage(Picture(bpp));
        Bytes out;
        if (Type == CXIMAGE_FORMAT_GIF)
            cx->SetTransIndex(1);
        // A depth the encoder refuses gives no seed, so the number of seeds varies with the
        // format.
        if (cx->Encode(out, Type))
            seeds.push_back(out);
    }
    return seeds;
}

// The encoder is a template argument, so that each instance is a function without parameters, as
// Entry::seeds requires.
template <bool (*Encode)(const codecs::DibView&, codecs::Bytes&)>
std::vector<Bytes> OwnSeeds()
{
    std::vector<Bytes> seeds;
    for (int bpp : {1, 4, 8, 16, 24, 32}) {
        Bytes out;
        // The temporary picture lives until this condition has been evaluated, so the view of it
        // must not be kept for later.
        if (Encode(ViewOfImage(Picture(bpp)), out))
            seeds.push_back(out);
    }
    return seeds;
}

// The writer's files and the variants other programs write (run-length, top-down, bit fields).
std::vector<Bytes> BmpSeeds()
{
    std::vector<Bytes> seeds = OwnSeeds<codecs::EncodeBmp>();
    for (const Bytes& variant : bmpvariants::ReaderSeeds())
        seeds.push_back(variant);
    return seeds;
}

std::vector<Bytes> SerializedSeeds()
{
    std::vector<Bytes> seeds;
    for (int bpp : {1, 8, 16, 32}) {
        FCObjImage img = Picture(bpp);
        // The buffer is sized before the call, since Serialize writes into memory the caller
        // provides.
        Bytes out(img.GetSerializeSize());
        img.Serialize(true, out.data(), out.size());
        seeds.push_back(out);
    }
    return seeds;
}

// The multi-layer file (".qvi"): every layer kept must be a whole 32-bit image.
void ReadMultiLayer(const BYTE* data, size_t size)
{
    FCObjCanvas canvas;
    // The result is ignored: layers left by a partly read file must pass the check below too.
    canvas.LoadMultiLayerData(data, size);
    for (int i = 0; i < canvas.GetLayerCount(); ++i) {
        const FCObjLayer* layer = canvas.GetLayer(i);
        // abort turns a broken layer into a crash, which the fuzzer records together with its
        // input.
        if (layer->ColorBits() != 32 || !layer->IsValidImage())
            std::abort();
        Touch(*layer);
    }
}

// Canvases like the ones the multi-layer file tests save: named, placed, hidden and
// half-transparent layers of several sizes, written by the canvas itself.
std::vector<Bytes> MultiLayerSeeds()
{
    std::vector<Bytes> seeds;
    // The process id keeps programs running at the same time from writing to the same file; the
    // loop reuses the one path for each canvas.
    const std::filesystem::path path = std::filesystem::temp_directory_path()
                                       / ("quorvex-fuzz-seed-" + std::to_string(getpid()) + ".qvi");
    for (int layers = 1; layers <= 3; ++layers) {
        FCObjCanvas canvas;
        canvas.SetCanvasSize(6, 5);
        for (int i = 0; i < layers; ++i) {
            auto* layer = new FCObjLayer;
            // Layer i measures 3 + i by 2 + i and sits at (i, i - 1), so the first starts above
            // the canvas and the third, 5 wide at x = 2, passes its right edge at 6.
            layer->Create(3 + i, 2 + i, 32);
            for (size_t b = 0; b < layer->GetMemBlockSize(); ++b)
                layer->GetMemStart()[b] = BYTE(b * 31 + i);
            layer->SetGraphObjPos(i, i - 1);
            layer->Name = "layer " + std::to_string(i);
            layer->Visible = i != 1;
            layer->Alpha = 40 + 30 * i;
            canvas.ExecuteCommand(new FCCmdLayerAdd(layer, -1));
        }
        canvas.ClearUndoList();
        Bytes file;
        size_t length = 0;
        if (canvas.SaveMultiLayerFile(path) && ReadWholeFile(path, file, length)) {
            // Keeps exactly the length reported, whatever size the buffer came back with.
            file.resize(length);
            seeds.push_back(file);
        }
    }
    std::filesystem::remove(path);
    return seeds;
}

} // namespace

const std::vector<Entry>& Readers()
{
    // Built on first use and never changed, so pointers from Find stay valid. The names also serve
    // as corpus folder names and must be unique. PNG and TIFF share one reader and differ only in
    // their seeds.
    static const std::vector<Entry> readers = {
        {"bmp", ReadWithHandle<FCImageHandle_Bmp>, BmpSeeds},
        {"tga", ReadWithHandle<FCImageHandle_Tga>, OwnSeeds<codecs::EncodeTga>},
        {"png", ReadWithHandle<FCImageHandle_Gdiplus>, LibrarySeeds<CXIMAGE_FORMAT_PNG>},
        {"tiff", ReadWithHandle<FCImageHandle_Gdiplus>, LibrarySeeds<CXIMAGE_FORMAT_TIF>},
        {"gif", ReadWithLibrary<CXIMAGE_FORMAT_GIF>, LibrarySeeds<CXIMAGE_FORMAT_GIF>},
        {"jpeg", ReadWithLibrary<CXIMAGE_FORMAT_JPG>, LibrarySeeds<CXIMAGE_FORMAT_JPG>},
        {"ico", ReadWithLibrary<CXIMAGE_FORMAT_ICO>, LibrarySeeds<CXIMAGE_FORMAT_ICO>},
        {"pcx", ReadWithLibrary<CXIMAGE_FORMAT_PCX>, LibrarySeeds<CXIMAGE_FORMAT_PCX>},
        {"pnm", ReadWithLibrary<CXIMAGE_FORMAT_PNM>, LibrarySeeds<CXIMAGE_FORMAT_PNM>},
        {"wbmp", ReadWithLibrary<CXIMAGE_FORMAT_WBMP>, LibrarySeeds<CXIMAGE_FORMAT_WBMP>},
        {"ras", ReadWithLibrary<CXIMAGE_FORMAT_RAS>, LibrarySeeds<CXIMAGE_FORMAT_RAS>},
        {"jp2", ReadWithLibrary<CXIMAGE_FORMAT_JP2>, LibrarySeeds<CXIMAGE_FORMAT_JP2>},
        {"pgx", ReadWithLibrary<CXIMAGE_FORMAT_PGX>, LibrarySeeds<CXIMAGE_FORMAT_PGX>},
        {"serialize", ReadSerialized, SerializedSeeds},
        {"qvi", ReadMultiLayer, MultiLayerSeeds},
    };
    return readers;
}

const Entry* Find(const char* name)
{
    // The match is exact, case included; a fuzz target aborts when it gets null.
    for (const Entry& e : Readers())
        if (std::strcmp(e.name, name) == 0)
            return &e;
    return nullptr;
}

} // namespace fuzzreaders
