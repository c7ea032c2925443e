#pragma once
// The canvas selection: an 8-bit mask placed on the canvas (255 selected, 0 not; values between
// count as selected wherever a test asks for a value other than 0) with the edge list the views
// draw as marching ants, built for one zoom scale. The mask operations the selection and effect
// commands share live here too.

#include "imaging/FCObjImage.h"

#include <vector>

class FCObjLayer;

// Operations of LogicalBlend.
enum
{
    LOGI_AND = 0,
    LOGI_OR = 1,
    LOGI_XOR = 2,
    LOGI_SEL_ADD = 12, // 255 where the source is 255
    LOGI_SEL_SUB = 13  // 0 where the source is 255
};

class FCObjSelect : public FCObjImage
{
public:
    static constexpr int kNoEdgeZoom = 0x7FFF;

    FCObjSelect() = default;
    FCObjSelect(const FCObjSelect& other);
    FCObjSelect& operator=(const FCObjSelect& other);

    bool HasSelection() const { return IsValidImage(); }
    // Frees the mask and the edge list.
    void ClearSelection();

    // Shrinks the mask to the rectangle of its 255 pixels; none left means no selection.
    void TrimToMask();
    // Rebuilds the edge list for a zoom scale; without force only when the zoom changed.
    void RecalculateEdge(int nZoom, bool bForce);
    // Empties imgDest, then gives it the part of the layer under the selection (the whole layer
    // without one), with every pixel whose mask is 0 set to the fill value (blue, green, red,
    // alpha as one 32-bit value). The copy's position is its place in layer coordinates.
    void GetMaskedImage(const FCObjLayer& layer, FCObjImage& imgDest, DWORD dwFill) const;

    // The mask's rectangle on the canvas.
    RECT GetCanvasRect() const;
    // Mask value at a canvas point, 0 outside the mask.
    BYTE MaskAt(int canvasX, int canvasY) const;

    const std::vector<POINT>& GetEdgeList() const { return m_EdgeList; }
    int GetEdgeZoom() const { return m_nEdgeZoom; }
    int GetEdgePhase() const { return m_nEdgePhase; }
    // The next phase of the marching ants (0..7).
    void AdvanceEdgePhase() { m_nEdgePhase = (m_nEdgePhase + 1) % 8; }

private:
    void ResetEdge();

    int m_nEdgeZoom = kNoEdgeZoom;
    int m_nEdgePhase = 0;
    std::vector<POINT> m_EdgeList;
};

// Combines an 8-bit source mask into an 8-bit mask with the source's top-left at (x, y); only the
// overlap changes. Nothing happens for images without pixels, the image itself as source, or
// depths other than 8.
void LogicalBlend(FCObjImage& mask, const FCObjImage& src, int nOperation, int x, int y);

// Whether a mask pixel is on the outline: it is 255 and lies on the mask's border or has a 0
// among its eight neighbours.
bool IsMaskEdgePixel(const FCObjImage& mask, int x, int y);

// The outline pixels of a mask, rows top to bottom, left to right.
void CollectMaskEdgePoints(const FCObjImage& mask, std::vector<POINT>& points);
