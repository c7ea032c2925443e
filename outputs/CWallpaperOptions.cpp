#include "outputs/CWallpaperOptions.h"

#include "options/CaptureResult.h"
#include "drawing/CTextObj.h"
#include "drawing/DrawStyles.h"
#include "imaging/FCImageHandleFactory.h"
#include "imaging/FCObjImage.h"
#include "outputs/Ids.h"
#include "outputs/Wallpaper.h"
#include "platform/base/Ask.h"
#include "resources/StringTable.h"
#include "settings/ImageFileTypeTable.h"
#include "platform/registry/OptionFields.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryFile>

#include <filesystem>
#include <memory>
#include <optional>

namespace {

constexpr qint64 kMaxWallpaperTextBytes = 65536;

// The text drawn by a text object with the default text style, laid on its background colour:
// a desktop has nothing to show through.
std::unique_ptr<FCObjImage> RenderText(const QString& text)
{
    ObjTextStyle style;
    style.Text = text;
    CTextObj obj(style);
    obj.SetTopLeft(0, 0);
    obj.SetBottomRight(0, 0);
    FCObjImage rendered;
    obj.RenderToImage(rendered);
    if (!rendered.IsValidImage())
        return nullptr;
    const QImage glyphs = rendered.ToQImage();
    QImage flat(glyphs.size(), QImage::Format_RGB32);
    const COLORREF bg = style.BackgroundColor;
    flat.fill(QColor(GetRValue(bg), GetGValue(bg), GetBValue(bg)));
    QPainter(&flat).drawImage(0, 0, glyphs);
    auto img = std::make_unique<FCObjImage>();
    if (!img->FromQImage(flat, 24))
        return nullptr;
    return img;
}

// The first file: an image file as a 24-bit picture, any other file as its text (the bytes up
// to the first zero, at most 64 KiB).
std::unique_ptr<FCObjImage> FromFile(const QString& path)
{
    if (GetImageTypeFromPath(path) != 0) {
        auto img = std::make_unique<FCObjImage>();
        if (!img->Load(path.toStdString()) || !img->IsValidImage())
            return nullptr;
        if (img->ColorBits() != 24)
            img->ConvertToTrueColor(24);
        return img;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    QByteArray bytes = file.read(kMaxWallpaperTextBytes);
    if (bytes.isEmpty())
        return nullptr;
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return RenderText(QString::fromUtf8(bytes));
}

// Writes the picture to the wallpaper file through a temporary file beside it.
bool WriteWallpaperFile(const FCObjImage& img, const QString& path)
{
    const QFileInfo target(path);
    QTemporaryFile temp(target.dir().filePath(QStringLiteral("quorvex-wallpaper-XXXXXX.bmp")));
    if (!temp.open())
        return false;
    temp.close();
    if (!img.Save(temp.fileName().toStdString(), -1))
        return false;
    std::error_code error;
    std::filesystem::rename(temp.fileName().toStdString(), path.toStdString(), error);
    if (error)
        return false;
    temp.setAutoRemove(false);
    return true;
}

} // namespace

CWallpaperOptions::CWallpaperOptions() : COutput(OutputKind::Wallpaper) {}

COutput* CWallpaperOptions::Clone() const
{
    return new CWallpaperOptions(*this);
}

int CWallpaperOptions::Output(const CaptureResult& result)
{
    // Each form would write the same file, so only the last one that gives a picture counts; a
    // capture's picture is its file's, which is read as any other file is.
    std::unique_ptr<FCObjImage> picture;
    const auto take = [&picture](std::unique_ptr<FCObjImage> img) {
        if (img)
            picture = std::move(img);
    };
    const FCObjImage* image = result.PictureBesideFiles();
    if (image && image->IsValidImage())
        take(std::make_unique<FCObjImage>(*image));
    if (!result.Text.isEmpty())
        take(RenderText(result.Text));
    if (!result.Files.isEmpty() && !result.Files.first().isEmpty())
        take(FromFile(result.Files.first()));
    if (!picture)
        return 0; // nothing this time: an older wallpaper file is not shown again

    const QString path = GetWallpaperFilePath();
    if (!WriteWallpaperFile(*picture, path)) {
        AskMessage(QStringLiteral("The wallpaper file %1 could not be written.").arg(path),
                   MB_OK | MB_ICONERROR);
        return 0;
    }
    SetWallpaperStyle(m_nWallpaperOutput);
    return SetWallpaper(path) ? 1 : 0;
}

const OptionFields<CWallpaperOptions>& CWallpaperOptions::Fields()
{
    using namespace optionfields;
    static const OptionFields<CWallpaperOptions> fields{
        Field("WallpaperOutput", &CWallpaperOptions::m_nWallpaperOutput),
    };
    return fields;
}

int CWallpaperOptions::Save(const QString& key)
{
    return COutput::Save(key) && Fields().Save(key, *this);
}

int CWallpaperOptions::Load(const QString& key)
{
    return COutput::Load(key) && Fields().Load(key, *this);
}
