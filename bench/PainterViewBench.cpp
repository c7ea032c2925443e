// The editor's view under a drag and under zooming, side by side in one run with what a Qt
// program would use instead: a QGraphicsView showing the same flattened picture as a pixmap item
// (smooth when reduced) with a QGraphicsRectItem for the rubber band, zoomed by setTransform.
//
// The document: a 3840 x 2160 canvas of five layers (a photo-like picture, a half-transparent
// copy of another, three vector shapes) in a 1600 x 900 view. A drag is a press, 200 moves of a
// rectangle tool and each move's repaint done at once (QWidget::repaint); the figure is moves per
// second. A zoom run is 20 zoom steps (ten in, ten out), each repainted at once. Every figure is
// the median of five runs after a warm-up, wall time. Needs an X server on $DISPLAY (or
// QT_QPA_PLATFORM=offscreen). Targets: drags at least as fast as the peer; zoom steps within
// 1.5 times its time.
//
// For a profiler: `painter_view_bench drag|zoom ZOOM ROUNDS` runs only our view's drag or zoom
// steps at that zoom, ROUNDS times, and prints nothing but the time.

#include "bench/BenchSupport.h"
#include "bench/EditorBench.h"
#include "canvas/FCCmdLayer.h"
#include "canvas/FCObjCanvas.h"
#include "canvas/FCObjLayer.h"
#include "drawing/CBoxObj.h"
#include "drawing/CEllipseObj.h"
#include "drawing/DrawStyles.h"
#include "editor/CPainterDoc.h"
#include "editor/CPainterView.h"

#include <QApplication>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPixmap>
#include <QScrollBar>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int kCanvasW = 3840, kCanvasH = 2160;
constexpr int kViewW = 1600, kViewH = 900;
constexpr int kMoves = 200;
constexpr int kZoomSteps = 20;

using bench::BenchDoc;

QImage PhotoLike(uint32_t seed, int alpha)
{
    QImage img(kCanvasW, kCanvasH, QImage::Format_ARGB32);
    bench::PaintPhotoLike(kCanvasW, kCanvasH, 4, seed, [&](int y) { return img.scanLine(y); });
    if (alpha != 255)
        for (int y = 0; y < kCanvasH; ++y) {
            uchar* p = img.scanLine(y);
            for (int x = 0; x < kCanvasW; ++x)
                p[x * 4 + 3] = uchar(alpha);
        }
    return img;
}

// The five layers: the photo, a half-transparent second photo and three styled shapes.
bool BuildDocument(BenchDoc& doc)
{
    FCObjImage base;
    if (!base.FromQImage(PhotoLike(1, 255), 32) || doc.SetDocumentImage(&base) == 0)
        return false;
    auto* veil = new FCObjLayer;
    if (!veil->FromQImage(PhotoLike(2, 128), 32)) {
        delete veil;
        return false;
    }
    doc.ExecuteCommand(new FCCmdLayerAdd(veil, -1));
    ObjStyle style;
    style.m_brush = std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(0xC0FF8000));
    auto box = std::make_unique<CBoxObj>(style);
    box->SetTopLeft(400, 300);
    box->SetBottomRight(1400, 900);
    doc.CommitShape(box.release(), 0);
    auto ellipse = std::make_unique<CEllipseObj>(style);
    ellipse->SetTopLeft(1800, 700);
    ellipse->SetBottomRight(3000, 1600);
    doc.CommitShape(ellipse.release(), 0);
    auto second = std::make_unique<CBoxObj>(style);
    second->SetTopLeft(2500, 200);
    second->SetBottomRight(3600, 600);
    doc.CommitShape(second.release(), 0);
    return doc.GetCanvas().GetLayerCount() == 5;
}

// The pointer path: from the view's upper left quarter a diagonal with a wobble.
POINT PathPoint(int i)
{
    return POINT{300 + i * 5, 200 + i * 2 + (i % 7)};
}

// Scale factor of a canvas zoom value.
double ScaleOf(int zoom)
{
    return zoom >= 2 ? double(zoom) : zoom <= -2 ? 1.0 / -zoom : 1.0;
}

struct Ours
{
    BenchDoc doc;
    CPainterView* view = nullptr;

    bool Open()
    {
        if (!BuildDocument(doc))
            return false;
        view = bench::ShowView(doc, kViewW, kViewH);
        return view != nullptr;
    }
    void Close()
    {
        if (view)
            view->DestroyWindow();
        view = nullptr;
    }
    void Zoom(int zoom)
    {
        doc.GetCanvas().SetZoomScale(zoom);
        view->SetZoom(zoom);
        view->GetViewport()->repaint();
    }
    void Drag()
    {
        view->SelectTool(25);
        view->OnLButtonDown(MK_LBUTTON, PathPoint(0));
        for (int i = 1; i <= kMoves; ++i) {
            view->OnMouseMove(MK_LBUTTON, PathPoint(i));
            view->GetViewport()->repaint();
        }
    }
    void EndDrag() { view->CancelTracking(); }
    void ZoomSteps()
    {
        for (int i = 0; i < kZoomSteps / 2; ++i) {
            view->ZoomIn();
            view->GetViewport()->repaint();
        }
        for (int i = 0; i < kZoomSteps / 2; ++i) {
            view->ZoomOut();
            view->GetViewport()->repaint();
        }
    }
};

