/*
 * Shows a layer's fields as named rows and writes edits back to the layer. Fill builds the rows
 * from a Layer and keeps a pointer to it, and OnPropertyChanged uses the changed row's name to
 * pick the field to write. Fill therefore has to run before a named field can change, and the
 * names in both methods must agree. GridRows reads the text back from the tree widget rather than
 * from the properties.
 */
#pragma once
// The image editor's layer property grid as its dialog builds it: three groups (General,
// Position, a disabled Size), an opacity slider that tells every step, and every change applied
// to the layer and counted. The pack's tests and its demo frame both show it.

#include "platform/pack/CBCGPPropList.h"

#include <QSlider>
#include <QString>
#include <QStringList>
#include <QTreeWidget>

namespace layergrid {

// The opacity slider of the layer grid, as its dialog makes it.
class SliderProp : public CBCGPProp
{
public:
    SliderProp(const QString& name, int value, const QString& descr)
        : CBCGPProp(name, COleVariant(value), descr)
    {
    }
    QWidget* CreateInPlaceEdit(const QRect& rect, BOOL& bDefaultFormat) override
    {
        auto* slider = new QSlider(Qt::Horizontal, GetPropList()->GetTree()->viewport());
        // The range comes before the value because a new QSlider ends at 99 and would clamp an
        // alpha of 100.
        slider->setRange(0, 100);
        slider->setValue(GetValue().ToInt());
        QRect r = rect;
        // Moves only the left edge, leaving a gap of the row's height plus 5 pixels: a row 20 high
        // starts the slider 25 pixels in, with its right edge unchanged.
        r.setLeft(r.left() + r.height() + 5);
        slider->setGeometry(r);
        // Connected after setValue, so loading the starting value commits nothing. The slider is
        // also the context object, so the connection ends with it; the lambda holds this property,
        // which must live as long as the slider.
        QObject::connect(slider, &QSlider::valueChanged, slider, [this] { OnUpdateValue(); });
        bDefaultFormat = TRUE;
        return slider;
    }
    BOOL OnUpdateValue() override
    {
        // With no in-place window, or one that is not a slider, the cast gives null and nothing is
        // committed.
        if (auto* slider = qobject_cast<QSlider*>(GetInPlaceWnd()))
            commitValue(COleVariant(slider->value()));
        return TRUE;
    }
};

struct Layer
{
    QString name = QStringLiteral("Layer 1");
    bool visible = true, limited = false, locked = false;
    int alpha = 100, x = 10, y = 20, width = 640, height = 480;
};

// The layer grid: filled from a layer, every change applied to it and counted.
class LayerGrid : public CBCGPPropList
{
public:
    void Fill(Layer* layer)
    {
        m_layer = layer;
        // Drops the rows of an earlier fill, so filling again does not double the groups.
        RemoveAll();
        auto* general = new CBCGPProp(QStringLiteral("General"));
        general->AddSubItem(
            new CBCGPProp(QStringLiteral("Name"), COleVariant(layer->name), QString()));
        auto* type =
            new CBCGPProp(QStringLiteral("Type"), COleVariant(QStringLiteral("Image Layer")),
                          QStringLiteral("Specifies object type"));
        type->Enable(FALSE);
        general->AddSubItem(type);
        general->AddSubItem(
            new CBCGPProp(QStringLiteral("Visible"), COleVariant(layer->visible),
                          QStringLiteral("Specifies whether or not the layer is visible")));
        general->AddSubItem(
            new CBCGPProp(QStringLiteral("Limited"), COleVariant(layer->limited),
                          QStringLiteral("Specifies whether or not the layer is Limited")));
        general->AddSubItem(
            new CBCGPProp(QStringLiteral("Locked"), COleVariant(layer->locked),
                          QStringLiteral("Specifies whether or not the layer is Locked")));
        general->AddSubItem(new SliderProp(QStringLiteral("Alpha"), layer->alpha, QString()));
        AddProperty(general);
        auto* position = new CBCGPProp(QStringLiteral("Position"), 0, TRUE);
        position->AddSubItem(new CBCGPProp(QStringLiteral("X"), COleVariant(layer->x),
                                           QStringLiteral("Specifies the layer's position X")));
        position->AddSubItem(new CBCGPProp(QStringLiteral("Y"), COleVariant(layer->y),
                                           QStringLiteral("Specifies the layer's position Y")));
        AddProperty(position);
        auto* size = new CBCGPProp(QStringLiteral("Size"), 0, TRUE);
        size->Enable(FALSE);
        auto* width = new CBCGPProp(QStringLiteral("Width"), COleVariant(layer->width, VT_INT),
                                    QStringLiteral("Specifies the layer's width"));
        width->Enable(FALSE);
        width->EnableSpinControl(TRUE, 0, 0);
        size->AddSubItem(width);
        auto* height = new CBCGPProp(QStringLiteral("Height"), COleVariant(layer->height, VT_INT),
                                     QStringLiteral("Specifies the layer's height"));
        height->EnableSpinControl(TRUE, 0, 1000);
        height->Enable(FALSE);
        size->AddSubItem(height);
        AddProperty(size);
    }
    void OnPropertyChanged(CBCGPProp* p) override
    {
        // Noted before the name is matched, so a row without a branch below, such as Type or
        // Width, is still recorded while the layer stays as it was.
        notices << p->GetName();
        const QString n = p->GetName();
        if (n == "Name")
            m_layer->name = p->GetValue().ToString();
        else if (n == "Visible")
            m_layer->visible = p->GetValue().ToBool();
        else if (n == "Limited")
            m_layer->limited = p->GetValue().ToBool();
        else if (n == "Locked")
            m_layer->locked = p->GetValue().ToBool();
        else if (n == "Alpha")
            m_layer->alpha = p->GetValue().ToInt();
        else if (n == "X")
            m_layer->x = p->GetValue().ToInt();
        else if (n == "Y")
            m_layer->y = p->GetValue().ToInt();
    }
    // One entry per notification, in order and with repeats; Fill does not clear it.
    QStringList notices;
    // Not owned: the layer must outlive its use here, until another Fill replaces it.
    Layer* m_layer = nullptr;
};

// The grid's rows as shown: "name=value", children indented.
inline QStringList GridRows(const CBCGPPropList& grid)
{
    QStringList rows;
    QTreeWidget* tree = grid.GetTree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* g = tree->topLevelItem(i);
        rows << g->text(0) + "=" + g->text(1);
        // Goes one level below the groups; a child showing X and 10 becomes "  X=10", right after
        // its group's row.
        for (int j = 0; j < g->childCount(); ++j)
            rows << "  " + g->child(j)->text(0) + "=" + g->child(j)->text(1);
    }
    return rows;
}

} // namespace layergrid
