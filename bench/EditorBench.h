#pragma once
// What the editor's benchmarks share: a document the bench owns and a view of it on the screen.

#include "editor/CPainterDoc.h"
#include "editor/CPainterView.h"

#include <QApplication>
#include <QWidget>

namespace bench {

// A document the bench owns (not deleted with its last view).
class BenchDoc : public CPainterDoc
{
public:
    BenchDoc() { m_bAutoDelete = FALSE; }
};

// A view of the document shown at the screen's top left, set up as a frame sets it up; null when
// it cannot be made.
template <class View = CPainterView>
View* ShowView(CPainterDoc& doc, int width, int height)
{
    auto* view = new View;
    CCreateContext ctx;
    ctx.m_pCurrentDoc = &doc;
    if (!view->Create(nullptr, &ctx))
        return nullptr;
    QWidget* w = view->GetSafeHwnd();
    w->setGeometry(0, 0, width, height);
    w->show();
    QApplication::processEvents();
    view->OnInitialUpdate();
    QApplication::processEvents();
    return view;
}

} // namespace bench
