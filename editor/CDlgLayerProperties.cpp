/*
 * Shows the current layer of a document in a property grid and writes each edit back to it at
 * once. Fill reads the layer into properties; when one changes, OnPropertyChanged finds the layer
 * field by the property's name. The alpha value is edited with an in-place slider, whose movements
 * go through CSliderProp::OnUpdateValue into the same path. Closing the dialog in either way ends
 * a running edit first, and nothing is rolled back.
 */
#include "editor/CDlgLayerProperties.h"

#include "canvas/FCObjLayer.h"
#include "editor/CPainterDoc.h"
#include "editor/Ids.h"
#include "editor/LayerTypeName.h"
#include "platform/framework/DialogKit.h"

#include <QFrame>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace editor_ids;

namespace {

constexpr int kAlphaMax = 100;
constexpr int kHeightSpinMax = 1000;
constexpr int kGridWidth = 300;
constexpr int kGridHeight = 320;

CBCGPProp* Flag(const char* name, int value, const char* descr)
{
    return new CBCGPProp(QString::fromLatin1(name), COleVariant(value != 0),
                         QString::fromLatin1(descr));
}

} // namespace

// --- the grid
// --------------------------------------------------------------------------------------

void CLayerPropList::SetDocument(CPainterDoc* pDoc)
{
    // Stored before Fill, which takes the layer from this pointer; with none, Fill only empties
    // the grid.
    m_pDoc = pDoc;
    Fill();
}

void CLayerPropList::Fill()
{
    // The old properties go first, so a grid whose document has no current layer ends up empty
    // instead of showing the previous layer's values.
    RemoveAll();
    FCObjLayer* layer = m_pDoc ? m_pDoc->GetCanvas().GetCurrentLayer() : nullptr;
    if (!layer)
        return;
    auto* general = new CBCGPProp(QStringLiteral("General"));
    // The names given here are also keys: OnPropertyChanged compares against them, so a renamed
    // property must be renamed there too or its edits change nothing.
    general->AddSubItem(new CBCGPProp(QStringLiteral("Name"),
                                      COleVariant(QString::fromStdString(layer->Name)), QString()));
    auto* type = new CBCGPProp(QStringLiteral("Type"), COleVariant(GetLayerTypeName(*layer)),
                               QStringLiteral("Specifies object type"));
    // Derived from the layer's class and not a field of it, so there is nothing an edit could
    // write to.
    type->Enable(FALSE);
    general->AddSubItem(type);
    general->AddSubItem(
        Flag("Visible", layer->Visible, "Specifies whether or not the layer is visible"));
    general->AddSubItem(
        Flag("Limited", layer->Limited, "Specifies whether or not the layer is Limited"));
    general->AddSubItem(
        Flag("Locked", layer->Locked, "Specifies whether or not the layer is Locked"));
    general->AddSubItem(new CSliderProp(QStringLiteral("Alpha"), layer->Alpha, QString()));
    AddProperty(general);

    const POINT at = layer->GetGraphObjPos();
    // The TRUE makes the group a value list, whose own row shows the values of its sub-items
    // together.
    auto* position = new CBCGPProp(QStringLiteral("Position"), 0, TRUE);
    position->AddSubItem(new CBCGPProp(QStringLiteral("X"), COleVariant(int(at.x)),
                                       QStringLiteral("Specifies the layer's position X")));
    position->AddSubItem(new CBCGPProp(QStringLiteral("Y"), COleVariant(int(at.y)),
                                       QStringLiteral("Specifies the layer's position Y")));
    AddProperty(position);

    auto* size = new CBCGPProp(QStringLiteral("Size"), 0, TRUE);
    size->Enable(FALSE);
    auto* width = new CBCGPProp(QStringLiteral("Width"), COleVariant(layer->Width(), VT_INT),
                                QStringLiteral("Specifies the layer's width"));
    width->Enable(FALSE);
    width->EnableSpinControl(TRUE, 0, 0);
    size->AddSubItem(width);
    auto* height = new CBCGPProp(QStringLiteral("Height"), COleVariant(layer->Height(), VT_INT),
                                 QStringLiteral("Specifies the layer's height"));
    height->EnableSpinControl(TRUE, 0, kHeightSpinMax);
    height->Enable(FALSE);
    size->AddSubItem(height);
    AddProperty(size);
}

void CLayerPropList::OnPropertyChanged(CBCGPProp* pProp)
{
    if (!m_pDoc)
        return;
    // Called before any field is written, so that the undo step holds the layer as it was before
    // the edit.
    m_pDoc->SaveLayerProperties();
    FCObjLayer* layer = m_pDoc->GetCanvas().GetCurrentLayer();
    if (!layer)
        return;
    const QString name = pProp->GetName();
    const COleVariant& value = pProp->GetValue();
    // Read before the change because X and Y are set as a pair: typing 30 for X on a layer at (10,
    // 20) moves it to (30, 20).
    const POINT at = layer->GetGraphObjPos();
    if (name == "Name")
        layer->Name = value.ToString().toStdString();
    else if (name == "Visible")
        layer->Visible = value.ToBool() ? 1 : 0;
    else if (name == "Limited")
        layer->Limited = value.ToBool() ? 1 : 0;
    else if (name == "Locked")
        layer->Locked = value.ToBool() ? 1 : 0;
    else if (name == "Alpha")
        layer->Alpha = value.ToInt();
    else if (name == "X")
        layer->SetGraphObjPos(value.ToInt(), at.y);
    else if (name == "Y")
        layer->SetGraphObjPos(at.x, value.ToInt());
    // Sent even when the name matched no branch above, so both hints follow every change the grid
    // reports while there is a current layer.
    m_pDoc->UpdateAllViews(nullptr, HINT_CANVAS_CHANGED);
    m_pDoc->UpdateAllViews(nullptr, HINT_LAYER_CHANGED);
}

