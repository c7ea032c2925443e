#pragma once
// "Layer Properties": the current layer of an editor document in a property grid. Every edit is
// applied to the layer at once as its own undo step (dragging the opacity slider makes one per
// position it passes); OK closes the dialog, and closing it otherwise keeps the edits made.

#include "platform/framework/CDialog.h"
#include "platform/pack/CBCGPDialog.h"
#include "platform/pack/CBCGPPropList.h"

#include <QColor>
#include <QSlider>

class CPainterDoc;

// The layer grid: name, kind, the three flags and the opacity, the position, and the size shown
// only.
class CLayerPropList : public CBCGPPropList
{
public:
    // Binds the document (not owned; none unbinds) and fills the grid from its current layer;
    // without one the grid stays empty.
    void SetDocument(CPainterDoc* pDoc);
    CPainterDoc* GetDocument() const { return m_pDoc; }
    void OnPropertyChanged(CBCGPProp* pProp) override;

private:
    void Fill();

    CPainterDoc* m_pDoc = nullptr;
};

// An integer property edited with a slider of 0..100.
class CSliderProp : public CBCGPProp
{
public:
    CSliderProp(const QString& strName, long nValue, const QString& lpszDescr = {},
                DWORD_PTR dwData = 0);
    QWidget* CreateInPlaceEdit(const QRect& rectEdit, BOOL& bDefaultFormat) override;
    // Takes the slider's position; a new value tells the grid.
    BOOL OnUpdateValue() override;
};

// The in-place slider of a CSliderProp, on the grid's background colour.
class CPropSliderCtrl : public QSlider
{
public:
    CPropSliderCtrl(CSliderProp* pProp, const QColor& clrBack, QWidget* parent);

private:
    CSliderProp* m_pProp;
    QColor m_clrBack;
};

class CDlgLayerProperties : public CBCGPDialog
{
public:
    explicit CDlgLayerProperties(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    CLayerPropList m_wndPropList;

protected:
    void OnDestroy() override;
};
