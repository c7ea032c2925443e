#include "FuzzReaders.h"

#include "BmpVariants.h"

#include "imaging/FCImageHandleFactory.h"
#include "imaging/FCObjImageView.h"
#include "platform/codecs/Codecs.h"
#include "platform/codecs/CxImage.h"

#include <cstring>

namespace fuzzreaders {

namespace {

using Bytes = std::vector<BYTE>;

void Touch(const FCObjImage& img)
{
    volatile unsigned sum = 0;
    const size_t n = img.GetMemBlockSize();
    for (size_t i = 0; i < std::min<size_t>(n, 1 << 20); ++i)
        sum = sum + img.GetMemStart()[i];
}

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
    if (img.Serialize(false, copy.data(), copy.size()) > 0)
        Touch(img);
}

FCObjImage Picture(int bpp)
{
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
        if (cx->Encode(out, Type))
            seeds.push_back(out);
    }
    return seeds;
}

template <bool (*Encode)(const codecs::DibView&, codecs::Bytes&)>
std::vector<Bytes> OwnSeeds()
{
    std::vector<Bytes> seeds;
    for (int bpp : {1, 4, 8, 16, 24, 32}) {
        Bytes out;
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
        Bytes out(img.GetSerializeSize());
        img.Serialize(true, out.data(), out.size());
        seeds.push_back(out);
    }
    return seeds;
}

} // namespace

const std::vector<Entry>& Readers()
{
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
    };
    return readers;
}

const Entry* Find(const char* name)
{
    for (const Entry& e : Readers())
        if (std::strcmp(e.name, name) == 0)
            return &e;
    return nullptr;
}

} // namespace fuzzreaders
