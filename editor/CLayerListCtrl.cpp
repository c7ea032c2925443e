/*
 * Shows a canvas's layers as rows with a thumbnail, a name and three check marks, and keeps them
 * in step with the document. The control listens to the canvas and turns its notices into row
 * changes in the model. The model gathers changed layers, samples their pixels on the
 * user-interface thread, scales them in the thread pool and takes the pictures back by a queued
 * call. Clicks run the other way, through SelectLayerAt to the document. Layer pointers are the
 * keys of the model's tables, so a layer's row must be removed before its address is used by
 * another layer.
 */
#include "editor/CLayerListCtrl.h"

#include "canvas/FCCmdLayer.h"
#include "canvas/FCObjLayer.h"
#include "canvas/FCObjVectorLayer.h"
#include "drawing/ObjectRenderer.h"
#include "editor/CPainterDoc.h"
#include "editor/Ids.h"
#include "editor/LayerTypeName.h"
#include "resources/StringTable.h"

#include <QBuffer>
#include <QColor>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QThreadPool>
#include <QToolTip>

#include <algorithm>
#include <memory>

namespace {

using editor_ids::HINT_CANVAS_CHANGED;

constexpr UINT IDS_LAYER_TIP = 1914;
// Changes that come within this time are made into one thumbnail.
constexpr int kGatherMs = 60;
// The sample a thumbnail is made from: large enough for the tooltip's picture.
constexpr int kSampleSize = 2 * LayerListModel::kTipThumbSize;
constexpr int kColumnWidths[LayerListModel::ColumnCount] = {100, 40, 40, 40};

const char* FlagText(int flag)
{
    return flag ? "TRUE" : "FALSE";
}

QColor ColorOf(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A copy of the layer's pixels taken on the user-interface thread, nearest pixel, at most
// kSampleSize on its longer side: the worker never reads a layer a command may be changing.
std::unique_ptr<FCObjImage> SampleLayer(const FCObjImage& layer)
{
    if (!layer.IsValidImage() || layer.Width() <= 0 || layer.Height() <= 0)
        return nullptr;
    // The smaller ratio fits both sides and the 1.0 keeps small layers from being enlarged. If
    // kSampleSize were 200, a 4000 x 2 layer would get scale 0.05: width 200, and a height of 0.1
    // cut to 0, which the lower bound raises to 1.
    const double scale =
        std::min({double(kSampleSize) / layer.Width(), double(kSampleSize) / layer.Height(), 1.0});
    const int w = std::max(1, int(layer.Width() * scale));
    const int h = std::max(1, int(layer.Height() * scale));
    auto sample = std::make_unique<FCObjImage>();
    // A picture whose pixels are not decoded yet is sampled from its reduced copy.
    const std::shared_ptr<const FCObjImage> reduced = layer.DeferredReduced();
    const FCObjImage& from = reduced ? *reduced : layer;
    // Other depths go through a QImage, which brings them to the 32 bits the copy loop and the
    // thumbnails work with.
    if (from.ColorBits() != 32) {
        const QImage scaled = from.ToQImage().scaled(w, h);
        if (!sample->FromQImage(scaled, 32))
            return nullptr;
        return sample;
    }
    if (!sample->Create(w, h, 32))
        return nullptr;
    for (int y = 0; y < h; ++y) {
        // Spreads the target rows over the source: 10 source rows into 4 give rows 0, 2, 5 and 7.
        // As y stays below h, the result stays below the source height, and the 64-bit product
        // cannot overflow.
        const int sy = int(qint64(y) * from.Height() / h);
        BYTE* out = sample->GetBits(0, y);
        for (int x = 0; x < w; ++x) {
            const int sx = int(qint64(x) * from.Width() / w);
            std::copy_n(from.GetBits(sx, sy), 4, out + 4 * x);
        }
    }
    return sample;
}

// Works on a sample alone, so it can run in a worker as well as in the tooltip code; a thumbnail
// that cannot be made comes back as a null image.
QImage ThumbnailOf(const FCObjImage& sample, bool bStretch, int size)
{
    std::unique_ptr<FCObjImage> thumb = CreateThumbnailBitmap(sample, bStretch, size, size);
    return thumb ? thumb->ToQImage() : QImage();
}

// The cells as usual, with grid lines between them.
class GridDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        // The painter is shared by all the cells, so the pen is put back. Drawing only the right
        // and bottom edges gives neighbouring cells one line between them, not two.
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        const QRect r = option.rect;
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->restore();
    }
};

