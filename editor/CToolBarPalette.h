#pragma once
// A tool bar laid out as a grid of nine columns with an information area under the last row:
// the editor's tool palette. Its buttons are the tool bar's commands, bound to the frame.

#include "platform/pack/CBCGPToolBar.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

class QToolButton;

class CToolBarPalette : public CBCGPToolBar
{
public:
    explicit CToolBarPalette(QWidget* parent = nullptr);

    // Loads the buttons of the resource and lays them out as the grid.
    BOOL LoadToolBar(UINT nResId, UINT nImagesId = 0) override;

    // Width: the columns' cells and 10 pixels; height: the rows the buttons wrap into and 10
    // pixels.
    QSize CalcSize() const;
    // Places each button in its cell, from 5 pixels inside the top-left, and finds the
    // information area under the last row (empty when one more row would not fit).
    void AdjustLocations();

    int GetColumns() const { return m_nColumns; }
    // A palette in a narrow bar wraps its buttons into fewer columns (at least one).
    void SetColumns(int nColumns);
    int GetRows() const;
    QSize GetCellSize() const { return m_cell; }
    QRect GetInfoRect() const { return m_rcInfo; }
    QToolButton* GetPaletteButton(UINT nID) const;
    // Across the top of a docking bar's client of that width, as many buttons on a row as fit;
    // gives the height taken.
    int PlaceAtTop(int nWidth);
    const QList<QToolButton*>& GetPaletteButtons() const { return m_buttons; }

    // One tool kind of a button's drop-down: the kind, its caption and its theme icon.
    struct KindChoice
    {
        int kind;
        QString text;
        QString icon;
    };
    // Gives the button of a command a drop-down of tool kinds beside its own command; choosing
    // one calls choose with its kind. False when the palette has no such button.
    bool SetKindMenu(UINT nID, const QList<KindChoice>& kinds, std::function<void(int)> choose);

    QSize sizeHint() const override { return CalcSize(); }
    QSize minimumSizeHint() const override { return CalcSize(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_nColumns = 9;
    QSize m_cell{28, 28};
    QRect m_rcInfo;
    QList<QToolButton*> m_buttons;
};
