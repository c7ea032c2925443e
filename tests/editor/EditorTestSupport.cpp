/*
 * Runs document commands and update handlers without a window and turns images into plain values
 * that tests can compare. Commands and updates go through the target's own message routing, with a
 * recording element in place of a menu item. Pixels are copied out as bytes, and Flattened first
 * merges the visible layers, then uses PixelsOf.
 */
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstring>

namespace editortest {

bool IsEnabled(CCmdTarget& target, UINT id)
{
    RecordingCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(&target, TRUE);
    return ui.enabled;
}

int CheckOf(CCmdTarget& target, UINT id)
{
    RecordingCmdUI ui;
    ui.m_nID = id;
    // The result stays -1 when the handler sets no check.
    ui.DoUpdate(&target, TRUE);
    return ui.checked;
}

bool RunCommand(CCmdTarget& target, UINT id)
{
    return target.OnCmdMsg(id, CN_COMMAND, nullptr) != FALSE;
}

void SaveImage(const QImage& image, const QString& path)
{
    // A failed assertion leaves only this function; the calling test runs on.
    ASSERT_TRUE(image.save(path)) << path.toStdString();
}

QImage AlphaRamp(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgba(x * 4 % 256, y * 5 % 256, 128, x * 4 % 256));
    return img;
}

QImage Solid(int w, int h, QRgb argb)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(argb);
    return img;
}

std::vector<BYTE> PixelsOf(const FCObjImage& img)
{
    std::vector<BYTE> out;
    if (!img.IsValidImage())
        return out;
    // Counts just the pixel bytes, so row padding never enters a comparison.
    const int bytes = img.Width() * img.ColorBits() / 8;
    for (int y = 0; y < img.Height(); ++y) {
        const BYTE* row = img.GetBits(0, y);
        out.insert(out.end(), row, row + bytes);
    }
    return out;
}

std::vector<BYTE> Flattened(const CPainterDoc& doc, DWORD background, int alpha)
{
    FCObjImage flat;
    doc.GetCanvas().FlattenVisibleLayers(flat, background, alpha);
    return PixelsOf(flat);
}

DWORD Px(const FCObjImage& img, int x, int y)
{
    // Reads four bytes, so the image must have 32 bits per pixel.
    const BYTE* p = img.GetBits(x, y);
    return DWORD(p[3]) << 24 | DWORD(p[2]) << 16 | DWORD(p[1]) << 8 | p[0];
}

QString FileText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll().toHex());
}

ObjStyle FlatStyle(Gdiplus::ARGB fill)
{
    ObjStyle style;
    style.UsePen = 0;
    style.SmoothingMode = 0;
    style.m_brush = std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(fill));
    style.m_shadow->UseShadow = 0;
    return style;
}

} // namespace editortest