QString LayerName(const FCObjLayer& layer)
{
    return QString::fromStdString(layer.Name);
}

} // namespace

// --- the model ---------------------------------------------------------------------------------

LayerListModel::LayerListModel(QObject* parent) : QAbstractTableModel(parent)
{
    m_gather.setSingleShot(true);
    m_gather.setInterval(kGatherMs);
    QObject::connect(&m_gather, &QTimer::timeout, this, [this] { StartJobs(); });
}

LayerListModel::~LayerListModel() = default;

// Passing the canvas already set is a full refresh, since the rows are read again in any case;
// null empties the list.
void LayerListModel::SetCanvas(FCObjCanvas* canvas)
{
    m_pCanvas = canvas;
    Rebuild();
}

int LayerListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int LayerListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

FCObjLayer* LayerListModel::LayerAt(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)] : nullptr;
}

// Compares addresses and never looks into the layer, so it can also be asked about one that is
// already gone. It gives -1 for a layer without a row.
int LayerListModel::RowOf(const void* layer) const
{
    const auto it = std::find(m_rows.begin(), m_rows.end(), layer);
    return it == m_rows.end() ? -1 : int(it - m_rows.begin());
}

// A null image means either that there is no such row or that its picture is not ready.
QImage LayerListModel::Thumbnail(int row) const
{
    const FCObjLayer* layer = LayerAt(row);
    return layer ? m_thumbs.value(layer) : QImage();
}

QVariant LayerListModel::data(const QModelIndex& index, int role) const
{
    const FCObjLayer* layer = index.isValid() ? LayerAt(index.row()) : nullptr;
    if (!layer)
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case NameColumn:
            return LayerName(*layer);
        default:
            return {};
        }
    case Qt::CheckStateRole:
        switch (column) {
        case VisibleColumn:
            return layer->Visible ? Qt::Checked : Qt::Unchecked;
        case LimitedColumn:
            return layer->Limited ? Qt::Checked : Qt::Unchecked;
        case LockedColumn:
            return layer->Locked ? Qt::Checked : Qt::Unchecked;
        default:
            return {};
        }
    case Qt::DecorationRole:
        if (column == NameColumn) {
            // A row whose picture is still being made keeps its place with an empty one.
            QImage thumb = m_thumbs.value(layer);
            if (thumb.isNull()) {
                thumb = QImage(kThumbSize, kThumbSize, QImage::Format_RGB32);
                thumb.fill(kThumbnailBackground);
            }
            return thumb;
        }
        return {};
    case Qt::BackgroundRole: {
        const auto* vector = dynamic_cast<const FCObjVectorLayer*>(layer);
        // A vector layer counts as an object layer only while it holds an object; an empty one
        // gets the colour of an image layer.
        const bool object = vector && vector->GetObject();
        return ColorOf(object ? CLayerListCtrl::kObjectLayerColor
                              : CLayerListCtrl::kImageLayerColor);
    }
    case Qt::ForegroundRole:
        // The rows keep their light colours in every look: the text stays dark on them.
        return QColor(Qt::black);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant LayerListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    static const char* const kHeaders[ColumnCount] = {"Name", "Visible", "Limited", "Locked"};
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(kHeaders[section]);
    if (role == Qt::ToolTipRole)
        return QStringLiteral("<b>%1</b> - column %2").arg(kHeaders[section]).arg(section);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

