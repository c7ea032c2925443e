// A paint-brush stroke on a large picture with the Layer Manager bound to the document beside
// the same stroke with it closed: the manager's row follows every dab (its thumbnail is made
// again on the thread pool, gathered by a short timer), which must not slow the stroke a person
// draws.
//
// The document: one 4000 x 3000 layer, in a 1600 x 900 view at 1:1. A stroke is a press, 200
// moves of 8 pixels (two dab steps of the 32-pixel tip: one dab each) and a release, the
// program's events run after every move as its event loop would; between strokes the stroke is
// undone and the list's pending thumbnails are let finish (not timed). The two kinds of stroke
// take turns, nine of each after a warm-up; the medians of their wall times are compared. Needs
// an X server on $DISPLAY (or QT_QPA_PLATFORM=offscreen).
// Target: the bound stroke takes at most 1.1 times the closed one.

#include "bench/BenchSupport.h"
#include "bench/EditorBench.h"
#include "canvas/FCObjCanvas.h"
#include "drawing/DrawStyles.h"
#include "editor/CLayerListCtrl.h"
#include "editor/CPainterDoc.h"
#include "editor/CPainterView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <vector>

namespace {

constexpr int kCanvasW = 4000, kCanvasH = 3000;
constexpr int kViewW = 1600, kViewH = 900;
constexpr int kMoves = 200;
constexpr int kTip = 32;
constexpr int kRounds = 9;

// The view tells its list (none: the Layer Manager is closed) of every dab, as the frame's
// docked list is told.
class BenchView : public CPainterView
{
public:
    CLayerListCtrl* list = nullptr;
    CLayerListCtrl* GetBoundLayerList() override { return list; }
};

// A soft round tip: white in the middle fading to black at its edge (brightness is the dab's
// alpha).
QString WriteTip()
{
    QImage tip(kTip, kTip, QImage::Format_RGB32);
    tip.fill(Qt::black);
    QPainter p(&tip);
    QRadialGradient g(kTip / 2.0, kTip / 2.0, kTip / 2.0);
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, Qt::black);
    p.fillRect(tip.rect(), g);
    p.end();
    const QString path = QDir::temp().filePath("quorvex-bench-brush-tip.png");
    tip.save(path, "PNG");
    return path;
}

void RunEvents()
{
    QApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    bench::BenchDoc doc;
    QImage picture(kCanvasW, kCanvasH, QImage::Format_ARGB32);
    bench::PaintPhotoLike(kCanvasW, kCanvasH, 4, 7, [&](int y) { return picture.scanLine(y); });
    FCObjImage base;
    if (!base.FromQImage(picture, 32) || doc.SetDocumentImage(&base) == 0) {
        std::fprintf(stderr, "the document could not be built\n");
        return 1;
    }
    BenchView* view = bench::ShowView<BenchView>(doc, kViewW, kViewH);
    if (!view) {
        std::fprintf(stderr, "the view could not be made\n");
        return 1;
    }
    doc.GetCanvas().SetZoomScale(1);
    view->SetZoom(1);
    RunEvents();

    // The Layer Manager's list beside the view, showing the document.
    CLayerListCtrl list;
    list.setGeometry(kViewW + 10, 0, 300, 600);
    list.show();

    PaintBrushProperties& brush = GetToolSettings().PaintBrush;
    brush.m_strExternalFile = WriteTip();
    brush.UseImageSize = 1;
    view->SelectTool(33);

    auto stroke = [&] {
        POINT at{100, 100};
        view->OnLButtonDown(MK_LBUTTON, at);
        for (int i = 0; i < kMoves; ++i) {
            at.x += 8;
            at.y += (i % 40 < 20) ? 2 : -2;
            view->OnMouseMove(MK_LBUTTON, at);
            RunEvents();
        }
        view->OnLButtonUp(0, at);
        RunEvents();
    };
    auto reset = [&] {
        while (doc.GetCanvas().GetUndoCount() > 0)
            doc.Undo();
        QElapsedTimer waited;
        waited.start();
        while (view->list && view->list->GetModel()->ThumbnailsPending() && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        RunEvents();
    };
    auto bind = [&](CLayerListCtrl* bound) {
        view->list = bound;
        list.SetDocument(bound ? &doc : nullptr);
        RunEvents();
    };

    std::printf("paint-brush stroke of %d dabs (%d px tip) on a %dx%d layer, %dx%d view at 1:1\n",
                kMoves, kTip, kCanvasW, kCanvasH, kViewW, kViewH);
    // The two take turns, so that a change of the machine's load falls on both alike.
    std::vector<double> closedRuns, boundRuns;
    for (int i = -1; i < kRounds; ++i)
        for (CLayerListCtrl* bound : {static_cast<CLayerListCtrl*>(nullptr), &list}) {
            bind(bound);
            const bench::Seconds t = bench::Time(reset, stroke, 1);
            if (i >= 0)
                (bound ? boundRuns : closedRuns).push_back(t.wall);
        }
    const bench::Seconds closed{bench::Median(closedRuns), 0};
    const bench::Seconds bound{bench::Median(boundRuns), 0};
    view->list = nullptr;
    list.SetDocument(nullptr);
    bench::PrintTargetHeader();
    bench::PrintTargetRow("stroke, manager bound", bound.wall, "manager closed", closed.wall,
                          bound.wall <= closed.wall * 1.1 ? "<= 1.1x: met" : "<= 1.1x: MISSED");
    std::printf("bound / closed: %.2fx\n", bound.wall / closed.wall);
    view->DestroyWindow();
    return 0;
}
