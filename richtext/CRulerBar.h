#pragma once
// The ruler above the rich-text view: the page between its margins with ticks and numbers in the
// chosen unit, the default tab stops, and markers for the first-line, left and right indents
// and up to 32 tab stops of the selected paragraphs. Dragging a marker changes the selection's
// paragraphs; a click on the scale makes a tab, and a tab dragged off the ruler goes. Positions
// are twips from the left margin; ruler and text share one scale (15 twips a pixel).

#include "platform/pack/CBCGPControlBar.h"
#include "richtext/EditorOptions.h"
#include "platform/rtfcodec/RichEditFormats.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <array>

class QFrame;
class QTextEdit;

class CRulerBar : public CBCGPControlBar
{
public:
    // One marker: where it is, where it is drawn, how far it may go.
    struct Item
    {
        int pos = 0;      // twips
        int top = 0;      // pixels, drawing coordinates
        int width = 9;
        int height = 8;
        int align = 6;    // 0 left, 2 right, 6 centre
        int min = 0;
        int max = 0;
        QRect Rect() const;
        bool HitTest(const QPoint& p) const { return Rect().contains(p); }
    };

    explicit CRulerBar(bool bBevel = true);
    ~CRulerBar() override;

    // Reads the page (twips) and its margins, the unit option, the selection's indents and tabs
    // of the text and where the text starts; nothing while a marker is dragged.
    void UpdateFromText(QTextEdit* edit, const QSize& paper, const QRect& margins);
    // Colours follow the look.
    void RefreshColors();

    // The markers as they stand (twips from the left margin); tabs without the empty slots.
    int GetFirstIndent() const { return m_first.pos; }
    int GetLeftIndent() const { return m_leftBox.pos; }
    int GetRightIndent() const { return m_right.pos; }
    QList<int> GetTabs() const;
    // The x of a position on the ruler's widget, and the widget's y of the scale's middle.
    int XOfTwips(int twips) const;
    static constexpr int kScaleY = 12;
    QWidget* GetCanvas() const { return m_pCanvas; }
    bool IsUnitKnown() const { return m_unit.m_nTPU != 0; }
    // Where a marker is drawn on the canvas: 0 first line, 1 left box, 2 left triangle, 3 right.
    QRect MarkerRect(int marker) const;

    // The canvas's mouse (its coordinates).
    void OnLButtonDown(const QPoint& point);
    void OnMouseMove(const QPoint& point);
    void OnLButtonUp(const QPoint& point);
    void Paint(QWidget* canvas);

protected:
    int OnCreate() override;

private:
    enum class Hit { None, LeftBox, LeftTriangle, First, Right, Tab };
    QPoint toDrawing(const QPoint& canvas) const;
    int snapped(int x) const;
    bool onRuler(const QPoint& canvas) const;
    void track(int pos);
    void setRanges();
    void applyToView();
    void showFocusLine(bool show);
    int textWidth() const { return m_paper.width() - m_margins.left() - m_margins.right(); }
    int paperRight() const { return m_paper.width() - m_margins.left(); }

    bool m_bBevel;
    MeasureUnit m_unit{};
    QSize m_paper;
    QRect m_margins; // left, top, right, bottom in twips
    int m_nLeftOffset = 0;
    int m_nScroll = 0;
    Item m_leftBox;      // moves the first-line indent with it
    Item m_leftTriangle; // the left indent alone
    Item m_first;
    Item m_right;
    std::array<Item, MAX_TAB_STOPS> m_tabs{};
    Hit m_hit = Hit::None;
    int m_nTab = -1;
    QPointer<QTextEdit> m_pEdit;
    QPointer<QFrame> m_pFocusLine;
    QWidget* m_pCanvas = nullptr;
};
