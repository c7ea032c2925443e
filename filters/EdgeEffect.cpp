/*
 * Paints the teeth of a jagged border over an image in one colour. OnEnterProcess builds their
 * outline as a path, makes a region of it and fills that into a mask of one byte a pixel;
 * ProcessPixel looks each pixel up in the mask, and OnLeaveProcess drops mask and region. Entering
 * must therefore come before the pixels. A clone takes the settings, not the mask.
 */
#include "filters/EdgeEffect.h"

#include "drawing/CExtendedBoxObj.h"
#include "drawing/DrawStyles.h"
#include "imaging/FCObjImage.h"
#include "platform/gdiplus/Gdiplus.h"

#include <QPainter>

FCPixelEdgeEffect::FCPixelEdgeEffect(int nToothWidth, int nLeft, int nTop, int nRight,
                                     int nBottom, int nShape, COLORREF crColor)
    : m_nToothWidth(nToothWidth), m_nLeft(nLeft), m_nTop(nTop), m_nRight(nRight),
      m_nBottom(nBottom), m_nShape(nShape), m_crColor(crColor)
{
}

FCPixelEdgeEffect::~FCPixelEdgeEffect() = default;

void FCPixelEdgeEffect::OnEnterProcess(FCObjImage& img)
{
    const int w = img.Width(), h = img.Height();
    Gdiplus::GraphicsPath path;
    {
        const CExtendedBoxObj box(m_nToothWidth, m_nLeft, m_nTop, m_nRight, m_nBottom, m_nShape,
                                  ObjStyle());
        box.BuildEdgePath(path, RECT{0, 0, w, h});
    }
    m_pRegion = std::make_unique<Gdiplus::Region>(&path);

    m_Coverage = QImage(w, h, QImage::Format_Grayscale8);
    if (m_Coverage.isNull())
        return;
    // A new QImage holds uninitialised bytes, so it is cleared before the return for an empty
    // region.
    m_Coverage.fill(0);
    if (m_pRegion->IsEmpty())
        return;
    // Filled without smoothing: a pixel is in the region when its centre is.
    QPainter painter(&m_Coverage);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(m_pRegion->ToQPainterPath(), Qt::white);
}

void FCPixelEdgeEffect::ProcessPixel(FCObjImage& img, int x, int y, BYTE* pPixel)
{
    if (m_Coverage.isNull() || x >= m_Coverage.width() || y >= m_Coverage.height() ||
        m_Coverage.constScanLine(y)[x] == 0)
        return;
    // A COLORREF has red lowest, the pixel has blue first: 0x0000FF is written as 0, 0, 255.
    pPixel[0] = BYTE((m_crColor >> 16) & 0xFF);
    pPixel[1] = BYTE((m_crColor >> 8) & 0xFF);
    pPixel[2] = BYTE(m_crColor & 0xFF);
    // Only 32-bit pixels have a fourth byte; at 24 bits this would hit the next pixel.
    if (img.ColorBits() == 32)
        pPixel[3] = 0;
}

void FCPixelEdgeEffect::OnLeaveProcess(FCObjImage& img)
{
    m_pRegion.reset();
    m_Coverage = QImage();
}

std::unique_ptr<FCSinglePixelProcessBase> FCPixelEdgeEffect::Clone() const
{
    return std::make_unique<FCPixelEdgeEffect>(m_nToothWidth, m_nLeft, m_nTop, m_nRight,
                                               m_nBottom, m_nShape, m_crColor);
}