void LayerListModel::AddLayerRow(FCObjLayer* layer)
{
    // A layer that is already listed is left alone, so a repeated notice cannot make a second row.
    if (!layer || !m_pCanvas || RowOf(layer) >= 0)
        return;
    const int index = m_pCanvas->FindLayer(layer);
    // The row follows the layer's place in the canvas, limited to the end of the list: place 5
    // with only 3 rows listed gives row 3. A layer the canvas does not know is appended.
    const int row = index < 0 ? int(m_rows.size()) : std::min(index, int(m_rows.size()));
    beginInsertRows({}, row, row);
    m_rows.insert(m_rows.begin() + row, layer);
    endInsertRows();
    MarkDirty(layer);
}

void LayerListModel::UpdateLayerRow(const FCObjLayer* layer)
{
    const int row = RowOf(layer);
    if (row < 0)
        return;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    MarkDirty(layer);
}

// Unlike UpdateLayerRow this sends no dataChanged now: name and flags are the same, and the row is
// repainted when the new thumbnail arrives.
void LayerListModel::LayerPixelsChanged(const FCObjLayer* layer)
{
    if (RowOf(layer) >= 0)
        MarkDirty(layer);
}

void LayerListModel::RemoveLayerRow(const FCObjLayer* layer)
{
    const int row = RowOf(layer);
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
    // The address may later belong to a new layer, which must not find the old picture. A job
    // still running keeps its mark in m_running until its result arrives, and that result is
    // dropped while the layer has no row.
    m_thumbs.remove(layer);
    m_dirty.remove(layer);
    m_generation.remove(layer);
}

void LayerListModel::Rebuild()
{
    beginResetModel();
    m_rows = m_pCanvas ? m_pCanvas->GetLayerOrder() : std::vector<FCObjLayer*>();
    endResetModel();
    // Layers still listed keep their pictures; the others' go.
    const QSet<const FCObjLayer*> listed(m_rows.begin(), m_rows.end());
    for (auto it = m_thumbs.begin(); it != m_thumbs.end();)
        it = listed.contains(it.key()) ? std::next(it) : m_thumbs.erase(it);
    for (auto it = m_generation.begin(); it != m_generation.end();)
        it = listed.contains(it.key()) ? std::next(it) : m_generation.erase(it);
    m_dirty.intersect(listed);
    // Every layer gets a new picture, while the pictures kept above go on showing until theirs is
    // ready.
    for (const FCObjLayer* layer : m_rows)
        MarkDirty(layer);
}

void LayerListModel::RefreshTexts()
{
    // With no rows the last index would be row -1, so nothing is sent. The thumbnails are not
    // marked, as a flag does not alter a layer's own pixels.
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, ColumnCount - 1));
}

void LayerListModel::MarkDirty(const FCObjLayer* layer)
{
    m_dirty.insert(layer);
    // The counter is shared by all layers and only grows, so a later change has a higher number
    // than every earlier one.
    m_generation[layer] = m_nextGeneration++;
    // A running timer is not restarted: the wait counts from the first change, so the picture also
    // follows a long series of changes instead of appearing only after it ends.
    if (!m_gather.isActive())
        m_gather.start();
}