// --- the opacity slider
// ----------------------------------------------------------------------------

CSliderProp::CSliderProp(const QString& strName, long nValue, const QString& lpszDescr,
                         DWORD_PTR dwData)
    : CBCGPProp(strName, COleVariant(nValue, VT_I4), lpszDescr, dwData)
{
}

QWidget* CSliderProp::CreateInPlaceEdit(const QRect& rectEdit, BOOL& bDefaultFormat)
{
    CBCGPPropList* grid = GetPropList();
    auto* slider = new CPropSliderCtrl(this, grid->GetBkColor(), grid->GetTree()->viewport());
    QRect r = rectEdit;
    // Moves only the left edge, leaving room before the slider: a cell 20 high starting at x = 100
    // gives a slider starting at 125, with its right edge unchanged.
    r.setLeft(r.left() + r.height() + 5);
    slider->setGeometry(r);
    // The slider's signal is already connected by its constructor and it starts at 0, so setting a
    // value above 0 runs OnUpdateValue once.
    slider->setValue(GetValue().ToInt());
    slider->show();
    bDefaultFormat = TRUE;
    return slider;
}

BOOL CSliderProp::OnUpdateValue()
{
    // With no in-place editor open, or one that is not a slider, the cast gives null and the value
    // stays as it is.
    if (auto* slider = qobject_cast<QSlider*>(GetInPlaceWnd()))
        commitValue(COleVariant(slider->value()));
    return TRUE;
}

CPropSliderCtrl::CPropSliderCtrl(CSliderProp* pProp, const QColor& clrBack, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), m_pProp(pProp), m_clrBack(clrBack)
{
    setRange(0, kAlphaMax);
    QPalette back = palette();
    // Together with the automatic fill below, this paints over the cell under the slider, so the
    // grid's own text does not show through.
    back.setColor(QPalette::Window, m_clrBack);
    setPalette(back);
    setAutoFillBackground(true);
    // Every position the slider passes is a change of its own.
    QObject::connect(this, &QSlider::valueChanged, this, [this] {
        m_pProp->OnUpdateValue();
        // The grid draws the value itself, so its cell must be repainted to follow the slider
        // while it is being dragged.
        m_pProp->Redraw();
    });
}

// --- the dialog
// ------------------------------------------------------------------------------------

CDlgLayerProperties::CDlgLayerProperties(CWnd* pParent) : CBCGPDialog(IDD_LAYER_PROPERTIES, pParent)
{
}

BOOL CDlgLayerProperties::OnInitDialog()
{
    QWidget* dlg = GetSafeHwnd();
    dlg->setWindowTitle(QStringLiteral("Layer Properties"));
    kit::Build(this, {
        kit::Label("Properties:"),
        kit::Custom(IDC_LAYER_GRID_PLACE, [](QWidget* parent) -> QWidget* {
            auto* place = new QFrame(parent);
            place->setFrameShape(QFrame::Box);
            return place;
        }, "Properties").Hidden(),
        kit::Custom(0, [this](QWidget*) -> QWidget* {
            // The grid is created on the dialog itself, not on the parent handed to the factory,
            // and its window is then returned for the layout to place. The size in the rectangle
            // is its starting size.
            m_wndPropList.Create(0, QRect(0, 0, kGridWidth, kGridHeight), this, UINT(-1));
            return m_wndPropList.GetSafeHwnd();
        }, "Properties").Width(kGridWidth).Setup([](QWidget* grid) { grid->setMinimumHeight(kGridHeight); }),
        // Enter ends typing in the grid; it does not close the dialog, so OK is no default button.
        kit::Buttons(kit::Ok | kit::NoDefault),
    });
    // The grid's window is made by the factory above, so its header and description area are set
    // up after the build.
    m_wndPropList.EnableHeaderCtrl(TRUE, QStringLiteral("Property"), QStringLiteral("Value"));
    m_wndPropList.EnableDescriptionArea();
    m_wndPropList.SetVSDotNetLook(FALSE);
    m_wndPropList.MarkModifiedProperties();
    return CBCGPDialog::OnInitDialog();
}

void CDlgLayerProperties::OnOK()
{
    // A value still being typed counts as entered.
    m_wndPropList.EndEditItem();
    CBCGPDialog::OnOK();
}

void CDlgLayerProperties::OnCancel()
{
    // Cancelling finishes a pending edit just as OK does; edits made earlier are already in the
    // layer and can be taken back with undo only.
    m_wndPropList.EndEditItem();
    CBCGPDialog::OnCancel();
}

void CDlgLayerProperties::OnDestroy()
{
    // The in-place editors die with the window: nothing may reach them afterwards.
    m_wndPropList.EndEditItem();
    CBCGPDialog::OnDestroy();
}
