#pragma once
// A range of the editor's text as other programs get it: its size and its picture, laid out the
// way the view wraps its text.

#include <QImage>
#include <QSize>

class CWordPadDoc;
class CWordPadView;
class QPainter;
class QTextDocument;

class CEmbeddedItem
{
public:
    // The characters from first up to last (-1: to the end of the text).
    CEmbeddedItem(CWordPadDoc* pDoc, int first = 0, int last = -1);

    // The document's first view; null without one.
    CWordPadView* GetView() const;
    // The range's size in hundredths of a millimetre; false without a view.
    bool OnGetExtent(QSize& size) const { return DrawRange(nullptr, size); }
    // Draws the range from the painter's origin, at 96 pixels an inch; false without a view.
    bool OnDraw(QPainter& painter, QSize& size) const { return DrawRange(&painter, size); }
    // The range drawn on white at its size (96 pixels an inch); null without a view.
    QImage Picture() const;

private:
    // Measures the range (width by the view's word wrap, height as laid out, 5760 x 241 twips
    // when it holds nothing, three pixels more below) and draws it when a painter is given.
    bool DrawRange(QPainter* painter, QSize& size) const;
    // The range alone in a document of its own, without margins.
    void RangeDocument(QTextDocument& part) const;
    // The width of the range's longest line (pixels), laid out without wrapping.
    double UsedWidth() const;

    CWordPadDoc* m_pDoc;
    int m_nFirst;
    int m_nLast;
};
