#pragma once
// Layers, canvases, listeners and a stand-in for drawing objects for the canvas tests.

#include "canvas/CanvasEffects.h"
#include "canvas/VectorObjects.h"
#include "canvas/FCObjCanvas.h"

#include <string>
#include <vector>

namespace canvastest {

// A 32-bit layer of one colour (blue, green, red, alpha) at (x, y).
FCObjLayer* MakeLayer(int w, int h, RGBQUAD px, int x = 0, int y = 0);
// The pixel as 0xAARRGGBB.
DWORD Px(const FCObjImage& img, int x, int y);
constexpr RGBQUAD Bgra(BYTE b, BYTE g, BYTE r, BYTE a)
{
    return RGBQUAD{b, g, r, a};
}

// A canvas of that size holding the given layers (bottom first), each added through a command;
// the history is then emptied.
void Fill(FCObjCanvas& canvas, int w, int h, const std::vector<FCObjLayer*>& layers);

// Everything a user sees of a canvas, to compare before and after undo and redo. The current
// layer is recorded but not compared: adding and removing move it by their own rules.
struct CanvasState
{
    int width = 0, height = 0, current = -1;
    struct Layer
    {
        const FCObjLayer* object;
        std::vector<BYTE> pixels;
        int w, h, bpp;
        POINT pos;
        PACK_Layer props;
        std::string name;
    };
    std::vector<Layer> layers;
    std::vector<BYTE> mask;
    RECT maskRect{0, 0, 0, 0};
    std::vector<POINT> edge;
};
CanvasState Snapshot(const FCObjCanvas& canvas);
// An empty string when equal, else what differs.
std::string Compare(const CanvasState& a, const CanvasState& b);

// Records the canvas events, with whether the layer was in the list when each was sent.
class EventLog : public IQuorvexNotificaton
{
public:
    explicit EventLog(FCObjCanvas& canvas) : m_canvas(canvas) { canvas.AddListener(this); }
    ~EventLog() override { m_canvas.RemoveListener(this); }
    void Notify(int nEvent, const void* pObject, int nExtra) override;

    struct Event
    {
        int event;
        const void* object;
        int extra;
        bool inList;
        std::vector<FCObjLayer*> order; // event 2: the order handed with it
    };
    std::vector<Event> events;

private:
    FCObjCanvas& m_canvas;
};

// A stand-in drawing object: a box of one colour with an optional blend alpha; rendered as a
// filled rectangle. Counts live objects so tests see leaks and double deletes.
struct TestShape
{
    RECT box;
    RGBQUAD color;
    int blendAlpha = -1;
    static int live;
    TestShape(RECT b, RGBQUAD c, int a = -1) : box(b), color(c), blendAlpha(a) { ++live; }
    TestShape(const TestShape& o) : box(o.box), color(o.color), blendAlpha(o.blendAlpha) { ++live; }
    ~TestShape() { --live; }
};
inline CObj* AsObj(TestShape* s)
{
    return reinterpret_cast<CObj*>(s);
}
inline TestShape* AsShape(CObj* o)
{
    return reinterpret_cast<TestShape*>(o);
}

class TestShapeHandler : public VectorObjectHandler
{
public:
    void DeleteObject(CObj* pObj) override { delete AsShape(pObj); }
    CObj* CloneObject(const CObj* pObj) override;
    RECT GetBoundingRect(const CObj* pObj) override;
    void OffsetObject(CObj* pObj, int dx, int dy) override;
    VectorObjectStyles GetStyles(const CObj* pObj) override;
    void RenderToImage(CObj* pObj, FCObjImage& img) override;
    bool SaveObjectToBuffer(const CObj* pObj, std::vector<BYTE>& out) override;
    CObj* LoadObjectFromBuffer(const BYTE* p, size_t n, size_t& used) override;
    int renders = 0;
};

// Puts the stand-in handler in place of the drawing objects for the test's life.
class ServicesScope
{
public:
    ServicesScope();
    ~ServicesScope();
    TestShapeHandler handler;
};

} // namespace canvastest
