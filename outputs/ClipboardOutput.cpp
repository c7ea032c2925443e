#include "outputs/ClipboardOutput.h"

#include "options/CaptureResult.h"
#include "imaging/FCObjImage.h"
#include "outputs/OutputFiles.h"
#include "platform/base/Ask.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>

#include <cstring>

namespace {

constexpr qint64 kMaxTextBytes = 65536;

bool Refused()
{
    AskMessage(QStringLiteral("Unable to set Clipboard data"));
    return false;
}

// The image as a bitmap file: the 14-byte file header, the 40-byte header and the rows bottom
// line first, as the image keeps them; a 32-bit image keeps its alpha in the fourth byte.
QByteArray PackedBitmapFile(const FCObjImage& image)
{
    BITMAPINFOHEADER info = image.GetInfoHeader();
    info.biSize = sizeof(BITMAPINFOHEADER);
    info.biCompression = BI_RGB;
    info.biSizeImage = DWORD(image.GetMemBlockSize());
    info.biClrUsed = 0;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42; // "BM"
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    file.bfSize = DWORD(file.bfOffBits + image.GetMemBlockSize());
    QByteArray bytes;
    bytes.reserve(int(file.bfSize));
    bytes.append(reinterpret_cast<const char*>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
    bytes.append(reinterpret_cast<const char*>(image.GetMemStart()),
                 qsizetype(image.GetMemBlockSize()));
    return bytes;
}

} // namespace

namespace outputs {

bool SetClipboardText(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return Refused();
    clipboard->clear();
    clipboard->setText(text);
    const QMimeData* data = clipboard->mimeData();
    if (!data || !data->hasText())
        return Refused();
    return true;
}

bool CopyImageToClipboard(const FCObjImage& image)
{
    if (!image.IsValidImage() || image.ColorBits() < 24)
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QImage picture = image.ToQImage();
    if (!clipboard || picture.isNull())
        return Refused();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        return Refused();
    auto* data = new QMimeData;
    data->setImageData(picture);
    data->setData(QStringLiteral("image/png"), png);
    data->setData(QStringLiteral("image/bmp"), PackedBitmapFile(image));
    clipboard->clear();
    clipboard->setMimeData(data);
    const QMimeData* put = clipboard->mimeData();
    if (!put || !put->hasImage())
        return Refused();
    return true;
}

} // namespace outputs

bool ClipboardOutput(const CaptureResult& result)
{
    bool refused = false; // the clipboard would not take an item
    bool put = false;     // something reached the clipboard
    bool unreadable = false;
    auto record = [&](bool ok) {
        put = put || ok;
        refused = refused || !ok;
    };

    if (!result.Files.isEmpty()) {
        const QString& first = result.Files.front();
        if (IsImageFilePath(first)) {
            FCObjImage image;
            if (image.Load(QFile::encodeName(first).constData()) && image.IsValidImage()) {
                // A palette file is still a picture the user wants on the clipboard.
                if (image.ColorBits() < 24)
                    image.ConvertToTrueColor(24);
                record(outputs::CopyImageToClipboard(image));
            } else {
                unreadable = true;
            }
        } else {
            QFile file(first);
            QByteArray bytes;
            if (file.open(QIODevice::ReadOnly))
                bytes = file.read(kMaxTextBytes);
            const qsizetype zero = bytes.indexOf('\0');
            if (zero >= 0)
                bytes.truncate(zero);
            if (!bytes.isEmpty())
                record(outputs::SetClipboardText(QString::fromLocal8Bit(bytes)));
            else
                unreadable = true;
        }
    }
    // A capture's picture is its file's, which is on the clipboard already.
    const FCObjImage* picture = result.PictureBesideFiles();
    if (picture && picture->IsValidImage()) {
        if (picture->ColorBits() >= 24) {
            record(outputs::CopyImageToClipboard(*picture));
        } else {
            FCObjImage copy(*picture); // the result's image is not ours to change
            copy.ConvertToTrueColor(24);
            record(outputs::CopyImageToClipboard(copy));
        }
    }

    const bool onlyText = !result.Image && result.Files.isEmpty();
    if (onlyText && !result.Text.isEmpty())
        record(outputs::SetClipboardText(result.Text));

    if (refused)
        return false;
    // An unreadable first file fails the output only when nothing else reached the clipboard.
    return put || !unreadable;
}