struct Peer
{
    QGraphicsScene scene;
    QGraphicsView view;
    QGraphicsPixmapItem* picture = nullptr;
    QGraphicsRectItem* band = nullptr;
    int zoom = 1;

    explicit Peer(const FCObjImage& flattened)
    {
        picture = scene.addPixmap(QPixmap::fromImage(flattened.ToQImage()));
        band = scene.addRect(QRectF(), QPen(Qt::black, 0, Qt::DashLine));
        view.setScene(&scene);
        view.setGeometry(0, 0, kViewW, kViewH);
        view.show();
        QApplication::processEvents();
    }
    void Zoom(int z)
    {
        zoom = z;
        const double s = ScaleOf(z);
        picture->setTransformationMode(s < 1 ? Qt::SmoothTransformation : Qt::FastTransformation);
        view.setTransform(QTransform::fromScale(s, s));
        view.centerOn(kCanvasW / 2.0, kCanvasH / 2.0);
        view.viewport()->repaint();
    }
    void Drag()
    {
        const QPointF a = view.mapToScene(QPoint(PathPoint(0).x, PathPoint(0).y));
        for (int i = 1; i <= kMoves; ++i) {
            const QPointF b = view.mapToScene(QPoint(PathPoint(i).x, PathPoint(i).y));
            band->setRect(QRectF(a, b).normalized());
            view.viewport()->repaint();
        }
    }
    void EndDrag() { band->setRect(QRectF()); }
    void ZoomSteps()
    {
        int z = zoom;
        auto step = [&](bool in) {
            if (in)
                z = z == -1 ? 2 : z + 1;
            else
                z = z == 1 ? -2 : z - 1;
            Zoom(z);
        };
        for (int i = 0; i < kZoomSteps / 2; ++i)
            step(true);
        for (int i = 0; i < kZoomSteps / 2; ++i)
            step(false);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Ours ours;
    if (!ours.Open()) {
        std::fprintf(stderr, "the document could not be built\n");
        return 1;
    }
    if (argc == 4) {
        const bool drag = std::strcmp(argv[1], "drag") == 0;
        const int zoom = std::atoi(argv[2]), rounds = std::atoi(argv[3]);
        ours.Zoom(zoom);
        const bench::Seconds t = bench::Time(
            [&] {
                ours.EndDrag();
                ours.Zoom(zoom);
            },
            [&] { drag ? ours.Drag() : ours.ZoomSteps(); }, rounds);
        std::printf("%s at zoom %d: %.2f ms (median of %d)\n", drag ? "drag" : "zoom steps", zoom,
                    t.wall * 1000, rounds);
        ours.Close();
        return 0;
    }
    FCObjImage flattened;
    ours.doc.GetCanvas().FlattenVisibleLayers(flattened, 0xFFFFFF, 255);
    Peer peer(flattened);
    std::printf("painter view %dx%d over a %dx%d canvas of %d layers, %d moves per drag, %d zoom "
                "steps\n",
                kViewW, kViewH, kCanvasW, kCanvasH, ours.doc.GetCanvas().GetLayerCount(), kMoves,
                kZoomSteps);
    bench::PrintHeader("drag (ms per drag; ratio above 1: ours is faster)");
    for (int zoom : {1, -2, 4}) {
        ours.Zoom(zoom);
        peer.Zoom(zoom);
        const bench::Seconds a = bench::Time([&] { ours.EndDrag(); }, [&] { ours.Drag(); });
        ours.EndDrag();
        const bench::Seconds b = bench::Time([&] { peer.EndDrag(); }, [&] { peer.Drag(); });
        peer.EndDrag();
        char what[64];
        std::snprintf(what, sizeof(what), "drag at zoom %d (%.0f moves/s)", zoom, kMoves / a.wall);
        char other[64];
        std::snprintf(other, sizeof(other), "QGraphicsView (%.0f moves/s)", kMoves / b.wall);
        bench::PrintRow(what, other, a.wall, b.wall);
    }
    bench::PrintHeader("zoom steps (ms per 20 steps)");
    for (int zoom : {1, -2}) {
        const bench::Seconds a =
            bench::Time([&] { ours.Zoom(zoom); }, [&] { ours.ZoomSteps(); });
        const bench::Seconds b =
            bench::Time([&] { peer.Zoom(zoom); }, [&] { peer.ZoomSteps(); });
        char what[64];
        std::snprintf(what, sizeof(what), "20 zoom steps from %d", zoom);
        bench::PrintRow(what, "QGraphicsView setTransform", a.wall, b.wall);
    }
    ours.Close();
    return 0;
}