void LayerListModel::StartJobs()
{
    // A copy, because the loop takes layers out of m_dirty as it goes.
    const QSet<const FCObjLayer*> dirty = m_dirty;
    for (const FCObjLayer* layer : dirty) {
        // A layer whose job runs waits for it: its change goes into the next one.
        if (m_running.contains(layer))
            continue;
        // Cleared before the pixels are read, so a change that comes afterwards marks the layer
        // again and gets a job of its own.
        m_dirty.remove(layer);
        if (RowOf(layer) < 0)
            continue;
        std::shared_ptr<FCObjImage> sample(SampleLayer(*layer));
        const quint64 generation = m_generation.value(layer);
        // Nothing to sample, as with an empty layer: a null picture is stored straight away, and
        // data() draws the blank placeholder for it.
        if (!sample) {
            TakeThumbnail(layer, generation, QImage());
            continue;
        }
        m_running.insert(layer);
        QPointer<LayerListModel> self(this);
        // The job scales its own sample and uses the layer pointer as a key only. The queued call
        // brings the result to the model's thread, where the tables are changed.
        QThreadPool::globalInstance()->start([self, layer, generation, sample] {
            const QImage thumb = ThumbnailOf(*sample, false, kThumbSize);
            if (self)
                QMetaObject::invokeMethod(
                    self.data(),
                    [self, layer, generation, thumb] {
                        if (self)
                            self->TakeThumbnail(layer, generation, thumb);
                    },
                    Qt::QueuedConnection);
        });
    }
}

void LayerListModel::TakeThumbnail(const FCObjLayer* layer, quint64 generation, const QImage& thumb)
{
    m_running.remove(layer);
    const int row = RowOf(layer);
    // A picture older than the latest change is still shown, since it is nearer to the layer than
    // the one before. With a job of generation 5 and a change numbered 6, 6 >= 5 lets it in, and
    // the next job replaces it.
    if (row >= 0 && m_generation.value(layer) >= generation) {
        m_thumbs.insert(layer, thumb);
        const QModelIndex cell = index(row, NameColumn);
        emit dataChanged(cell, cell, {Qt::DecorationRole});
    }
    // StartJobs passed over a layer whose job was running, and the timer may have run out since;
    // without this start, its later change would wait for some other layer to change.
    if (m_dirty.contains(layer) && !m_gather.isActive())
        m_gather.start();
}

// --- the list ----------------------------------------------------------------------------------

CLayerListCtrl::CLayerListCtrl(QWidget* parent) : QTreeView(parent)
{
    m_pModel = new LayerListModel(this);
    setModel(m_pModel);
    setObjectName(QStringLiteral("LayerList"));
    setAccessibleName(QStringLiteral("Layers"));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(LayerListModel::kThumbSize, LayerListModel::kThumbSize));
    setItemDelegate(new GridDelegate(this));
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    // The flag columns are as wide as their header needs, never narrower than their usual
    // width; the name takes the rest, elided only when the pane is narrow (its tip says it
    // whole).
    const QFontMetrics metrics = fontMetrics();
    for (int c = 0; c < LayerListModel::ColumnCount; ++c) {
        const QString heading = m_pModel->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // The 16 leaves room around the heading: one 30 pixels wide in a flag column gives max(40,
        // 46) = 46.
        setColumnWidth(c, std::max(kColumnWidths[c], metrics.horizontalAdvance(heading) + 16));
    }
    header()->setSectionResizeMode(LayerListModel::NameColumn, QHeaderView::Stretch);
    setTextElideMode(Qt::ElideMiddle);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && index.column() != LayerListModel::NameColumn)
            ToggleFlag(index.row(), index.column());
        else if (index.isValid())
            SelectLayerAt(index.row()); // the current row too: the click chooses it
    });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { OnDoubleClick(index); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { OnSelectionChanged(); });
    setEnabled(false);
}

CLayerListCtrl::~CLayerListCtrl()
{
    // Takes the list off the canvas's listeners, which would otherwise go on calling a destroyed
    // object. The document must therefore still exist here, or have been unset before.
    SetDocument(nullptr);
}

void CLayerListCtrl::SetDocument(CPainterDoc* pDoc)
{
    if (pDoc == m_pDoc)
        return;
    // The old canvas is left before the pointer changes; afterwards there would be no way to reach
    // it, and its notices would be taken for the new document's.
    if (m_pDoc)
        m_pDoc->GetCanvas().RemoveListener(this);
    m_pDoc = pDoc;
    if (m_pDoc)
        m_pDoc->GetCanvas().AddListener(this);
    QPalette pal = palette();
    // A fresh palette drops the colour set for the unbound state and returns to the inherited
    // look.
    if (m_pDoc)
        pal = QPalette();
    else
        pal.setColor(QPalette::Base, ColorOf(kUnboundColor));
    setPalette(pal);
    setEnabled(m_pDoc != nullptr);
    RefreshLayers();
}

