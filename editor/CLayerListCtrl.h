#pragma once
// The Layer Manager's list: one row per layer of the bound document's canvas, in the canvas's
// order (row 0 is the first layer of the list), with a thumbnail and the name, then the
// Visible, Limited and Locked flags. The list listens to the canvas, so every layer added,
// changed, reordered or removed by any command shows at once. A click makes the row's layer the
// current one; a double click on a flag toggles it as an undoable step, on the name opens the
// layer properties. Hovering a row shows its properties with a larger thumbnail.
//
// Thumbnails belong to their layer, not to a row number: they are made on a worker from a
// small sample of the layer, at most one job per layer at a time, and changes that come while
// one runs (a brush stroke's dabs) are gathered into the next.

#include "canvas/FCObjCanvas.h"
#include "platform/base/WinTypes.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QTimer>
#include <QTreeView>

#include <vector>

class CPainterDoc;
class FCObjLayer;

class LayerListModel : public QAbstractTableModel
{
public:
    enum Column
    {
        NameColumn = 0,
        VisibleColumn,
        LimitedColumn,
        LockedColumn,
        ColumnCount
    };
    static constexpr int kThumbSize = 48;
    static constexpr int kTipThumbSize = 96;

    explicit LayerListModel(QObject* parent = nullptr);
    ~LayerListModel() override;

    // The canvas whose layers the rows show; null empties the list.
    void SetCanvas(FCObjCanvas* canvas);
    FCObjCanvas* Canvas() const { return m_pCanvas; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    FCObjLayer* LayerAt(int row) const;
    int RowOf(const void* layer) const;
    // The row's thumbnail; null until its first job has finished.
    QImage Thumbnail(int row) const;
    // True while a thumbnail waits to be made or is being made.
    bool ThumbnailsPending() const { return !m_dirty.isEmpty() || !m_running.isEmpty(); }

    // Rows follow the canvas: a layer was added, changed (its row and thumbnail), is about to be
    // removed, or everything is read again.
    void AddLayerRow(FCObjLayer* layer);
    void UpdateLayerRow(const FCObjLayer* layer);
    // Only the layer's pixels changed (a brush dab): its thumbnail alone is made again.
    void LayerPixelsChanged(const FCObjLayer* layer);
    void RemoveLayerRow(const FCObjLayer* layer);
    void Rebuild();
    // The texts of every row again (flags changed without a canvas notice).
    void RefreshTexts();

private:
    void MarkDirty(const FCObjLayer* layer);
    void StartJobs();
    void TakeThumbnail(const FCObjLayer* layer, quint64 generation, const QImage& thumb);

    FCObjCanvas* m_pCanvas = nullptr;
    std::vector<FCObjLayer*> m_rows;
    QHash<const FCObjLayer*, QImage> m_thumbs;
    // The newest request of each layer; a result of an older one is dropped.
    QHash<const FCObjLayer*, quint64> m_generation;
    QSet<const FCObjLayer*> m_dirty;
    QSet<const FCObjLayer*> m_running;
    QTimer m_gather;
    quint64 m_nextGeneration = 1;
};

class CLayerListCtrl : public QTreeView, public IQuorvexNotificaton
{
public:
    explicit CLayerListCtrl(QWidget* parent = nullptr);
    ~CLayerListCtrl() override;

    // Binds the list to a document (null unbinds); the same document again changes nothing.
    void SetDocument(CPainterDoc* pDoc);
    CPainterDoc* GetDocument() const { return m_pDoc; }
    LayerListModel* GetModel() const { return m_pModel; }

    void Notify(int nEvent, const void* pObject, int nExtra) override
    {
        OnLayerNotify(nEvent, pObject, nExtra);
    }
    // 0 adds the layer's row, 1 updates it, 3 removes it, anything else reads the canvas again;
    // without a document the list is emptied.
    void OnLayerNotify(int nType, const void* pLayer, int nExtra);
    // Reads every layer of the canvas and selects the current one.
    BOOL RefreshLayers();
    // Makes the row's layer the document's current layer.
    virtual void SelectLayerAt(int nRow);
    // The tooltip's text for the layer at canvas index nRow, and its larger thumbnail.
    virtual QString GetLayerTip(int nRow, int nColumn, QImage* pThumb) const;
    // Selects the row of the canvas's current layer (without telling the document).
    void SelectCurrentRow();

    // Background colours of the rows (COLORREF).
    static constexpr COLORREF kUnboundColor = 0xCCCCCC;     // RGB(204, 204, 204)
    static constexpr COLORREF kObjectLayerColor = 0xFEEEC4; // RGB(196, 238, 254)
    static constexpr COLORREF kImageLayerColor = 0xF9F1FD;  // RGB(253, 241, 249)

protected:
    bool viewportEvent(QEvent* event) override;

private:
    void OnDoubleClick(const QModelIndex& index);
    // Turns the row's flag over as one undo step (Visible, Limited or Locked): a click on its
    // check box, or anywhere in its cell.
    void ToggleFlag(int row, int column);
    void OnSelectionChanged();

    CPainterDoc* m_pDoc = nullptr;
    LayerListModel* m_pModel = nullptr;
    bool m_bSelecting = false;
};
