#pragma once
// Commands that change the canvas selection. Each builds the new mask into a selection of its
// own and exchanges it with the canvas's, so undo and redo are the same exchange. Shapes replace
// the selection (mode 0), are added to it (1) or cut out of it (2); only their fully selected
// pixels take part in adding and subtracting.

#include "canvas/FCCmdArtPrider.h"
#include "canvas/FCObjSelect.h"

#include <QRegion>

#include <filesystem>
#include <memory>

class FCObjCanvas;

enum
{
    SELECTION_REPLACE = 0,
    SELECTION_ADD = 1,
    SELECTION_SUBTRACT = 2
};

class FCCmdSelectionSetBase : public FCCmdArtPrider
{
public:
    void Execute(FCObjCanvas& canvas, FCProgressSink* progress) override;
    void Undo(FCObjCanvas& canvas) override { Redo(canvas); }
    void Redo(FCObjCanvas& canvas) override { SwapSelection(canvas); }
    void SwapSelection(FCObjCanvas& canvas);

protected:
    // Fills the empty selection handed in; left empty, the canvas ends with no selection.
    virtual void BuildMask(FCObjCanvas& canvas, FCObjSelect& target) = 0;

    FCObjSelect m_Selection;
};

class FCCmdSelectionCreateBase : public FCCmdSelectionSetBase
{
public:
    explicit FCCmdSelectionCreateBase(int nMode) : m_nMode(nMode) {}

protected:
    void BuildMask(FCObjCanvas& canvas, FCObjSelect& target) override;
    virtual void CreateMask(FCObjCanvas& canvas, FCObjSelect& target) = 0;

    int m_nMode;
};

class FCCmdSelectionCreateRect : public FCCmdSelectionCreateBase
{
public:
    FCCmdSelectionCreateRect(int nMode, const RECT& rc) : FCCmdSelectionCreateBase(nMode), m_rc(rc)
    {
    }

protected:
    void CreateMask(FCObjCanvas& canvas, FCObjSelect& target) override;

private:
    RECT m_rc;
};

// The pixels whose centres lie on or inside the ellipse in the rectangle.
class FCCmdSelectionCreateEllipse : public FCCmdSelectionCreateBase
{
public:
    FCCmdSelectionCreateEllipse(int nMode, const RECT& rc)
        : FCCmdSelectionCreateBase(nMode), m_rc(rc)
    {
    }

protected:
    void CreateMask(FCObjCanvas& canvas, FCObjSelect& target) override;

private:
    RECT m_rc;
};

// A region in canvas coordinates; the command keeps its own copy.
class FCCmdSelectionCreateHRGN : public FCCmdSelectionCreateBase
{
public:
    FCCmdSelectionCreateHRGN(int nMode, const QRegion& region)
        : FCCmdSelectionCreateBase(nMode), m_Region(region)
    {
    }

protected:
    void CreateMask(FCObjCanvas& canvas, FCObjSelect& target) override;

private:
    QRegion m_Region;
};

// The area of the current layer whose pixels are within a tolerance of the clicked one: joined
// to it across sides (contiguous) or anywhere in the layer. A click outside the layer selects
// the layer's transparent pixels and all of the canvas outside it.
class FCCmdSelectionCreateMagicWand : public FCCmdSelectionCreateBase
{
public:
    FCCmdSelectionCreateMagicWand(int nMode, int x, int y, int nTolerance, int bContinuous)
        : FCCmdSelectionCreateBase(nMode), m_nX(x), m_nY(y), m_nTolerance(nTolerance),
          m_bContinuous(bContinuous)
    {
    }

protected:
    void CreateMask(FCObjCanvas& canvas, FCObjSelect& target) override;

private:
    int m_nX, m_nY, m_nTolerance, m_bContinuous;
};

// The pixels of a picture (a file, or a picture handed over) within a tolerance of a key colour,
// smoothed.
class FCCmdSelectionCreateImage : public FCCmdSelectionCreateBase
{
public:
    // Takes ownership of pImage (used when the path is empty).
    FCCmdSelectionCreateImage(int nMode, const std::filesystem::path& path, int nTolerance,
                              DWORD crKey, const RECT& rc, FCObjImage* pImage = nullptr);

protected:
    void CreateMask(FCObjCanvas& canvas, FCObjSelect& target) override;

private:
    int m_nTolerance;
    std::filesystem::path m_Path;
    DWORD m_crKey; // blue, green, red bytes as in a pixel
    RECT m_rcTarget;
    std::unique_ptr<FCObjImage> m_pImage;
};

class FCCmdSelectionInvert : public FCCmdSelectionSetBase
{
protected:
    void BuildMask(FCObjCanvas& canvas, FCObjSelect& target) override;
};

class FCCmdSelectionCanvasAll : public FCCmdSelectionSetBase
{
protected:
    void BuildMask(FCObjCanvas& canvas, FCObjSelect& target) override;
};

class FCCmdSelectionClear : public FCCmdSelectionSetBase
{
protected:
    void BuildMask(FCObjCanvas& canvas, FCObjSelect& target) override {}
};

class FCCmdSelectionLoad : public FCCmdSelectionSetBase
{
public:
    explicit FCCmdSelectionLoad(const FCObjSelect& stored) : m_Stored(stored) {}

protected:
    void BuildMask(FCObjCanvas& canvas, FCObjSelect& target) override { target = m_Stored; }

private:
    FCObjSelect m_Stored;
};

// A band along the outline, or the selection grown or shrunk by a width.
class FCCmdSelectionBlendHaloBase : public FCCmdSelectionSetBase
{
public:
    explicit FCCmdSelectionBlendHaloBase(int nWidth) : m_nWidth(nWidth) {}

protected:
    // Stamps a square brush of (2 × width + 1) pixels of one value on every outline pixel of
    // the mask grown by width, with a logical operation; optionally on a cleared mask.
    void BlendHalo(FCObjImage& mask, int nOperation, BYTE value, bool bClearFirst) const;

    int m_nWidth;
};

class FCCmdSelectionBorder : public FCCmdSelectionBlendHaloBase
{
public:
    using FCCmdSelectionBlendHaloBase::FCCmdSelectionBlendHaloBase;

protected:
    void BuildMask(FCObjCanvas& canvas, FCObjSelect& target) override;
};

class FCCmdSelectionExpand : public FCCmdSelectionBlendHaloBase
{
public:
    using FCCmdSelectionBlendHaloBase::FCCmdSelectionBlendHaloBase;

protected:
    void BuildMask(FCObjCanvas& canvas, FCObjSelect& target) override;
};

class FCCmdSelectionShrink : public FCCmdSelectionBlendHaloBase
{
public:
    using FCCmdSelectionBlendHaloBase::FCCmdSelectionBlendHaloBase;

protected:
    void BuildMask(FCObjCanvas& canvas, FCObjSelect& target) override;
};

// Blurs the outline with a box of max(radius, 2) and cuts it at 128.
class FCCmdSelectionSmooth : public FCCmdSelectionSetBase
{
public:
    explicit FCCmdSelectionSmooth(int nRadius) : m_nRadius(nRadius) {}

protected:
    void BuildMask(FCObjCanvas& canvas, FCObjSelect& target) override;

private:
    int m_nRadius;
};

// Blurs an 8-bit mask with a box of nBlock through 24 bits and back, then sets values of 128 or
// more to 255 and the rest to 0. False when the effects are not at hand.
bool SmoothMask(FCObjImage& mask, int nBlock);
