#include "app/ClipboardText.h"

#include "platform/base/WinTypes.h"
#include "platform/framework/Prompts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstring>

namespace {

const char* const kSetFailed = "Unable to set Clipboard data";

QClipboard* clipboard()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                          : nullptr;
}

void putImage(const QImage& image)
{
    QClipboard* board = clipboard();
    if (!board)
        return;
    board->clear();
    if (!image.isNull())
        board->setImage(image);
    const QMimeData* data = board->mimeData();
    if (image.isNull() || !data || !data->hasImage())
        AfxMessageBox(kSetFailed, MB_OK);
}

} // namespace

QImage ImageFromPackedDib(const QByteArray& packedDib)
{
    BITMAPINFOHEADER header{};
    if (packedDib.size() < qsizetype(sizeof header))
        return {};
    std::memcpy(&header, packedDib.constData(), sizeof header);
    if (header.biSize < sizeof header || header.biSize > DWORD(packedDib.size()))
        return {};
    // The file header a reader needs in front: where the pixels begin after the colour table.
    DWORD colours = header.biClrUsed;
    if (colours == 0 && header.biBitCount <= 8)
        colours = 1u << header.biBitCount;
    DWORD masks = (header.biCompression == BI_BITFIELDS && header.biSize == sizeof header) ? 12 : 0;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42; // "BM"
    file.bfOffBits = DWORD(sizeof file) + header.biSize + masks + colours * 4;
    file.bfSize = DWORD(sizeof file) + DWORD(packedDib.size());
    QByteArray bytes(reinterpret_cast<const char*>(&file), sizeof file);
    bytes += packedDib;
    return QImage::fromData(bytes, "BMP");
}

void SetClipboardBitmap(const QImage& bitmap)
{
    putImage(bitmap);
}

void SetClipboardDib(const QByteArray& packedDib)
{
    putImage(ImageFromPackedDib(packedDib));
}

void SetClipboardText(const QString& text)
{
    QClipboard* board = clipboard();
    if (!board)
        return;
    board->clear();
    board->setText(text);
    const QMimeData* data = board->mimeData();
    if (!data || !data->hasText())
        AfxMessageBox(kSetFailed, MB_OK);
}

void GetClipboardText(QString& text)
{
    QClipboard* board = clipboard();
    if (!board)
        return;
    const QMimeData* data = board->mimeData();
    if (data && data->hasText())
        text = data->text();
}