BOOL CLayerListCtrl::RefreshLayers()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_pModel->SetCanvas(m_pDoc ? &m_pDoc->GetCanvas() : nullptr);
    // Resetting the model clears the view's selection, so the current layer's row has to be
    // selected again afterwards.
    SelectCurrentRow();
    QGuiApplication::restoreOverrideCursor();
    return TRUE;
}

void CLayerListCtrl::OnLayerNotify(int nType, const void* pLayer, int)
{
    // Without a document there is no canvas to compare with, so the rows are dropped instead of
    // being updated.
    if (!m_pDoc) {
        m_pModel->SetCanvas(nullptr);
        return;
    }
    auto* layer = static_cast<FCObjLayer*>(const_cast<void*>(pLayer));
    switch (nType) {
    case CANVAS_LAYER_ADDED:
        m_pModel->AddLayerRow(layer);
        break;
    case CANVAS_LAYER_CHANGED:
        m_pModel->UpdateLayerRow(layer);
        break;
    case CANVAS_LAYER_REMOVED:
        // The layer is looked up and removed by address alone, so its contents are not needed any
        // more at this point.
        m_pModel->RemoveLayerRow(layer);
        break;
    default:
        // A notice that does not name a single row's change rebuilds the whole list.
        RefreshLayers();
        break;
    }
    SelectCurrentRow();
    viewport()->update();
}

void CLayerListCtrl::SelectCurrentRow()
{
    const FCObjLayer* current = m_pDoc ? m_pDoc->GetCanvas().GetCurrentLayer() : nullptr;
    const int row = m_pModel->RowOf(current);
    // Selecting a row sends selectionChanged, which would come back as a choice by the user and
    // call ChooseLayer; the flag makes OnSelectionChanged ignore it.
    m_bSelecting = true;
    if (row < 0) {
        selectionModel()->clearSelection();
    } else {
        const QModelIndex cell = m_pModel->index(row, 0);
        selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect |
                                                    QItemSelectionModel::Rows);
        scrollTo(cell);
    }
    m_bSelecting = false;
}

void CLayerListCtrl::OnSelectionChanged()
{
    if (m_bSelecting)
        return;
    const QModelIndexList rows = selectionModel()->selectedRows();
    // An emptied selection changes nothing: the document keeps its current layer.
    if (!rows.isEmpty())
        SelectLayerAt(rows.first().row());
}

void CLayerListCtrl::SelectLayerAt(int nRow)
{
    FCObjLayer* layer = m_pModel->LayerAt(nRow);
    if (!m_pDoc || !layer)
        return;
    // The document wants the layer's place in the canvas, so it is looked up by the layer instead
    // of reusing the row; a layer no longer in the canvas is not chosen.
    const int index = m_pDoc->GetCanvas().FindLayer(layer);
    if (index >= 0)
        m_pDoc->ChooseLayer(index);
}

void CLayerListCtrl::OnDoubleClick(const QModelIndex& cell)
{
    FCObjLayer* layer = cell.isValid() ? m_pModel->LayerAt(cell.row()) : nullptr;
    // The name opens the layer's properties; the flags turn over on a click of their own.
    if (!m_pDoc || !layer || cell.column() != LayerListModel::NameColumn)
        return;
    SelectLayerAt(cell.row());
    m_pDoc->OnLayerProperties();
}

