/*
 * Builds layers and canvases for the tests, records what a canvas holds or sends, and supplies a
 * simple box shape with the handler that the canvas code calls for it. A typical test fills a
 * canvas, takes a snapshot, runs and undoes commands, takes another and expects the comparison
 * text to be empty. Snapshots copy the pixels and the mask, so later changes to the canvas do not
 * reach them. The shape handler is in place only while a ServicesScope exists.
 */
#include "CanvasTestSupport.h"

#include "canvas/CanvasSeams.h"
#include "canvas/FCCmdLayer.h"

#include <cstdio>
#include <cstring>
#include <sstream>

namespace canvastest {

int TestShape::live = 0;

// Returns a bare pointer that the caller must hand to a canvas or a smart pointer. The pixel bytes
// are laid out blue, green, red, alpha, the order that Px reads.
FCObjLayer* MakeLayer(int w, int h, RGBQUAD px, int x, int y)
{
    auto* layer = new FCObjLayer;
    layer->Create(w, h, 32);
    const BYTE bytes[4] = {px.rgbBlue, px.rgbGreen, px.rgbRed, px.rgbReserved};
    FillRectWithPixel(*layer, RECT{0, 0, w, h}, bytes);
    layer->SetGraphObjPos(x, y);
    return layer;
}

DWORD Px(const FCObjImage& img, int x, int y)
{
    const BYTE* p = img.GetBits(x, y);
    // Gives 0xAARRGGBB from a 32-bit image; x and y are not checked here. The casts matter for
    // alpha: 255 << 24 would not fit a signed int.
    return DWORD(p[3]) << 24 | DWORD(p[2]) << 16 | DWORD(p[1]) << 8 | p[0];
}

// Layers are listed from bottom to top. They are added through commands, so the undo list is
// cleared at the end and a test starts with an undo count of 0.
void Fill(FCObjCanvas& canvas, int w, int h, const std::vector<FCObjLayer*>& layers)
{
    canvas.SetCanvasSize(w, h);
    for (FCObjLayer* layer : layers)
        canvas.ExecuteCommand(new FCCmdLayerAdd(layer, -1));
    canvas.ClearUndoList();
}

CanvasState Snapshot(const FCObjCanvas& canvas)
{
    CanvasState s;
    s.width = canvas.Width();
    s.height = canvas.Height();
    s.current = canvas.GetCurrentLayerIndex();
    for (int i = 0; i < canvas.GetLayerCount(); ++i) {
        const FCObjLayer* l = canvas.GetLayer(i);
        // The values follow the member order of CanvasState::Layer, with the pixels left empty
        // until the next statement. The layer pointer is kept to compare identity.
        CanvasState::Layer d{l,
                             {},
                             l->Width(),
                             l->Height(),
                             l->ColorBits(),
                             l->GetGraphObjPos(),
                             l->Properties(),
                             l->Name};
        d.pixels.assign(l->GetMemStart(), l->GetMemStart() + l->GetMemBlockSize());
        s.layers.push_back(std::move(d));
    }
    const FCObjSelect& sel = canvas.GetSelection();
    if (sel.HasSelection()) {
        s.mask.assign(sel.GetMemStart(), sel.GetMemStart() + sel.GetMemBlockSize());
        s.maskRect = sel.GetCanvasRect();
        s.edge = sel.GetEdgeList();
    }
    return s;
}

// Returns an empty string when no difference is found, otherwise one phrase for each. Layers are
// matched by address too, so a recreated layer with equal pixels still counts as different.
std::string Compare(const CanvasState& a, const CanvasState& b)
{
    std::ostringstream out;
    if (a.width != b.width || a.height != b.height)
        out << "size " << a.width << "x" << a.height << " vs " << b.width << "x" << b.height
            << "; ";
    if (a.layers.size() != b.layers.size())
        out << "layer count " << a.layers.size() << " vs " << b.layers.size() << "; ";
    // Stops at the shorter list, since a difference in count is already reported and the longer
    // one has no partner to compare.
    for (size_t i = 0; i < std::min(a.layers.size(), b.layers.size()); ++i) {
        const auto &x = a.layers[i], &y = b.layers[i];
        if (x.object != y.object)
            out << "layer " << i << " object; ";
        if (x.w != y.w || x.h != y.h || x.bpp != y.bpp || x.pixels != y.pixels)
            out << "layer " << i << " pixels; ";
        if (x.pos.x != y.pos.x || x.pos.y != y.pos.y)
            out << "layer " << i << " position; ";
        if (std::memcmp(&x.props, &y.props, sizeof x.props) != 0 || x.name != y.name)
            out << "layer " << i << " properties; ";
    }
    if (a.mask != b.mask || std::memcmp(&a.maskRect, &b.maskRect, sizeof a.maskRect) != 0)
        out << "selection; ";
    // Sizes are compared first so that memcmp reads equal lengths. Empty lists skip it because
    // their data() may be null.
    if (a.edge.size() != b.edge.size() ||
        (!a.edge.empty() &&
         std::memcmp(a.edge.data(), b.edge.data(), a.edge.size() * sizeof(POINT)) != 0))
        out << "edge list; ";
    return out.str();
}

void EventLog::Notify(int nEvent, const void* pObject, int nExtra)
{
    Event e{nEvent, pObject, nExtra, false, {}};
    // What pObject points to depends on the event: a vector of layers for an exchange, otherwise a
    // layer. The order is copied and the list searched now, during the call, which lets a test
    // tell whether an event came before or after the change.
    if (nEvent == CANVAS_LAYERS_EXCHANGED)
        e.order = *static_cast<const std::vector<FCObjLayer*>*>(pObject);
    else
        e.inList = m_canvas.FindLayer(static_cast<const FCObjLayer*>(pObject)) >= 0;
    events.push_back(std::move(e));
}

CObj* TestShapeHandler::CloneObject(const CObj* pObj)
{
    return AsObj(new TestShape(*reinterpret_cast<const TestShape*>(pObj)));
}

RECT TestShapeHandler::GetBoundingRect(const CObj* pObj)
{
    return reinterpret_cast<const TestShape*>(pObj)->box;
}

void TestShapeHandler::OffsetObject(CObj* pObj, int dx, int dy)
{
    RECT& b = AsShape(pObj)->box;
    b = RECT{b.left + dx, b.top + dy, b.right + dx, b.bottom + dy};
}

VectorObjectStyles TestShapeHandler::GetStyles(const CObj* pObj)
{
    VectorObjectStyles st;
    const auto* s = reinterpret_cast<const TestShape*>(pObj);
    // A negative value means no blend, so 0 still counts as a blend with alpha 0.
    if (s->blendAlpha >= 0) {
        st.HasBlend = true;
        st.BlendAlpha = s->blendAlpha;
    }
    return st;
}

void TestShapeHandler::RenderToImage(CObj* pObj, FCObjImage& img)
{
    // Counted before Create, so a call that fails to make an image counts as well.
    ++renders;
    const auto* s = reinterpret_cast<const TestShape*>(pObj);
    const int w = s->box.right - s->box.left, h = s->box.bottom - s->box.top;
    if (!img.Create(w, h, 32))
        return;
    const BYTE bytes[4] = {s->color.rgbBlue, s->color.rgbGreen, s->color.rgbRed,
                           s->color.rgbReserved};
    FillRectWithPixel(img, RECT{0, 0, w, h}, bytes);
    img.SetGraphObjPos(s->box.left, s->box.top);
}

bool TestShapeHandler::SaveObjectToBuffer(const CObj* pObj, std::vector<BYTE>& out)
{
    const auto* s = reinterpret_cast<const TestShape*>(pObj);
    char text[128];
    // The longest possible text is well below 128 characters, so n is its true length. A box 0 0
    // 10 10 with colour 0 and alpha -1 gives 18 characters, and 22 bytes with the length in front.
    // No terminator is stored.
    const int n =
        std::snprintf(text, sizeof text, "box %ld %ld %ld %ld %u %d", long(s->box.left),
                      long(s->box.top), long(s->box.right), long(s->box.bottom),
                      unsigned(s->color.rgbBlue | s->color.rgbGreen << 8 | s->color.rgbRed << 16 |
                               unsigned(s->color.rgbReserved) << 24),
                      s->blendAlpha);
    out.assign(4 + size_t(n), 0);
    StoreLE32(out.data(), DWORD(n));
    std::memcpy(out.data() + 4, text, size_t(n));
    return true;
}

CObj* TestShapeHandler::LoadObjectFromBuffer(const BYTE* p, size_t n, size_t& used)
{
    // This check must come first: n is unsigned, so n - 4 would wrap round to a huge number for a
    // shorter buffer.
    if (n < 4)
        return nullptr;
    const size_t len = LoadLE32(p);
    if (len > n - 4)
        return nullptr;
    used = len + 4;
    // The copy adds the terminating zero that sscanf needs and the buffer lacks.
    const std::string text(reinterpret_cast<const char*>(p + 4), len);
    long l, t, r, b;
    unsigned c;
    int a;
    if (std::sscanf(text.c_str(), "box %ld %ld %ld %ld %u %d", &l, &t, &r, &b, &c, &a) != 6)
        return nullptr;
    const RGBQUAD color{BYTE(c), BYTE(c >> 8), BYTE(c >> 16), BYTE(c >> 24)};
    return AsObj(new TestShape(RECT{LONG(l), LONG(t), LONG(r), LONG(b)}, color, a));
}

ServicesScope::ServicesScope()
{
    SetCanvasSeams({&handler});
}

ServicesScope::~ServicesScope()
{
    // The handler is a member and is destroyed after this body, so the pointer to it is withdrawn
    // first. The seams are emptied, not put back to an earlier set, so two scopes must not
    // overlap.
    SetCanvasSeams({});
}

} // namespace canvastest
