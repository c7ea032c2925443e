#include "canvas/ClipboardLayer.h"

#include "drawing/CTextObj.h"
#include "canvas/VectorObjects.h"
#include "drawing/ObjectRenderer.h"
#include "canvas/CanvasEffects.h"
#include "canvas/FCObjTextLayer.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr const char* kDibMimeType = "image/bmp";
constexpr size_t kFileHeaderSize = sizeof(BITMAPFILEHEADER);
constexpr size_t kInfoHeaderSize = sizeof(BITMAPINFOHEADER);
constexpr size_t kMaskBytes = 12;

const QMimeData* ClipboardData()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
}

// A packed bitmap (header, colour table or masks, rows bottom line first). Every length is
// checked against the data before the image is touched: the data come from another program.
bool ReadPackedDib(FCObjImage& img, const BYTE* pData, size_t nSize)
{
    if (nSize < kInfoHeaderSize)
        return false;
    BITMAPINFOHEADER bmih;
    std::memcpy(&bmih, pData, kInfoHeaderSize);
    if (bmih.biSize < kInfoHeaderSize || bmih.biSize > nSize || bmih.biWidth <= 0 ||
        bmih.biHeight <= 0)
        return false;
    const int bits = bmih.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;

    // The colour table has 2^bits entries whatever the header's used-colour count says.
    uint64_t offset = bmih.biSize;
    if (bits <= 8)
        offset += uint64_t(sizeof(RGBQUAD)) << bits;
    else if (bmih.biCompression == BI_BITFIELDS && bmih.biSize == kInfoHeaderSize)
        offset += kMaskBytes;
    const uint64_t stride = (uint64_t(bmih.biWidth) * uint64_t(bits) + 31) / 32 * 4;
    if (offset > nSize || stride > (nSize - offset) / uint64_t(bmih.biHeight))
        return false;

    // The image reads 16-bit masks right after a 40-byte header; a longer header has them at
    // that same place.
    BYTE head[kInfoHeaderSize + kMaskBytes] = {};
    std::memcpy(head, pData, std::min(sizeof head, nSize));
    if (!img.CreateFromInfo(reinterpret_cast<const BITMAPINFOHEADER*>(head)))
        return false;
    if (bits <= 8)
        img.SetColorTable(0, 1 << bits, reinterpret_cast<const RGBQUAD*>(pData + bmih.biSize));
    std::memcpy(img.GetMemStart(), pData + offset, img.GetMemBlockSize());

    if (bits < 32)
        img.ConvertToTrueColor(32);
    else if (bmih.biCompression == BI_BITFIELDS)
        img.SetAlphaChannel(0xFF);
    return true;
}

// The clipboard text drawn by a copy of the text object into a new text layer.
std::unique_ptr<FCObjImage> TextLayerOf(const QString& text, const CTextObj& textObj)
{
    std::unique_ptr<CObj> copy(textObj.Clone());
    auto* obj = dynamic_cast<CTextObj*>(copy.get());
    if (!obj || !obj->GetTextStyle())
        return nullptr;
    obj->GetTextStyle()->Text = text;
    auto layer = std::make_unique<FCObjTextLayer>();
    RenderTextObjectToLayer(*layer, *obj);
    return layer;
}

} // namespace

bool ReadClipboardDib(FCObjImage& img)
{
    const QMimeData* mime = ClipboardData();
    if (!mime || !mime->hasFormat(kDibMimeType))
        return false;
    const QByteArray bmp = mime->data(kDibMimeType);
    if (size_t(bmp.size()) < kFileHeaderSize || bmp[0] != 'B' || bmp[1] != 'M')
        return false;
    return ReadPackedDib(img, reinterpret_cast<const BYTE*>(bmp.constData()) + kFileHeaderSize,
                         size_t(bmp.size()) - kFileHeaderSize);
}

std::unique_ptr<FCObjImage> PasteClipboardAsLayer(const CTextObj* pTextObj)
{
    const QMimeData* mime = ClipboardData();
    if (!mime)
        return nullptr;
    std::unique_ptr<FCObjImage> img;
    if (mime->hasFormat(kDibMimeType)) {
        img = std::make_unique<FCObjImage>();
        ReadClipboardDib(*img);
    } else if (mime->hasImage()) {
        img = std::make_unique<FCObjImage>();
        img->CreateFromHBITMAP(qvariant_cast<QImage>(mime->imageData()));
    } else if (mime->hasText() && pTextObj) {
        img = TextLayerOf(mime->text(), *pTextObj);
    }
    if (img && !img->IsValidImage())
        return nullptr;
    return img;
}

void RenderTextObjectToLayer(FCObjImage& layer, const CTextObj& obj)
{
    const ObjTextStyle* style = obj.GetTextStyle();
    RenderObject(&obj, &layer, nullptr, style ? style->SmoothingMode : 0);
    // A text object has no bevel; its blend is the caller's to use.
    ApplyObjectStyleEffects(layer, GetObjectStyles(obj));
}