void CLayerListCtrl::ToggleFlag(int row, int column)
{
    FCObjLayer* layer = m_pModel->LayerAt(row);
    if (!m_pDoc || !layer)
        return;
    // A flag's toggle is a step of its own: undo puts the flag back, and the document is
    // changed.
    SelectLayerAt(row);
    // If the choice did not take, no undo step is saved and the flag stays as it was.
    if (m_pDoc->GetCanvas().GetCurrentLayer() != layer)
        return;
    // Must come before the flip, so that undo finds the old flag.
    m_pDoc->SaveLayerProperties();
    switch (column) {
    case LayerListModel::VisibleColumn:
        layer->Visible = !layer->Visible;
        m_pDoc->UpdateAllViews(nullptr, HINT_CANVAS_CHANGED);
        break;
    case LayerListModel::LimitedColumn:
        // Only effects and fills read it: the picture stays as it is.
        layer->Limited = !layer->Limited;
        break;
    case LayerListModel::LockedColumn:
        layer->Locked = !layer->Locked;
        m_pDoc->UpdateAllViews(nullptr, HINT_CANVAS_CHANGED);
        break;
    default:
        break;
    }
    // Repaints the check marks of all rows without asking for new thumbnails.
    m_pModel->RefreshTexts();
    viewport()->update();
}

QString CLayerListCtrl::GetLayerTip(int nRow, int, QImage* pThumb) const
{
    // Takes the row as the layer's place in the canvas, which holds because the rows are filled
    // and extended in canvas order.
    const FCObjLayer* layer = m_pDoc ? m_pDoc->GetCanvas().GetLayer(nRow) : nullptr;
    if (!layer)
        return {};
    if (pThumb) {
        // Made here and now from the layer's present pixels, not from the stored thumbnail, which
        // is smaller. A caller that wants only the text passes null and skips this work.
        std::unique_ptr<FCObjImage> sample = SampleLayer(*layer);
        *pThumb = sample ? ThumbnailOf(*sample, true, LayerListModel::kTipThumbSize) : QImage();
    }
    // The name is the user's text: it shows as typed, never as mark-up.
    const QByteArray name = LayerName(*layer).toHtmlEscaped().toUtf8();
    const QByteArray type = GetLayerTypeName(*layer).toHtmlEscaped().toUtf8();
    const POINT at = layer->GetGraphObjPos();
    // The text from the string table is the format, so it must take five strings and then five
    // whole numbers in exactly this order. The byte arrays are named variables so that their data
    // lasts through the call.
    return QString::asprintf(LoadStringText(IDS_LAYER_TIP).toUtf8().constData(), name.constData(),
                             type.constData(), FlagText(layer->Visible), FlagText(layer->Limited),
                             FlagText(layer->Locked), layer->Alpha, int(at.x), int(at.y),
                             layer->Width(), layer->Height());
}

bool CLayerListCtrl::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QTreeView::viewportEvent(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex cell = indexAt(help->pos());
    if (!cell.isValid()) {
        QToolTip::hideText();
        // Over the empty part of the list any shown tip is taken away; returning true still ends
        // the handling, so the base class does not look for a tip of its own.
        event->ignore();
        return true;
    }
    QImage thumb;
    QString text = GetLayerTip(cell.row(), cell.column(), &thumb);
    if (text.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    // The picture goes into the text itself.
    QString picture;
    if (!thumb.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        thumb.save(&buffer, "PNG");
        // The picture is embedded as base64 data, so the tip needs no file or registered resource.
        picture = QStringLiteral("<img src=\"data:image/png;base64,%1\" width=%2 height=%3>")
                      .arg(QString::fromLatin1(png.toBase64()))
                      .arg(thumb.width())
                      .arg(thumb.height());
    }
    // With no picture the placeholder is replaced by nothing. A layer name containing the same
    // characters is not touched, as its angle brackets were escaped.
    text.replace(QStringLiteral("<ilst index=0>"), picture);
    // Given the cell's rectangle, Qt hides the tip once the mouse leaves that cell, so the next
    // cell asks for its own.
    QToolTip::showText(help->globalPos(), text, viewport(), visualRect(cell));
    return true;
}
